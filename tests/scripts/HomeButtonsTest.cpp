// The home screen's buttons through the real home scene: the stored "Sound" setting at start-up
// and through the mute button (across runs on one data folder), the press effect, and what the
// releases of Play and like lead to.
#include <cmath>

#include "HomeTestFixture.h"
#include "menu/ButtonManager.h"

namespace sp::test {
namespace {

constexpr int kNothingStored = -1000;

struct StoredCase {
    int stored;
    bool muted;
};

class StartUpTest : public HomeTest, public ::testing::WithParamInterface<StoredCase> {};

}  // namespace

// 1 means muted; 0, any other value and nothing at all mean sound on.
TEST_P(StartUpTest, TheStoredSoundSettingDecidesHowTheHomeScreenStarts) {
    const StoredCase c = GetParam();
    if (c.stored != kNothingStored) engine().store().setInt("Sound", c.stored);
    loadHome();
    EXPECT_EQ(assets_.missing, std::vector<std::string>{}) << "every picture of the scene has its art";
    frames(1);
    EXPECT_EQ(muteSprite(), c.muted ? "mute_off" : "mute_on");  // at once, in the first frame
    EXPECT_EQ(sound().PlaySound, !c.muted);
    EXPECT_EQ(sound().MainMusic->isPlaying(), !c.muted);
    run(0.45);
    EXPECT_EQ(audio_.count("music"), 1) << "the sound manager's own start";
    run(0.1);
    EXPECT_EQ(audio_.count("music"), c.muted ? 1 : 2) << "the home screen plays the music again 0.5 s in";
    EXPECT_EQ(sound().PlaySound, !c.muted);
    EXPECT_EQ(sound().MainMusic->isPlaying(), !c.muted);
    if (c.stored != kNothingStored) {
        EXPECT_EQ(engine().store().getInt("Sound"), c.stored) << "start-up only reads";
    }
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

INSTANTIATE_TEST_SUITE_P(Stored, StartUpTest,
                         ::testing::Values(StoredCase{kNothingStored, false}, StoredCase{0, false}, StoredCase{1, true},
                                           StoredCase{2, false}, StoredCase{-1, false}));

// The stored value drives the toggle: 2 counts as sound on, so the first touch mutes.
TEST_F(HomeTest, TheMuteButtonFlipsTheStoredSettingAndTheNextRunStartsThatWay) {
    engine().store().setInt("Sound", 2);
    loadHome();
    run(1);
    Vec3 scale = obj("MuteButton").localScale();
    int buttonSounds = audio_.count("button");
    tap("MuteButton");
    EXPECT_EQ(engine().store().getInt("Sound"), 1);
    EXPECT_FALSE(sound().PlaySound);
    EXPECT_FALSE(sound().MainMusic->isPlaying());
    EXPECT_EQ(muteSprite(), "mute_off");
    EXPECT_EQ(obj("MuteButton").localScale(), scale) << "no press effect on the mute button";
    EXPECT_EQ(audio_.count("button"), buttonSounds) << "and no button sound";

    restart();
    frames(1);
    EXPECT_EQ(muteSprite(), "mute_off");
    EXPECT_FALSE(sound().PlaySound);
    run(1);
    EXPECT_FALSE(sound().MainMusic->isPlaying());
    tap("MuteButton");
    EXPECT_EQ(engine().store().getInt("Sound"), 0);
    EXPECT_TRUE(sound().PlaySound);
    EXPECT_TRUE(sound().MainMusic->isPlaying());
    EXPECT_EQ(muteSprite(), "mute_on");

    restart();
    run(0.6);
    EXPECT_EQ(muteSprite(), "mute_on");
    EXPECT_TRUE(sound().PlaySound);
    EXPECT_TRUE(sound().MainMusic->isPlaying());
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// A mute touched while an unmuted start waits to switch sound on is the child's choice: the
// start-up leaves it alone, nothing plays for the rest of the visit, and it is stored. An unmute
// in that wait stays on too.
TEST_F(HomeTest, AMuteTouchedInTheFirstHalfSecondSticks) {
    loadHome();
    frames(5);
    tap("MuteButton");
    EXPECT_EQ(engine().store().getInt("Sound"), 1);
    int plays = static_cast<int>(audio_.plays.size());
    run(1);
    EXPECT_FALSE(sound().PlaySound);
    EXPECT_FALSE(sound().MainMusic->isPlaying());
    EXPECT_EQ(muteSprite(), "mute_off");
    tap("PlayButton");
    run(0.2);
    EXPECT_EQ(static_cast<int>(audio_.plays.size()), plays) << "no sound at all: " << audio_.plays.back().clip;

    restart();
    frames(5);
    tap("MuteButton");  // muted at start, unmuted at once
    run(1);
    EXPECT_TRUE(sound().PlaySound);
    EXPECT_TRUE(sound().MainMusic->isPlaying());
    EXPECT_EQ(audio_.count("music"), 2) << "the manager's start, then the unmute: not a third time";
    EXPECT_EQ(engine().store().getInt("Sound"), 0);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// x0.75 on press, x1.4 on release: 1.05 each time; the button sound on each press unless muted.
TEST_F(HomeTest, EveryPressAndReleaseLeavesPlayAndLikeOneAndAFiftiethLargerWithTheButtonSoundUnlessMuted) {
    for (bool muted : {false, true}) {
        engine().store().setInt("Sound", muted ? 1 : 0);
        if (muted) {
            restart();
        } else {
            loadHome();
        }
        run(1);
        for (const char* button : {"FbLikeButton", "PlayButton"}) {
            Vec3 start = obj(button).localScale();
            int sounds = audio_.count("button");
            int cycles = std::string(button) == "PlayButton" ? 1 : 3;
            for (int i = 0; i < cycles; ++i) {
                Vec3 before = obj(button).localScale();
                press(button);
                EXPECT_NEAR(obj(button).localScale().x, before.x * 0.75f, 1e-5) << button;
                release(button);
                EXPECT_NEAR(obj(button).localScale().y, before.y * 1.05f, 1e-5) << button;
            }
            EXPECT_NEAR(obj(button).localScale().x, start.x * std::pow(1.05f, static_cast<float>(cycles)), 1e-5) << button;
            EXPECT_EQ(audio_.count("button") - sounds, muted ? 0 : cycles) << button << (muted ? " muted" : "");
        }
    }
}

// The developer page comes from the link settings; the home screen stays where it is.
TEST_F(HomeTest, ReleasingLikeAsksForAnInterstitialAndOpensTheDeveloperPageHalfASecondLater) {
    loadHome();
    run(1);
    tap("FbLikeButton");
    EXPECT_EQ(ads_->calls(), (std::vector<std::string>{"initialize", "showInterstitial"}));
    run(0.45);
    EXPECT_TRUE(links_->requested().empty());
    run(0.1);
    EXPECT_EQ(links_->requested(), (std::vector<std::string>{settings_.developerPage}));
    EXPECT_EQ(settings_.developerPage.rfind("https://play.google.com/store/apps/developer?id=", 0), 0u);
    EXPECT_EQ(engine().scenes().buildIndex(), 0);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// Seen from outside, in the trace: both messages, the advert, and the asynchronous load of the
// bath 0.5 s after the release, its pictures read from the release on. The bath does not exist
// yet: one error line, and the home screen stays.
TEST_F(HomeTest, ReleasingPlayAsksForAnInterstitialAndLoadsTheBathAsynchronouslyHalfASecondLater) {
    std::string tracePath = (dir_ / "trace.jsonl").string(), error;
    ASSERT_TRUE(engine().trace().open(tracePath, &error)) << error;
    loadHome();
    std::vector<std::string> readAhead;  // the bath's pictures are read from the release on
    engine().scenes().onReadAhead([&](const std::string& name) { readAhead.push_back(name); });
    run(1);
    tap("PlayButton");
    double released = engine().time().time;
    EXPECT_EQ(readAhead, (std::vector<std::string>{"Sudhollow"}));
    run(1);
    engine().trace().close();

    std::ifstream in(tracePath);
    std::vector<std::string> seenKinds;
    double requestedAt = -1;
    for (std::string line; std::getline(in, line);) {
        Json e = Json::parse(line);
        std::string kind = e["kind"];
        if (kind == "message" && e["target"] == "Controller") seenKinds.push_back(e["name"]);
        if (kind == "ad") seenKinds.push_back("ad " + e["call"].get<std::string>());
        if (kind == "scene" && e["event"] == "request") {
            seenKinds.push_back("load " + e["name"].get<std::string>() + " " + e["mode"].get<std::string>());
            requestedAt = e["t"];
        }
    }
    EXPECT_EQ(seenKinds, (std::vector<std::string>{"ad initialize", "PlayButtonMouseDown", "PlayButtonMouseUp",
                                                   "ad showInterstitial", "load Sudhollow async"}));
    EXPECT_NEAR(requestedAt - released, 0.5, 1.5 / 60);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("Sudhollow.json"), std::string::npos) << errors_[0];
    EXPECT_EQ(engine().scenes().buildIndex(), 0);
    EXPECT_NO_THROW(obj("PlayButton"));
}

}  // namespace sp::test
