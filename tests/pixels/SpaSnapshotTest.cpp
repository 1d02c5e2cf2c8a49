// The spa's snapshot and share buttons on a drawn headless screen with the real scenes: the
// picture is the screen without the flash, named by local time with the same-second suffix, and
// the share button shares it outside the editor only; a framed copy of it flies to the corner and
// is never in a saved picture.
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
        e.setService<SnapshotTaker>(snapshots_.get());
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
    // Pure white pixels in the screen's bottom-left quarter, where the framed copy settles.
    static int whites(const uint8_t* rgb) {
        int n = 0;
        for (int y = kHeight / 2; y < kHeight; ++y)
            for (int x = 0; x < kWidth / 2; ++x) {
                const uint8_t* p = &rgb[(y * kWidth + x) * 3];
                n += p[0] >= 250 && p[1] >= 250 && p[2] >= 250;
            }
        return n;
    }
    static std::vector<uint8_t> pictureRgb(const fs::path& file) {
        PngImage image;
        std::string error;
        EXPECT_TRUE(readPng(file.string(), image, &error)) << error;
        std::vector<uint8_t> rgb;
        for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) rgb.insert(rgb.end(), &image.rgba[i], &image.rgba[i + 3]);
        return rgb;
    }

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

// After a snapshot a framed copy of the picture flies to the bottom-left corner and goes again; a
// snapshot taken while it shows saves the game's frame without it.
TEST_F(SpaSnapshotTest, AFramedCopyFliesToTheCornerAndIsNeverInASavedPicture) {
    open(false);
    const int plain = whites(game_.rgb.data());
    tap("SnapButton");
    fs::path first = game_.dir() / "2024-03-07-154502.png";
    for (int i = 0; i < 30 && !fs::exists(first); ++i) frame();
    ASSERT_TRUE(fs::exists(first));
    for (int i = 0; i < 45; ++i) frame();  // it has flown
    EXPECT_GT(whites(game_.rgb.data()), plain + 150) << "the white frame of the copy in the corner";
    EXPECT_TRUE(obj("SnapshotPreview/Card").activeSelf());

    tap("SnapButton");  // while the copy shows
    fs::path second = game_.dir() / "2024-03-07-154502-2.png";
    for (int i = 0; i < 30 && !fs::exists(second); ++i) frame();
    ASSERT_TRUE(fs::exists(second));
    EXPECT_LE(whites(pictureRgb(first).data()), plain + 20);
    EXPECT_LE(whites(pictureRgb(second).data()), plain + 20) << "the saved picture is the game's frame";
    for (int i = 0; i < 240; ++i) frame();
    EXPECT_FALSE(obj("SnapshotPreview/Card").activeSelf()) << "gone after a moment";
    EXPECT_LE(whites(game_.rgb.data()), plain + 20);
    EXPECT_TRUE(game_.errors.empty()) << game_.errors.front();
}

}  // namespace
}  // namespace sp::test
