// The kitten's voice through the real spa scene: each talk bubble says its lines as it appears
// (and again when its lines are rewritten, once for all the bubbles rewritten together), silent
// while sound is off; every line a visit shows has its voice file in the content the build made.
#include "SpaFixture.h"
#include "spa/TalkVoice.h"

#ifndef SP_VOICE_BUILT
#error "SP_VOICE_BUILT: whether this build rendered the voice files"
#endif

namespace sp::test {
namespace {

class TalkVoiceTest : public SpaTest {
protected:
    std::vector<std::string> voices() {
        std::vector<std::string> out;
        for (const auto& p : audio_.plays) {
            if (p.clip.rfind("voice_", 0) == 0) out.push_back(p.clip);
        }
        return out;
    }
};

}  // namespace

TEST(TalkVoiceName, IsTheTwoLinesInLowerCaseJoinedByUnderscores) {
    const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
        {{"Cut My", "Nails"}, "voice_cut_my_nails"},
        {{"Brush my", "Mouth"}, "voice_brush_my_mouth"},
        {{"  Tap  my!", "Nails  "}, "voice_tap_my_nails"},
        {{"", ""}, "voice"},
    };
    for (const auto& c : cases) EXPECT_EQ(TalkVoice::clipName(c.first.first, c.first.second), c.second) << c.second;
}

TEST_F(TalkVoiceTest, EachBubbleSaysItsLinesAsItAppearsAndNothingWhileSoundIsOff) {
    runTo(2.65);
    EXPECT_TRUE(bubbles().empty());
    EXPECT_TRUE(voices().empty());
    runTo(2.75);
    ASSERT_EQ(bubbles().size(), 1u);
    EXPECT_EQ(voices(), std::vector<std::string>{"voice_click_my_lights"});
    EXPECT_NEAR(audio_.timesOf("voice_click_my_lights").at(0) - start_, 2.7, 2.0 / 60) << "with its bubble";

    runTo(8.3);  // a second bubble with the same line, the first has ended: not said again so soon
    ASSERT_EQ(bubbles().size(), 1u);
    EXPECT_EQ(voices().size(), 1u);
    tap("Paws/LeftHand");  // the floating bubble now reads "Cut My" / "Nails" and says it
    EXPECT_EQ(voices().back(), "voice_cut_my_nails");
    EXPECT_EQ(audio_.count("voice_cut_my_nails"), 1);
    size_t said = voices().size();
    sound().PlaySound = false;
    run(6);
    EXPECT_GE(bubbles().size(), 1u);
    EXPECT_EQ(voices().size(), said) << "silent while sound is off";
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// The bubbles repeat every 5.5 s; the voice says a line when its stage starts and again only
// once 15 s have passed without a touch (and since it was said).
TEST_F(TalkVoiceTest, EachLineIsSaidWhenItsStageStartsAndAgainOnlyAfterFifteenSecondsWithoutATouch) {
    runTo(35);
    std::vector<double> said;
    for (double t : audio_.timesOf("voice_click_my_lights")) said.push_back(t - start_);
    ASSERT_EQ(said.size(), 2u) << "bubbles at 2.7, 8.2, 13.7, 19.2, 24.7, 30.2";
    EXPECT_NEAR(said[0], 2.7, 2.0 / 60);
    EXPECT_NEAR(said[1], 19.2, 2.0 / 60);
    // A touch that does nothing in the game (the empty corner by the mirror) still counts.
    Vec2 corner = engine().input().worldToScreen(*engine().mainCamera(), {-2.4f, 2.9f, 0});
    touch(true, corner);
    frames(1);
    touch(false, corner);
    frames(1);
    double touched = sinceStart();
    runTo(touched + 14.5);
    EXPECT_EQ(audio_.count("voice_click_my_lights"), 2) << "not within 15 s of the touch";
    runTo(touched + 21);
    ASSERT_EQ(audio_.count("voice_click_my_lights"), 3);
    EXPECT_GE(audio_.timesOf("voice_click_my_lights").back() - start_, touched + 15);
    tap("Paws/LeftHand");  // a new stage: its line at once
    EXPECT_EQ(audio_.count("voice_cut_my_nails"), 1);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// Touching a paw painted before rewrites the floating bubbles ("Cut My" / "Nails") and clears
// them in the same touch: they say nothing; the next bubble says "Color My" / "Lights".
TEST_F(TalkVoiceTest, BubblesDestroyedInTheFrameThatRewroteThemSayNothing) {
    run(3);
    carePaw("LeftHand", 0);
    runTo(sinceStart() + 6);
    ASSERT_FALSE(bubbles().empty());
    int cuts = audio_.count("voice_cut_my_nails"), colours = audio_.count("voice_color_my_lights");
    tap("Paws/LeftHand");
    EXPECT_EQ(audio_.count("voice_cut_my_nails"), cuts);
    run(0.3);
    EXPECT_EQ(audio_.count("voice_cut_my_nails"), cuts);
    EXPECT_EQ(audio_.count("voice_color_my_lights"), colours + 1);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(TalkVoiceTest, EveryLineAVisitShowsHasItsVoiceFile) {
    run(3);
    // Each paw at a child's pace, so that every prompt gets its bubble.
    const std::pair<const char*, int> paws[] = {{"LeftHand", 0}, {"RightHand", 1}, {"LeftLeg", 2}, {"RightLeg", -1}};
    for (const auto& p : paws) {
        tap(std::string("Paws/") + p.first);
        dragCutterOnto(p.first);
        waitForPolishIcon();
        run(0.5);
        openPanel();
        tap(p.second < 0 ? "NailPolishPanel/CloseButton" : "NailPolishPanel/Bottle" + std::to_string(p.second));
        waitForNextPaw();
        run(0.5);
    }
    std::vector<std::string> all = voices();
    std::set<std::string> said(all.begin(), all.end());
    const std::set<std::string> lines = {"voice_click_my_lights", "voice_cut_my_nails", "voice_color_my_lights",
                                         "voice_tap_my_nails", "voice_brush_my_mouth"};
    EXPECT_EQ(said, lines);
    if (!SP_VOICE_BUILT) GTEST_SKIP() << "this build made no voice files (no espeak-ng)";
    for (const std::string& clip : said) {
        auto file = std::filesystem::path(SP_BUILT_CONTENT_DIR) / soundFile(clip);
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    }
}

}  // namespace sp::test
