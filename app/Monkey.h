// A soak player (--monkey SEED): taps, drags and holds at random over the objects of whatever
// scene is on screen, and moves through every scene of the build list in turn, so long runs
// visit the whole game. After each scene it says whether any error line appeared other than
// the ones the game itself defines, and every minute of game time it prints the frame time,
// the number of objects and the memory in use:
//   monkey: minute 3 (Sudhollow): 3600 frames, 1.42 ms a frame (max 9.80), 212 objects, 96.4 MB
//   monkey: Sudhollow: 6000 frames, 183 touches, no unexpected error
// The same seed gives the same touches. Errors: any unexpected error line makes finish() false.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "core/Input.h"
#include "core/Math.h"
#include "core/Random.h"

namespace sp {

class Engine;

class Monkey {
public:
    // `sceneFrames`: frames on each scene before the monkey loads the next one in build order.
    Monkey(Engine& engine, uint64_t seed, long sceneFrames);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // The touch for the coming frame.
    TouchState next();
    // After the frame ran: reports, and the move to the next scene when its time has come.
    void afterFrame();
    // Reports the last scene; true when no unexpected error line appeared in the whole run.
    bool finish();

    // Error lines the game writes on purpose (its own diagnostics), not faults of the run.
    static bool expectedError(const std::string& line);

private:
    void startGesture();
    Vec2 randomTarget();
    void endScene();
    void reportMinute();

    Engine& engine_;
    Random random_;
    long sceneFrames_;
    int listener_ = 0;
    // The gesture under way: press at `from`, move to `to` over `frames`, hold, then lift.
    Vec2 from_{}, to_{};
    long gestureFrame_ = 0, moveFrames_ = 0, holdFrames_ = 0, restFrames_ = 0;
    bool pressed_ = false;
    TouchState touch_;
    // The scene being soaked, and what it has seen.
    std::string scene_;
    long frame_ = 0, sceneStart_ = 0, touches_ = 0;
    long requestedAt_ = 0;  // the frame of the monkey's last scene load (0: the first scene)
    bool awaitingLoad_ = false;
    int sceneErrors_ = 0, totalErrors_ = 0, nextScene_ = 0;
    // This minute of game time.
    int minute_ = 0;
    long minuteFrames_ = 0;
    double frameMs_ = 0, maxFrameMs_ = 0;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace sp
