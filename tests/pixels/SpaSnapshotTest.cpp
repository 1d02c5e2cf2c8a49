// The spa's snapshot and share buttons on a drawn headless screen with the real scenes: the
// picture is the screen without the flash, named by local time with the same-second suffix, and
// the share button shares it outside the editor only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "DrawnGame.h"
#include "core/Engine.h"
#include "photos/DesktopShare.h"
#include "photos/Snapshots.h"
#include "render/Png.h"
#include "spa/KittyHandNFootManager.h"

namespace sp::test {
namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 180, kHeight = 320;

class SpaSnapshotTest : public ::testing::Test {
protected:
    void open(bool editor) {
        std::string error;
        ASSERT_TRUE(game_.open(kWidth, kHeight, "sp-spa-snap", &error)) << error;
        Engine& e = game_.engine();
        snapshots_ = std::make_unique<Snapshots>(e.log(), e.trace(), game_.graphics(), game_.dir().string(), [] {
            std::tm t{};
            t.tm_year = 124, t.tm_mon = 2, t.tm_mday = 7, t.tm_hour = 15, t.tm_min = 45, t.tm_sec = 2;
            return t;
        });
        e.setService<Snapshots>(snapshots_.get());
        share_ = std::make_unique<DesktopShare>(e.log(), e.trace(), ShareMode::Record, editor);
        e.setService<Share>(share_.get());
        ASSERT_TRUE(e.scenes().readBuildList(&error)) << error;
        ASSERT_TRUE(e.scenes().loadNow("Home", &error)) << error;
        frame();
        ASSERT_TRUE(e.scenes().loadNow("Velvetnook", &error)) << error;
        for (int i = 0; i < 200; ++i) frame();  // the curtain top has gone
    }

    void frame(bool held = false, Vec2 at = {0, 0}) { game_.frame(held, at); }
    void tap(const std::string& path) {
        Object* o = game_.engine().world().find(path);
        ASSERT_NE(o, nullptr) << path;
        Vec2 at = game_.engine().input().worldToScreen(*game_.engine().mainCamera(), o->position());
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
    Object& obj(const std::string& path) { return *game_.engine().world().find(path); }

    std::unique_ptr<Snapshots> snapshots_;
    std::unique_ptr<DesktopShare> share_;
    DrawnGame game_;  // destroyed first: the engine goes before the services it was given
};

TEST_F(SpaSnapshotTest, ThePictureIsTheScreenWithoutTheFlashAndASecondOneGetsASuffix) {
    open(false);
    int plain = corner(game_.rgb.data(), game_.width);
    tap("SnapButton");
    int flashed = plain;
    for (int i = 0; i < 30 && !fs::exists(game_.dir() / "2024-03-07-154502.png"); ++i) {
        frame();
        if (obj("SnapTransparentBG").activeSelf()) flashed = corner(game_.rgb.data(), game_.width);
    }
    EXPECT_GT(flashed, plain + 20) << "the flash whitens the screen while it shows";
    fs::path first = game_.dir() / "2024-03-07-154502.png";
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
    EXPECT_TRUE(fs::exists(game_.dir() / "2024-03-07-154502-2.png")) << "the same second keeps the first picture";
    EXPECT_TRUE(share_->shared().empty()) << "the snapshot button shares nothing";

    tap("ShareButton");
    for (int i = 0; i < 30; ++i) frame();
    fs::path third = game_.dir() / "2024-03-07-154502-3.png";
    EXPECT_TRUE(fs::exists(third));
    EXPECT_EQ(share_->shared(), std::vector<std::string>{third.string()});
    EXPECT_FALSE(KittyHandNFootManager::instance->isProcessing);
    EXPECT_TRUE(game_.errors.empty()) << game_.errors.front();
}

TEST_F(SpaSnapshotTest, InTheEditorTheShareButtonOnlySaves) {
    open(true);
    tap("ShareButton");
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_TRUE(fs::exists(game_.dir() / "2024-03-07-154502.png"));
    EXPECT_TRUE(share_->shared().empty());
    EXPECT_FALSE(KittyHandNFootManager::instance->isProcessing);
    EXPECT_TRUE(game_.errors.empty()) << game_.errors.front();
}

}  // namespace
}  // namespace sp::test
