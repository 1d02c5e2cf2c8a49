// Pictures read on worker threads ahead of need (decodePicture, largest file first), for the GL
// thread to upload: a scene's pictures can be read while the window and its GL context are
// still being made, and the wait is then about the largest picture, not the sum.
//
//   auto pictures = std::make_shared<PictureLoader>();
//   pictures->start("content/textures/home_bg.png");      // returns at once
//   ...
//   DecodedPicture p;
//   if (pictures->take("content/textures/home_bg.png", p)) upload(p);   // waits while it is read
//
// It does NOT upload, cache or report: a picture that failed is handed over with its error like
// any other, for the taker to report when it asks for it. Each picture is handed over once and
// then freed here. start(), take(), takeReady() and dropUntaken() belong to one thread; only the
// reading runs on the workers. Without threads (the browser build) start() reads at once.
// Destroying it waits for the pictures being read and drops the rest.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "render/BackgroundJobs.h"
#include "render/DecodedPicture.h"

namespace sp {

class PictureLoader {
public:
    explicit PictureLoader(unsigned workers = BackgroundJobs::defaultWorkers()) : jobs_(workers) {}

    // Queues the file; a path already queued and not yet taken is not read again.
    void start(const std::string& pngPath);
    // False when the path was never started (or was taken); else its picture, once read.
    bool take(const std::string& pngPath, DecodedPicture& out);
    // A picture read without error and not yet taken, without waiting; false when none is.
    bool takeReady(std::string& pngPath, DecodedPicture& out);
    // Frees what was read and not taken and ends the workers (reads still waiting are not
    // started, one running is waited for), handing their memory back; start() starts them again.
    void dropUntaken();

private:
    struct Entry {
        std::string path;
        bool read = false;     // guarded by mutex_
        bool dropped = false;  // guarded by mutex_: not wanted any more, not to be read
        DecodedPicture picture;
    };
    void handOver(size_t index, DecodedPicture& out);

    std::mutex mutex_;
    std::condition_variable readDone_;
    std::vector<std::shared_ptr<Entry>> entries_;  // not yet taken; only the owning thread changes the list
    BackgroundJobs jobs_;                          // last: its workers stop before the entries go
};

}  // namespace sp
