// With --hint-pauses, before its first press at each step the scene's idle hint offers, the
// built-in player waits with the finger lifted until the hint has shown (5 s at least: the hint
// comes after 4 s untouched), and notes one gallery picture of it, named after the step
// ("Sudhollow-hint-DragSoap"). The press it held back is made when the pause ends.
//
//   if (pauses.pausing(engine, pictures)) return lifted;   // each frame, before playing
//   if (press begins && pauses.start(engine, scene, press)) return lifted;
#pragma once

#include <set>
#include <string>

#include "core/Input.h"

namespace sp {

class AutoplayPictures;
class Engine;

class AutoplayHintPauses {
public:
    // Starts a pause before `press` when the upcoming hint step has not been waited for in this
    // scene; false when there is none to wait for.
    bool start(Engine& engine, const std::string& scene, const TouchState& press);
    // One frame of the pause; false when there is none (any more).
    bool pausing(Engine& engine, const std::string& scene, AutoplayPictures& pictures);
    // A press is held back and the pause is over: resume() gives it.
    bool resuming() const { return frames_ < 0 && resume_.held; }
    // The press held back, once, as the pause ends; a lifted touch otherwise.
    TouchState resume();
    // Where the finger was held back (the press, lifted).
    TouchState lifted() const;

private:
    std::set<std::string> pausedFor_;  // "scene/step" already waited at
    int frames_ = -1;                  // frames waited in the current pause; -1: none
    bool pictured_ = false;            // the current pause's picture is noted
    std::string step_;                 // the step waited for
    TouchState resume_;                // the press made when the pause ends
};

}  // namespace sp
