// Pictures read on worker threads ahead of need (decodePicture, largest file first), for the GL
// thread to upload: a scene's pictures can be read while the window and its GL context are
// still being made, and the wait is then about the largest picture, not the sum.
//
//   auto pictures = std::make_shared<PictureLoader>();
//   pictures->start("content/textures/home_bg.webp");     // returns at once
//   ...
//   DecodedPicture p;
//   if (pictures->take("content/textures/home_bg.webp", p)) upload(p);  // waits while it is read
//
// It does NOT upload, cache or report: a picture that failed is handed over with its error like
// any other, for the taker to report when it asks for it. Each picture is handed over once and
// then freed here. start(), take(), takeReady() and dropUntaken() belong to one thread; only the
// reading runs on the workers. take() of a picture no worker has begun reads it at once on the
// caller, so a picture asked for never waits behind larger ones. Without threads (the browser
// build) nothing is read by start(): each takeReady() reads one waiting picture whose file is
// there (a scene's files may arrive later), so a caller once a frame spreads the reading over
// frames. Destroying it waits for the pictures being read and drops the rest.
#pragma once

#include <string>
#include <vector>

#include "render/BackgroundJobs.h"
#include "render/DecodedPicture.h"
#include "render/ReadAheadEntries.h"

namespace sp {

class PictureLoader {
public:
    explicit PictureLoader(unsigned workers = BackgroundJobs::defaultWorkers()) : jobs_(workers) {}

    // Queues the file, to be read reduced by `divisor` (PictureScale.h); a path already queued
    // and not yet taken is not read again (its picture says the divisor it was read with).
    void start(const std::string& pngPath, int divisor = 1);
    // False when the path was never started (or was taken); else its picture, once read.
    bool take(const std::string& pngPath, DecodedPicture& out);
    // A picture read without error and not yet taken, without waiting; false when none is.
    // Without workers it first reads one waiting picture here.
    bool takeReady(std::string& pngPath, DecodedPicture& out);
    // Pictures started and not yet taken.
    size_t pending() const { return entries_.list.size(); }
    // Frees what was read and not taken and ends the workers (reads still waiting are not
    // started, one running is waited for), handing their memory back; start() starts them again.
    void dropUntaken();

private:
    struct Entry {
        std::string path;
        int divisor = 1;
        ReadState state = ReadState::Waiting;
        bool dropped = false;         // not wanted any more, not to be read
        std::vector<uint8_t> pixels;  // storage for the reader, from the owning thread's heap
        DecodedPicture result;
    };
    static DecodedPicture read(Entry& entry);
    void readOneWaitingHere();

    ReadAheadEntries<Entry> entries_;
    BackgroundJobs jobs_;  // last: its workers stop before the entries go
};

}  // namespace sp
