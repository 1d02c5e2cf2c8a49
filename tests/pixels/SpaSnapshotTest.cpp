// The spa's snapshot and share buttons on a drawn headless screen with the real scenes: the
// picture is the screen without the flash, named by local time with the same-second suffix, and
// the share button shares it outside the editor only.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "GameBehaviours.h"
#include "core/Engine.h"
#include "photos/DesktopShare.h"
#include "photos/Snapshots.h"
#include "physics/Physics2D.h"
#include "render/Display.h"
#include "render/Png.h"
#include "runtime/RuntimeAssets.h"
#include "runtime/SceneRenderer.h"
#include "spa/KittyHandNFootManager.h"

namespace sp::test {
namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 180, kHeight = 320;

class SpaSnapshotTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine_.reset();
        fs::remove_all(dir_);
    }

    void open(bool editor) {
        RenderSetup setup;
        setup.contentRoot = SP_TEST_CONTENT_DIR;
        std::string error;
        display_ = Display::createHeadless(kWidth, kHeight, &error, setup);
        ASSERT_TRUE(display_) << error;
        dir_ = fs::temp_directory_path() / ("sp-spa-snap-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        EngineOptions o;
        o.contentDir = SP_TEST_CONTENT_DIR;
        o.dataDir = dir_.string();
        o.screenWidth = kWidth;
        o.screenHeight = kHeight;
        addEngineComponents(registry_);
        addPhysicsComponents(registry_);
        addGameBehaviours(registry_);
        engine_ = std::make_unique<Engine>(o, &registry_);
        engine_->log().setEcho(false);
        engine_->log().addListener([this](LogLevel l, const std::string& s) {
            if (l != LogLevel::Info) errors_.push_back(s);
        });
        Graphics& g = display_->graphics();
        assets_ = std::make_unique<RuntimeAssets>(SP_TEST_CONTENT_DIR, engine_->log(), &g, nullptr);
        engine_->setAssets(assets_.get());
        renderer_ = std::make_unique<SceneRenderer>(g);
        engine_->setRenderer(renderer_.get());
        engine_->setService<Graphics>(&g);
        snapshots_ = std::make_unique<Snapshots>(engine_->log(), engine_->trace(), g, dir_.string(), [] {
            std::tm t{};
            t.tm_year = 124, t.tm_mon = 2, t.tm_mday = 7, t.tm_hour = 15, t.tm_min = 45, t.tm_sec = 2;
            return t;
        });
        engine_->setService<Snapshots>(snapshots_.get());
        share_ = std::make_unique<DesktopShare>(engine_->log(), engine_->trace(), ShareMode::Record, editor);
        engine_->setService<Share>(share_.get());
        ASSERT_TRUE(engine_->scenes().readBuildList(&error)) << error;
        ASSERT_TRUE(engine_->scenes().loadNow("Home", &error)) << error;
        frame();
        ASSERT_TRUE(engine_->scenes().loadNow("Velvetnook", &error)) << error;
        for (int i = 0; i < 200; ++i) frame();  // the curtain top has gone
    }

    void frame(bool held = false, Vec2 at = {0, 0}) {
        engine_->input().setTouch({held, at.x, at.y});
        engine_->frame(Engine::kFixedStep);
        display_->graphics().readPixels(rgb_, width_, height_);
        display_->present();
    }
    void tap(const std::string& path) {
        Object* o = engine_->world().find(path);
        ASSERT_NE(o, nullptr) << path;
        Vec2 at = engine_->input().worldToScreen(*engine_->mainCamera(), o->position());
        frame(true, at);
        frame(false, at);
    }
    // The mean of the top-left screen corner's pixels: wall and curtain, nothing there moves.
    int corner(const uint8_t* rgb, int stride) const {
        int sum = 0;
        for (int y = 100; y < 110; ++y)
            for (int x = 2; x < 12; ++x) sum += rgb[(y * stride + x) * 3 + 1];
        return sum / 100;
    }
    Object& obj(const std::string& path) { return *engine_->world().find(path); }

    std::unique_ptr<Display> display_;
    fs::path dir_;
    ClassRegistry registry_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<RuntimeAssets> assets_;
    std::unique_ptr<SceneRenderer> renderer_;
    std::unique_ptr<Snapshots> snapshots_;
    std::unique_ptr<DesktopShare> share_;
    std::vector<std::string> errors_;
    std::vector<uint8_t> rgb_;
    int width_ = 0, height_ = 0;
};

TEST_F(SpaSnapshotTest, ThePictureIsTheScreenWithoutTheFlashAndASecondOneGetsASuffix) {
    open(false);
    int plain = corner(rgb_.data(), width_);
    tap("SnapButton");
    int flashed = plain;
    for (int i = 0; i < 30 && !fs::exists(dir_ / "2024-03-07-154502.png"); ++i) {
        frame();
        if (obj("SnapTransparentBG").activeSelf()) flashed = corner(rgb_.data(), width_);
    }
    EXPECT_GT(flashed, plain + 20) << "the flash whitens the screen while it shows";
    fs::path first = dir_ / "2024-03-07-154502.png";
    ASSERT_TRUE(fs::exists(first));
    EXPECT_EQ(KittyHandNFootManager::instance->destination, first.string());

    std::ifstream raw(first, std::ios::binary);
    std::string head(26, '\0');
    raw.read(head.data(), 26);
    EXPECT_EQ(static_cast<int>(head[24]), 8);
    EXPECT_EQ(static_cast<int>(head[25]), 2) << "RGB, no alpha";
    PngImage image;
    std::string error;
    ASSERT_TRUE(readPng(first.string(), image, &error)) << error;
    EXPECT_EQ(image.width, kWidth);
    EXPECT_EQ(image.height, kHeight);
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < image.rgba.size(); i += 4) rgb.insert(rgb.end(), &image.rgba[i], &image.rgba[i + 3]);
    EXPECT_NEAR(corner(rgb.data(), kWidth), plain, 2) << "no flash in the picture";

    tap("SnapButton");
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_TRUE(fs::exists(dir_ / "2024-03-07-154502-2.png")) << "the same second keeps the first picture";
    EXPECT_TRUE(share_->shared().empty()) << "the snapshot button shares nothing";

    tap("ShareButton");
    for (int i = 0; i < 30; ++i) frame();
    fs::path third = dir_ / "2024-03-07-154502-3.png";
    EXPECT_TRUE(fs::exists(third));
    EXPECT_EQ(share_->shared(), std::vector<std::string>{third.string()});
    EXPECT_FALSE(KittyHandNFootManager::instance->isProcessing);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(SpaSnapshotTest, InTheEditorTheShareButtonOnlySaves) {
    open(true);
    tap("ShareButton");
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_TRUE(fs::exists(dir_ / "2024-03-07-154502.png"));
    EXPECT_TRUE(share_->shared().empty());
    EXPECT_FALSE(KittyHandNFootManager::instance->isProcessing);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace sp::test
