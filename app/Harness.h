// Runs the game from parsed options: the set-up opens the window (or the offscreen surface),
// builds the engine and its services and loads the first scene; each step then shows one
// picture, feeding scripted or played input and writing traces and screenshots.
//
//   GameRun run(options);
//   if (int code = run.setUp()) return code;   // after one error line
//   while (run.step()) {}
//   return run.finish();
//
// A step is one frame of game time, or two while the battery saver is idle (core/BatterySaver.h):
// then only the second is drawn and presented, unless a touch comes in the first.
#pragma once

#include <memory>

#include "Options.h"

namespace sp {

class Engine;
class BatterySaver;

class GameRun {
public:
    explicit GameRun(const Options& options);  // `options` outlives the run
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // 0 when the run can go on; else its exit code, said in one line.
    int setUp();
    // One shown picture; false once the run is over (its length reached, the window closed,
    // the script or the visit at its end).
    bool step();
    // The exit code: 0 done, 1 a run-time failure (each said once, when it happened).
    int finish();

    long frames() const;       // frames of game time run
    long shownFrames() const;  // of them, those drawn and presented
    Engine& engine();
    BatterySaver& batterySaver();

private:
    int openScreen();
    int startEngine();
    int startScenes();
    int preparePlayers();
    void feedInput();
    void savePictures();
    bool ends();
    float nextDt(int framesLeft);

    struct State;
    std::unique_ptr<State> s_;
};

// The process exit code: 0 done, 1 a run-time failure, 2 bad input (option, scene, script).
int runGame(const Options& options);

}  // namespace sp
