// Runs the game from parsed options: builds the engine, loads the first scene, and steps frames
// (headless or in a window), feeding scripted input and writing traces and screenshots.
#pragma once

#include "Options.h"

namespace sp {

// The process exit code: 0 done, 1 a run-time failure, 2 bad input (option, scene, script).
int runGame(const Options& options);

}  // namespace sp
