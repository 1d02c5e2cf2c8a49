// The battery saver: after kIdleSeconds of game time without a touch, a window shows 30
// pictures a second instead of 60. Each picture then covers two frames of game time, run one
// after the other, and only the second is drawn and presented: game time, the frame count and
// everything the game does (its trace, its stages that count 1/60 s steps) stay exactly as
// at 60 Hz, while the drawing, which is most of a frame's cost, is halved. The frame that a
// touch comes in (held, or lifted) is shown at once, and so is every frame after it until the
// game has been untouched for kIdleSeconds again.
//
// It does NOT draw, present, sleep or read any clock: the frame loop asks how many frames the
// next picture covers, tells it each frame's length and touch, and paces the presents
// (FramePacer::afterPresent with the frames the picture covered).
//
//   int frames = saver.framesPerPicture();
//   for (int i = 0; i < frames; ++i) {
//       bool touched = ...;                       // the touch this frame plays
//       saver.frame(dt, touched);
//       bool shown = touched || i + 1 == frames;  // the rest run undrawn
//       ...
//       if (shown) break;
//   }
//
// The run's engine holds it as a service (engine.service<BatterySaver>()), so the parents'
// corner can switch it; a run that attaches none (a test) gets one of the engine's own, off.
#pragma once

#include <memory>

#include "NullService.h"

namespace sp {

class BatterySaver {
public:
    static constexpr double kIdleSeconds = 10;   // of game time without a touch
    static constexpr int kIdleFramesPerPicture = 2;

    void setOn(bool on) { on_ = on; }
    bool on() const { return on_; }
    // True while on and untouched for kIdleSeconds.
    bool idle() const { return on_ && untouched_ >= kIdleSeconds - 1e-6; }
    // The frames of game time the next picture covers: kIdleFramesPerPicture while idle, else 1.
    int framesPerPicture() const { return idle() ? kIdleFramesPerPicture : 1; }
    // One frame of `dt` seconds was played; `touched`: a touch was held in it, or lifted.
    void frame(float dt, bool touched) { untouched_ = touched ? 0 : untouched_ + dt; }

private:
    bool on_ = false;
    double untouched_ = 0;  // seconds of game time since the last touch
};

template <>
struct NullService<BatterySaver> {
    using Type = BatterySaver;
    static std::unique_ptr<BatterySaver> make(Engine&) { return std::make_unique<BatterySaver>(); }
};

}  // namespace sp
