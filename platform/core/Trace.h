// The trace: a JSON Lines file of what happened, one event a line, for tests and people to
// watch a run from outside. Every event carries "frame", "t" (game seconds) and "kind":
//   log       level, text          message   name, target
//   scene     name, index, mode, event       dump      an object's state (see SceneDump.h)
//   sound     source, clip, event            url, ad, share, snapshot: added by their services
//   profile   us: microseconds of each frame phase (see Engine.h)
// Disabled (no file) it costs one test per event.
// Errors: a trace that cannot be written (a full disk, a lost device) stops writing at the first
// failed write and keeps the reason; failed() and error() tell the harness, which reports it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace sp {

class Trace {
public:
    ~Trace();
    // Opens (truncates) the trace file; false with `error` set when it cannot be written.
    bool open(const std::string& path, std::string* error);
    // Flushes and closes; false (with error() set) when the last lines could not be written.
    bool close();
    // Closes and removes the file when open() made it (a trace that failed at start leaves no
    // empty file); a file that was there before, or a device such as /dev/full, stays.
    void discard();
    // Pushes buffered lines to the file now; false when that (or an earlier write) failed.
    bool flush();
    bool enabled() const { return file_ != nullptr; }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    void setClock(uint64_t frame, double t) {
        frame_ = frame;
        t_ = t;
    }
    // Writes one event; `fields` is a JSON object, to which frame, t and kind are added.
    void event(const char* kind, nlohmann::json fields);

private:
    void noteFailure();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string error_;
    bool created_ = false;  // open() made the file
    uint64_t frame_ = 0;
    double t_ = 0;
};

}  // namespace sp
