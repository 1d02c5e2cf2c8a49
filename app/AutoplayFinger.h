// The built-in player's finger: the touch it gives the game each frame, in screen pixels, from
// points in the world. It presses, moves at a child's brisk speed and lifts, and after lifting it
// rests a few frames, as a child lifts the finger for a moment between two actions.
//
//   TouchState t = finger.pressAt(engine, tool.position());   // then each frame:
//   t = finger.moveToward(engine, goal);  ...  t = finger.lift();
#pragma once

#include "core/Input.h"
#include "core/Math.h"

namespace sp {

class Engine;

class AutoplayFinger {
public:
    static constexpr int kRestFrames = 12;  // lifted between two actions
    static constexpr float kSpeed = 0.09f;  // world units a frame: a brisk scrub

    TouchState pressAt(Engine& engine, Vec3 world);
    // One frame's move of the held finger toward `world`, at most kSpeed.
    TouchState moveToward(Engine& engine, Vec2 world);
    // Keeps the finger where it is, pressed or not.
    TouchState stay() const { return touch_; }
    // Lifts the finger and rests `rest` frames.
    TouchState lift(int rest = kRestFrames);
    // One frame of the rest after lifting; false once the rest is over.
    bool resting();

    bool held() const { return touch_.held; }

private:
    Vec2 toScreen(Engine& engine, Vec3 world) const;

    TouchState touch_;
    int rest_ = 0;
};

}  // namespace sp
