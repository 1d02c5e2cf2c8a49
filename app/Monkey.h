// A soak player (--monkey SEED): taps, drags and holds at random over the objects of whatever
// scene is on screen, and moves through every scene of the build list in turn, so long runs
// visit the whole game. After each scene it says whether any error line appeared other than
// the ones the game itself defines, and every minute of game time it prints the frame time,
// the number of objects and the memory in use:
//   monkey: minute 3 (Sudhollow): 3600 frames, 1.42 ms a frame (max 9.80), 212 objects, 96.4 MB
//   monkey: Sudhollow: 6000 frames, 183 touches, no unexpected error
// Each scene's first visit in the monkey's turn is short (20 s), so that all have been seen early;
// from then on memory must stay flat: finish() reports the memory at the start and the end, and
// fails when it grew by more than 2 MB after every scene's first visit (the highest afterwards
// against the highest before). Memory is the heap in use (the sanitizer's count under ASan) and,
// without a sanitizer, the resident size too.
//   monkey: memory: 139.4 MB at the start, 167.6 MB at the end (heap 61.0, 88.2 MB); after every
//   scene's first visit (minute 2) it grew by 0.0 MB resident, 0.1 MB heap: flat
// The same seed gives the same touches. Errors: any unexpected error line, or memory that grew,
// makes finish() false.
#pragma once

#include <chrono>
#include <cstdint>
#include <set>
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
    struct Memory {
        double resident = 0, heap = 0;  // MB
    };
    Memory measure();
    bool memoryHeld();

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
    // Memory: scenes whose visit has ended; the highest before and after all had one.
    std::set<std::string> visited_;
    bool toured_ = false;
    int touredAtMinute_ = 0, loadsAsked_ = 0;
    Memory startMemory_, lastMemory_, baseline_, highestAfter_;
};

}  // namespace sp
