// One press of the built-in player, carried out over frames: it looks at the scene for the
// plan's frames, presses the target (the plan's object, else the hint step's point), then lifts
// at once (a tap), holds, or drags toward the step's goals, and lets go. It notes the gallery
// pictures the plan gives around the press.
//
// A drag goes straight onto a goal that can be touched (a paw), scrubs around a single picture
// (the kitten in the bath) and sweeps back and forth between the first and the last of several
// (both cheeks); `through` takes it to each shown child of an object in turn (every mud spot).
// It goes on while its step is the one the hint offers, and at least `atLeast` frames.
#pragma once

#include <string>
#include <vector>

#include "AutoplayPlan.h"
#include "core/Input.h"
#include "core/Math.h"

namespace sp {

class AutoplayFinger;
class AutoplayPictures;
class Engine;
class HintStep;
class Object;

class AutoplayPress {
public:
    enum class Kind { Tap, Hold, Drag };
    struct Setup {
        Kind kind = Kind::Tap;
        std::string step;    // the hint step taken up; empty for one of the plan's own taps
        std::string target;  // the object pressed, a name or path; empty: the step's point
        int wait = 0;        // frames to look before pressing
        int hold = 120;      // a Hold: frames pressed
        int atLeast = 0;     // a Drag: frames at least
        int rest = 12;       // frames lifted after letting go (AutoplayFinger::kRestFrames)
        std::string through;
        std::vector<PlanPicture> pictures;  // names without the scene
        bool endsVisit = false;
    };
    // Where the press stands after a frame.
    enum class State { Looking, Pressing, Over };

    AutoplayPress(Setup setup, std::string scene);

    // One frame. `step` is the hint step of the setup (null when the scene has none by that
    // name) and `offered` says whether the hint offers it now. A press not yet made is given up
    // when its step is no longer offered.
    TouchState next(Engine& engine, const HintStep* step, bool offered, AutoplayFinger& finger,
                    AutoplayPictures& pictures);

    State state() const { return state_; }
    bool made() const { return made_; }  // the target was pressed
    const Setup& setup() const { return setup_; }

private:
    bool ready(Engine& engine, const HintStep* step) const;
    TouchState look(Engine& engine, const HintStep* step, bool offered, AutoplayFinger& finger,
                    AutoplayPictures& pictures);
    TouchState press(Engine& engine, const HintStep* step, AutoplayFinger& finger, AutoplayPictures& pictures);
    TouchState release(AutoplayFinger& finger, AutoplayPictures& pictures);
    Vec2 dragGoal(Engine& engine, const HintStep& step) const;
    void notePictures(AutoplayPictures& pictures, bool beforePress, bool afterRelease) const;

    Setup setup_;
    std::string scene_;
    State state_ = State::Looking;
    bool made_ = false;
    int looked_ = 0;   // frames looked before the press
    int pressed_ = 0;  // frames since the press
    int moves_ = 0;    // moves of a drag so far: its scrub follows them
};

}  // namespace sp
