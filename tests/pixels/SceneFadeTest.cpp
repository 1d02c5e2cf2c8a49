// The cross-fade between scenes on a drawn headless screen with the real scenes: the new scene
// loads at the end of the frame it was asked for, as without the fade, and its first frames show
// the last frame of the scene before it fading out over them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "DrawnGame.h"
#include "core/Engine.h"
#include "runtime/SceneFade.h"

namespace sp::test {
namespace {

constexpr int kWidth = 180, kHeight = 320;

int distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

TEST(SceneFadeTest, TheLeavingFrameFadesOutOverTheNewSceneWhichLoadsAtTheSameFrame) {
    DrawnGame game;
    std::string error;
    ASSERT_TRUE(game.open(kWidth, kHeight, "sp-fade", &error)) << error;
    Scenes& scenes = game.engine().scenes();
    ASSERT_TRUE(scenes.readBuildList(&error)) << error;
    ASSERT_TRUE(scenes.loadNow("Home", &error)) << error;
    for (int i = 0; i < 30; ++i) game.frame();
    const int x = 4, y = kHeight / 2;  // the left edge: sky at home, the wall in the bath
    Rgb home = game.pixel(x, y);

    scenes.load("Sudhollow");
    game.frame();
    EXPECT_EQ(scenes.currentName(), "Sudhollow") << "the load is not put off by the fade";
    EXPECT_EQ(distance(game.pixel(x, y), home), 0) << "the frame the load was asked in is the old scene's";

    const int fadeFrames = static_cast<int>(SceneFade::kDuration / Engine::kFixedStep + 0.5f);
    std::vector<Rgb> seen;
    for (int i = 0; i < fadeFrames + 3; ++i) {
        game.frame();
        seen.push_back(game.pixel(x, y));
    }
    Rgb bath = seen.back();
    ASSERT_GT(distance(home, bath), 60) << "the probe shows different colours in the two scenes";
    EXPECT_LT(distance(seen.front(), home), distance(seen.front(), bath) / 4) << "the first new frame is mostly the old one";
    EXPECT_GT(distance(seen[fadeFrames / 2], home), 10);
    EXPECT_GT(distance(seen[fadeFrames / 2], bath), 10) << "half-way it is a mix";
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_LE(distance(seen[i], bath), distance(seen[i - 1], bath) + 2) << "frame " << i << " of the fade";
    }
    EXPECT_EQ(distance(seen[fadeFrames], bath), 0) << "the fade is over after " << SceneFade::kDuration << " s";
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

}  // namespace
}  // namespace sp::test
