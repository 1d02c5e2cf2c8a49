// Scripted touches for the harness, one event a line ('#' starts a comment):
//   F down X Y | F move X Y | F up          screen pixels, origin top-left
//   F tap NAME                              down at F, up at F+1, on the object's screen point
//   F drag NAME TO N                        press on NAME at F, move to TO over N frames, release
//                                           the frame after; TO is a NAME or X,Y in pixels
//   F dump NAME | F dump *                  write the object's (or every object's) state
//   F quit
// NAME is an object's name or a "Parent/Child" path, aimed at through the main camera.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/Input.h"

namespace sp {

class Engine;

struct ScriptEvent {
    enum Kind { Down, Move, Up, Tap, Drag, Dump, Quit } kind = Quit;
    float x = 0, y = 0;
    std::string name, to;
    long frames = 0;
    int line = 0;
};

class InputScript {
public:
    // False with `error` naming the file and line on a bad line.
    bool load(const std::string& path, std::string& error);
    // Applies the events of `frame` before the engine runs it; returns the touch for the frame.
    void beforeFrame(long frame, Engine& engine);
    // Dumps and quits of `frame`, after it ran; true when the script asks to quit.
    bool afterFrame(long frame, Engine& engine);

private:
    bool aim(Engine& engine, const std::string& name, Vec2& screen, int line);

    std::string path_;
    std::multimap<long, ScriptEvent> events_;
    std::map<long, TouchState> planned_;  // touch states that taps and drags scheduled ahead
    TouchState touch_;
};

}  // namespace sp
