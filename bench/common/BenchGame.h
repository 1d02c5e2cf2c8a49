// The game as the harness builds it, for benchmarks: every component and behaviour, the game's
// services with null audio devices and no link opening, the build list read, on a headless
// surface, a window or nothing drawn. The data folder is the temporary folder's `name`.
//
//   BenchGame game("spa_bench", BenchGame::headless("spa_bench", 540, 960, dir), dir, 540, 960);
//   game.load("Home");
//   for (auto _ : state) game.frame();
//
// Every failure is one line "NAME: problem" and exit code 1.
#pragma once

#include <memory>
#include <string>

#include "GameServices.h"
#include "core/Engine.h"
#include "render/Display.h"

namespace sp {

class BenchGame {
public:
    // `display` null: nothing is drawn. The engine's screen is width x height (the display's size).
    BenchGame(std::string name, std::unique_ptr<Display> display, const std::string& contentDir, int width,
              int height);
    ~BenchGame();
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    // A surface drawn offscreen, its pictures and shaders from `contentDir`; dies when none can be made.
    static std::unique_ptr<Display> headless(const char* name, int width, int height, const std::string& contentDir);
    [[noreturn]] static void die(const std::string& name, const std::string& error);

    void load(const std::string& scene);
    // One fixed frame: window events (ignored), the engine, the audio, the picture presented.
    void frame();
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    std::unique_ptr<Display> display;
    ClassRegistry registry;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GameServices> services;

private:
    std::string name_;
};

}  // namespace sp
