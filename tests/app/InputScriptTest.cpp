/*
 * Plays touch scripts, written as lines of text, against a small scene with a camera and an object
 * named Ball. A script is parsed first, which gives either true or false with an error text, and
 * is then asked to act before each frame. It acts by setting the engine's touch input, so the
 * tests read the result from there and not from the script itself. Bad text, a folder and a
 * missing file must all be refused with a message that says what is wrong.
 */
#include "InputScript.h"

#include "TestSupport.h"

namespace sp::test {

class InputScriptTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Ball sits at the world origin. The drags below name it, so its place on the screen is
        // where they begin.
        load(std::string(R"({ "objects": [ )") + kCamera + R"(, { "name": "Ball", "position": [0, 0, 0] } ] })");
    }
    // The touch that the script gives each frame from 0 to `last`.
    std::vector<TouchState> play(InputScript& script, long last) {
        // The result holds last + 1 entries and out[f] is the touch set for frame f, so the checks
        // can index it by frame number.
        std::vector<TouchState> out;
        for (long f = 0; f <= last; ++f) {
            script.beforeFrame(f, engine());
            out.push_back(engine().input().touch());
        }
        return out;
    }
};

TEST_F(InputScriptTest, BadLinesNameTheLineAndWhatIsWrong) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"x tap Ball", ":1: expected a frame number first, got 'x'"},
        {"\n-1 up", ":2: frame numbers go from 0"},
        {"1000000001 up", "frame numbers go from 0 to 1000000000"},
        {"9223372036854775808 up", "expected a frame number first"},
        {"0 drag Ball 10,10 0", "'drag' needs NAME TO N (N from 1 to 1000000000)"},
        {"0 drag Ball 10,10 1000000001", "N from 1 to 1000000000"},
        {"0 drag Ball 10,10 99999999999999999999", "N from 1 to 1000000000"},
        {"0 drag Ball 1e39,0 5", "TO '1e39,0' is not X,Y in pixels"},
        {"0 drag Ball nan,0 5", "is not X,Y in pixels"},
        {"0 down inf 3", "'down' needs X Y in pixels"},
        {"0 move 3", "'move' needs X Y in pixels"},
        {"0 up now", "unexpected 'now' at the end of the line"},
        {"0 wiggle", "unknown event 'wiggle'"},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.parse(c.text, "s.txt", error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
        // rfind with position 0 can match only at the very start, so the message must begin with
        // the script's name.
        EXPECT_EQ(error.rfind("s.txt:", 0), 0u) << error;
    }
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.parse("0 " + std::string(1 << 20, 'w'), "s.txt", error));
    EXPECT_LT(error.size(), 200u) << "a huge word is cut in the message";
}

// A drag's frames are worked out as they come: a billion-frame drag costs nothing ahead, and a
// short one moves in even steps and lets go the frame after it arrives.
TEST_F(InputScriptTest, DragsMoveInEvenStepsAndCostNothingAhead) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("2 drag Ball 100,40 4\n20 drag Ball 0,0 1000000000\n", "s.txt", error)) << error;
    Vec2 ball = screenOf("Ball");
    std::vector<TouchState> t = play(script, 30);
    EXPECT_FALSE(t[1].held);
    EXPECT_TRUE(t[2].held);
    EXPECT_FLOAT_EQ(t[2].x, ball.x);
    // Frame 4 is 2 of the 4 steps after frame 2, so the touch is halfway. It arrives at frame 2 +
    // 4 = 6 and lets go at 7.
    EXPECT_FLOAT_EQ(t[4].x, ball.x + (100 - ball.x) * 0.5f);
    EXPECT_FLOAT_EQ(t[6].x, 100);
    EXPECT_FLOAT_EQ(t[6].y, 40);
    EXPECT_TRUE(t[6].held);
    EXPECT_FALSE(t[7].held);
    EXPECT_TRUE(t[30].held) << "the long drag is under way";
    // Jumps straight from frame 30 to 20 + 1000000000, where the long drag arrives. The position
    // must follow from the frame number alone, not from having played the frames between.
    script.beforeFrame(1000000020, engine());
    EXPECT_TRUE(engine().input().touch().held);
    EXPECT_FLOAT_EQ(engine().input().touch().x, 0);
    script.beforeFrame(1000000021, engine());
    EXPECT_FALSE(engine().input().touch().held);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(InputScriptTest, AFolderOrAMissingFileIsNotAScript) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.load(dir_.string(), error));
    EXPECT_NE(error.find("is a folder, not a file"), std::string::npos) << error;
    EXPECT_FALSE(script.load((dir_ / "none.txt").string(), error));
    EXPECT_NE(error.find("cannot open the input script"), std::string::npos) << error;
}

}  // namespace sp::test
