/*
 * Runs the engine on a headless display so tests can check drawn pixels. open() has to succeed
 * first: it builds the display, then the engine, then the assets and renderer, which the engine
 * receives as raw pointers. Each frame() sets the touch, advances one fixed step and reads the
 * screen into a buffer, where pixel() looks up single points.
 */
#include "DrawnGame.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "GameBehaviours.h"
#include "physics/Physics2D.h"

namespace sp::test {

// Left to reverse declaration order, the renderer and assets would be destroyed before the engine
// that points to them.
DrawnGame::~DrawnGame() {
    engine_.reset();  // its objects release their targets while the display still exists
    renderer_.reset();
    assets_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

bool DrawnGame::open(int w, int h, const std::string& folder, std::string* error) {
    RenderSetup setup;
    setup.contentRoot = SP_TEST_CONTENT_DIR;
    display_ = Display::createHeadless(w, h, error, setup);
    // dir_ is still empty here, so the destructor removes no folder.
    if (!display_) return false;
    dir_ = std::filesystem::temp_directory_path() /
           (folder + "-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    EngineOptions o;
    o.contentDir = SP_TEST_CONTENT_DIR;
    o.dataDir = dir_.string();
    o.screenWidth = w;
    o.screenHeight = h;
    addEngineComponents(registry_);
    addPhysicsComponents(registry_);
    addGameBehaviours(registry_);
    engine_ = std::make_unique<Engine>(o, &registry_);
    engine_->log().setEcho(false);
    engine_->log().addListener([this](LogLevel l, const std::string& s) {
        if (l != LogLevel::Info) errors.push_back(s);
    });
    assets_ = std::make_unique<RuntimeAssets>(SP_TEST_CONTENT_DIR, engine_->log(), &graphics(), nullptr);
    engine_->setAssets(assets_.get());
    renderer_ = std::make_unique<SceneRenderer>(graphics());
    engine_->setRenderer(renderer_.get());
    engine_->setService<Graphics>(&graphics());
    return true;
}

void DrawnGame::frame(bool held, Vec2 at) {
    engine_->input().setTouch({held, at.x, at.y});
    engine_->frame(Engine::kFixedStep);
    graphics().readPixels(rgb, width, height);
    display_->present();
}

Rgb DrawnGame::pixel(int x, int y) const {
    // Three bytes per pixel, row by row: on a screen 200 wide, (20, 20) starts at byte (20 * 200 +
    // 20) * 3 = 12060.
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
}

}  // namespace sp::test
