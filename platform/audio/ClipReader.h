// Sound files read and decoded on worker threads ahead of their first play (readMixerClip), for
// the game thread to take: a scene's sounds are decoded while the scene before it plays, and the
// first play of each then finds its clip ready instead of decoding it in that frame.
//
//   ClipReader reader(44100);
//   reader.start("content/sounds/soap.ogg");      // returns at once
//   ...
//   ClipReader::Result r;
//   if (reader.take("content/sounds/soap.ogg", r)) use(r);   // waits while it is read
//
// It does NOT report: a clip that failed is handed over with its reason, for the taker to say
// when the clip is first played, exactly as if it had been read then. start() and take() belong
// to one thread; only the reading runs on the workers. take() of a clip no worker has begun
// reads it at once on the caller. Without threads (the browser build) start() queues nothing,
// so take() finds nothing and the caller reads the clip itself, as without a reader. Destroying
// it waits for the clips being read and drops the rest.
#pragma once

#include <string>

#include "Mixer.h"
#include "render/BackgroundJobs.h"
#include "render/ReadAheadEntries.h"

namespace sp {

class ClipReader {
public:
    struct Result {
        bool ok = false;
        MixerClip clip;
        std::string error;  // readMixerClip's reason when !ok
    };

    explicit ClipReader(int mixerRate, unsigned workers = BackgroundJobs::defaultWorkers())
        : mixerRate_(mixerRate), jobs_(workers) {}

    // Queues the file; a path already queued and not yet taken is not read again.
    void start(const std::string& path);
    // False when the path was never started (or was taken); else its clip, once read.
    bool take(const std::string& path, Result& out);
    // Clips started and not yet taken.
    size_t pending() const { return entries_.list.size(); }
    bool hasWorkers() const { return jobs_.workers() > 0; }

private:
    struct Entry {
        std::string path;
        ReadState state = ReadState::Waiting;
        bool dropped = false;  // never set: a clip started is wanted until taken
        Result result;
    };
    Result read(const Entry& entry) const;

    int mixerRate_;
    ReadAheadEntries<Entry> entries_;
    BackgroundJobs jobs_;  // last: its workers stop before the entries go
};

}  // namespace sp
