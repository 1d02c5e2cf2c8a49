// The game's frame step with the battery saver, on the built content, headless and at a fixed
// 1/60 s: untouched for 10 s of game time it shows 30 pictures a game second, a touch is shown
// in the frame it comes in and brings back 60, and the game plays exactly the same frames (game
// time and the whole trace) with the saver on and off.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Harness.h"
#include "core/BatterySaver.h"
#include "core/Engine.h"

namespace sp {
namespace {

namespace fs = std::filesystem;

class GameRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("sp-gamerun-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    Options options(bool saver, const std::string& script, const std::string& name) {
        Options o;
        o.headless = true;
        o.width = 108;
        o.height = 192;
        o.contentDir = SP_TEST_CONTENT_DIR;
        o.dataDir = (dir_ / name).string();
        o.seed = 7;
        o.seedGiven = true;
        o.batterySaver = saver ? SaverChoice::On : SaverChoice::Off;
        std::ofstream(dir_ / (name + ".txt")) << script;
        o.inputFile = (dir_ / (name + ".txt")).string();
        return o;
    }
    static std::string read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_;
};

TEST_F(GameRunTest, IdleThirtyPicturesAGameSecondAndATouchShowsItsFrameAndBringsSixtyBack) {
    // A tap on the home screen's sky at 15 s (frame 900), held for five frames.
    Options o = options(true, "900 down 54 20\n905 up\n", "paced");
    o.frames = 60 * 30;
    GameRun run(o);
    ASSERT_EQ(run.setUp(), 0);
    std::map<long, int> shownInSecond;
    long touchStepFrames = -1;
    while (true) {
        long before = run.frames(), shownBefore = run.shownFrames();
        bool more = run.step();
        if (before <= 900 && run.frames() > 900) touchStepFrames = run.frames() - before;
        if (run.shownFrames() > shownBefore) ++shownInSecond[(run.frames() - 1) / 60];
        if (!more) break;
    }
    EXPECT_EQ(run.finish(), 0);
    EXPECT_EQ(run.frames(), 60 * 30) << "every frame of game time is played";
    EXPECT_EQ(touchStepFrames, 1) << "the frame the touch comes in is shown at once";
    for (long second = 0; second < 30; ++second) {
        // Untouched from the start until 10 s, and from the touch's end (frame 906) until 25.1 s.
        bool idle = (second >= 10 && second < 15) || second >= 26;
        bool mixed = second == 15 || second == 25;
        if (mixed) continue;
        EXPECT_EQ(shownInSecond[second], idle ? 30 : 60) << "game second " << second;
    }
    EXPECT_EQ(shownInSecond[15], 60) << "from the touch on every frame is shown";
}

TEST_F(GameRunTest, TheSameFramesArePlayedWithTheSaverOnAndOff) {
    // Into the bath at 12 s, a drag of the soap over the kitten at 30 s, then untouched again.
    const std::string script =
        "720 tap PlayButton\n"
        "1800 drag BathCleaningToolsParent/Soap KittyBubble 40\n"
        "2400 dump *\n";
    std::string traces[2];
    double gameTime[2] = {0, 0};
    long shown[2] = {0, 0};
    for (int saver = 0; saver < 2; ++saver) {
        std::string name = saver ? "on" : "off";
        Options o = options(saver == 1, script, name);
        o.frames = 2500;
        o.traceFile = (dir_ / (name + ".jsonl")).string();
        GameRun run(o);
        ASSERT_EQ(run.setUp(), 0);
        while (run.step()) {
        }
        gameTime[saver] = run.engine().time().time;
        shown[saver] = run.shownFrames();
        EXPECT_EQ(run.finish(), 0) << name;
        traces[saver] = read(o.traceFile);
    }
    EXPECT_EQ(gameTime[0], gameTime[1]);
    EXPECT_EQ(shown[0], 2500);
    // Idle: about frames 600 to 720, 1320 to 1800 and 2440 to 2500 (from 10 s after each touch's
    // last frame), each shown every other frame.
    EXPECT_NEAR(static_cast<double>(shown[1]), 2500 - (120 + 480 + 60) / 2, 4) << "the saver's idle frames";
    ASSERT_FALSE(traces[0].empty());
    EXPECT_NE(traces[0].find("\"kind\":\"dump\""), std::string::npos);
    EXPECT_NE(traces[0].find("SoapMouseDown"), std::string::npos) << "the drag reached the soap";
    EXPECT_TRUE(traces[0] == traces[1]) << "the traces differ";
}

}  // namespace
}  // namespace sp
