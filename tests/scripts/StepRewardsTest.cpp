// The rewards beside the bath's own behaviours, through the real scene file: each unlock chimes
// once (however often the game repeats it), bounces the tool back to its own scale and bursts
// sparkles; the kitten blinks; the bath's end has the fanfare and confetti; with sound off the
// pictures stay and the sounds do not play.
#include "HomeTestFixture.h"
#include "bath/GameManager.h"

namespace sp::test {
namespace {

class StepRewardsTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        loadRealBath();
    }
    Object& tool(const std::string& name) { return obj("BathCleaningToolsParent/" + name); }
    bool eyesShut() { return obj("HappyEyes").activeSelf(); }
    // Calls an unlock as the game does: again on every frame for a while.
    void repeat(void (GameManager::*unlock)(), int frames_) {
        for (int i = 0; i < frames_; ++i) {
            (GameManager::instance.get()->*unlock)();
            frames(1);
        }
    }
};

}  // namespace

TEST_F(StepRewardsTest, EachUnlockChimesOnceBouncesTheToolAndBurstsSparklesAndTheKittenBlinks) {
    EXPECT_EQ(audio_.count("chime"), 1) << "the soap, when the entry is over";
    run(1);
    const Vec3 rest = tool("Shower").localScale();
    repeat(&GameManager::MakeShowerOn, 3);
    EXPECT_EQ(audio_.count("chime"), 2);
    EXPECT_GT(tool("Shower").localScale().x, rest.x) << "bouncing";
    EXPECT_EQ(rootsNamed("Sparkles"), 1);
    EXPECT_TRUE(eyesShut());
    repeat(&GameManager::MakeShowerOn, 60);
    EXPECT_EQ(audio_.count("chime"), 2) << "a repeated unlock rewards once";
    EXPECT_EQ(tool("Shower").localScale(), rest) << "given back exactly";
    EXPECT_EQ(rootsNamed("Sparkles"), 0);
    EXPECT_FALSE(eyesShut());
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(StepRewardsTest, WithSoundOffTheRewardsShowButNothingSounds) {
    run(1);  // the soap's sparkles are gone
    sound().PlaySound = false;
    repeat(&GameManager::MakeTowelOn, 2);
    repeat(&GameManager::MakeNextSceneOn, 2);
    EXPECT_EQ(rootsNamed("Sparkles"), 1);
    EXPECT_EQ(rootsNamed("Confetti"), 1);
    EXPECT_EQ(audio_.count("chime"), 1) << "only the soap's, before sound went off";
    EXPECT_EQ(audio_.count("fanfare"), 0);
}

TEST_F(StepRewardsTest, TheBathsEndHasTheFanfareAndConfettiOnce) {
    repeat(&GameManager::MakeNextSceneOn, 30);
    EXPECT_EQ(audio_.count("fanfare"), 1);
    EXPECT_EQ(rootsNamed("Confetti"), 1);
    EXPECT_EQ(audio_.count("chime"), 1) << "the tassel is no tool";
    run(2.5);
    EXPECT_EQ(rootsNamed("Confetti"), 0);
}

}  // namespace sp::test
