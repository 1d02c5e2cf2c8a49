// Scripted touches for the harness, one event a line ('#' starts a comment):
//   F down X Y | F move X Y | F up          screen pixels, origin top-left
//   F tap NAME                              down at F, up at F+1, on the object's screen point
//   F drag NAME TO N                        press on NAME at F, move to TO over N frames, release
//                                           the frame after; TO is a NAME or X,Y in pixels
//   F dump NAME | F dump *                  write the object's (or every object's) state
//   F quit
// NAME is an object's name or a "Parent/Child" path, aimed at through the main camera.
// Frames and drag lengths go up to kMaxScriptFrame; a drag's frames are worked out as they come,
// so a long one costs nothing ahead. Coordinates must be finite numbers. An event whose NAME
// names no object is an error line when its frame comes, and counts in failedEvents().
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/Input.h"
#include "core/Math.h"

namespace sp {

class Engine;

constexpr long kMaxScriptFrame = 1000000000L;  // the most --frames accepts

struct ScriptEvent {
    enum Kind { Down, Move, Up, Tap, Drag, Dump, Quit } kind = Quit;
    float x = 0, y = 0;
    std::string name, to;
    long frames = 0;
    int line = 0;
};

class InputScript {
public:
    // False with `error` naming the file and line on a bad line, or the file when it cannot be read.
    bool load(const std::string& path, std::string& error);
    // The same from the script's text; `path` only names it in messages.
    bool parse(const std::string& text, const std::string& path, std::string& error);
    // Applies the events of `frame` before the engine runs it; returns the touch for the frame.
    void beforeFrame(long frame, Engine& engine);
    // Dumps and quits of `frame`, after it ran; true when the script asks to quit.
    bool afterFrame(long frame, Engine& engine);
    size_t eventCount() const { return events_.size(); }
    // Events that named no object (each was an error line): the run then ends with exit code 1.
    int failedEvents() const { return failed_; }

private:
    // A drag under way: pressed at `start` on `from`, at `to` after `frames` frames, released after.
    struct Drag {
        bool active = false;
        long start = 0, frames = 1;
        Vec2 from{}, to{};
    };
    bool aim(Engine& engine, const std::string& name, Vec2& screen, int line);
    void advanceDrag(long frame);

    std::string path_;
    std::multimap<long, ScriptEvent> events_;
    std::map<long, TouchState> releases_;  // the frame after a tap: the finger lifts
    Drag drag_;
    TouchState touch_;
    int failed_ = 0;
};

}  // namespace sp
