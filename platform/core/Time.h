// Frame timing, in seconds of game time. The engine fills it at the start of every frame.
#pragma once

#include <cstdint>

namespace sp {

// Game time is a sum of float frame times, so a moment due at t may be reached as t - 1e-8:
// every "has this time come?" test (waits, scheduled calls, delayed destruction, physics steps)
// counts a time within this many seconds as reached.
constexpr double kTimeSlack = 1e-6;

struct FrameTime {
    float deltaTime = 0;        // length of this frame
    float smoothDeltaTime = 0;  // deltaTime through a short exponential filter
    double time = 0;            // game time at the start of this frame
    uint64_t frame = 0;         // index of this frame (of the last one, between frames)
    uint64_t begun = 0;         // frames begun so far, this one included
};

}  // namespace sp
