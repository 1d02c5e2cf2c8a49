// The game's engine on a headless GL screen for pixel tests: the display, the engine with every
// component and behaviour, the real assets and the scene renderer, a private data folder, and
// frames read back. Log lines other than info are collected in `errors`.
//
//   DrawnGame game;
//   ASSERT_TRUE(game.open(200, 200, "sp-pixels", &error)) << error;
//   game.frame(true, {100, 100});      // the finger held at a screen point
//   int red = game.pixel(20, 20).r;
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "render/Display.h"
#include "runtime/RuntimeAssets.h"
#include "runtime/SceneRenderer.h"

namespace sp::test {

struct Rgb {
    int r, g, b;
};

class DrawnGame {
public:
    DrawnGame() = default;
    ~DrawnGame();
    DrawnGame(const DrawnGame&) = delete;
    DrawnGame& operator=(const DrawnGame&) = delete;

    // A width x height screen; the data folder is named after `folder`, the process and the test.
    bool open(int width, int height, const std::string& folder, std::string* error);
    // One frame with the finger held at, or lifted from, a screen point; the screen is read back.
    void frame(bool held = false, Vec2 at = {0, 0});
    Rgb pixel(int x, int y) const;

    Graphics& graphics() { return display_->graphics(); }
    Engine& engine() { return *engine_; }
    RuntimeAssets& assets() { return *assets_; }
    const std::filesystem::path& dir() const { return dir_; }

    std::vector<std::string> errors;
    std::vector<uint8_t> rgb;  // the last frame, 24-bit, top row first
    int width = 0, height = 0;

private:
    std::unique_ptr<Display> display_;
    std::filesystem::path dir_;
    ClassRegistry registry_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<RuntimeAssets> assets_;
    std::unique_ptr<SceneRenderer> renderer_;
};

}  // namespace sp::test
