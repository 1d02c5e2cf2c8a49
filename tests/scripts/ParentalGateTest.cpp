// The parental gate on the real home screen: the like button's link waits for the right answer
// to the gate's question (a wrong one closes the gate with nothing sent, a hold or a wobble never
// answers), a touch elsewhere or the close button drops it without reaching the game, and with
// the gate off the link goes out at the very frame it did without one. A random guesser passes
// about one time in five. Also the gate's setting file.
#include <fstream>
#include <random>

#include "HomeTestFixture.h"
#include "gate/GateSetting.h"
#include "gate/GatedLinks.h"
#include "gate/GatedShare.h"
#include "gate/ParentalGate.h"
#include "photos/DesktopShare.h"
#include "common/IdleHint.h"

namespace sp::test {
namespace {

// The digit the gate asks for, read from its words as a grown-up would.
int digitAsked(const ParentalGate& gate) {
    const auto& numbers = gate.wording().numbers;
    return static_cast<int>(std::find(numbers.begin(), numbers.end(), gate.numberWord()) - numbers.begin());
}

// The button that shows the digit asked for (right) or the first one that does not.
int buttonFor(const ParentalGate& gate, bool right) {
    for (int i = 0; i < ParentalGate::kChoices; ++i) {
        if ((gate.choices()[static_cast<size_t>(i)] == digitAsked(gate)) == right) return i;
    }
    return -1;
}

class GateTest : public HomeTest {
protected:
    // The home screen with its links behind a gate, turned on or off.
    void loadGated(bool on) {
        loadHome();
        gate_ = std::make_unique<ParentalGate>(engine().log(), engine().trace());
        gate_->setEnabled(on);
        gated_ = std::make_unique<GatedLinks>(*links_, *gate_);
        engine().setService<Links>(gated_.get());
        engine().setTouchFilter(gate_.get());
        run(1);
    }
    GateLayout layout() const { return gateLayout(engine_->input().screenWidth(), engine_->input().screenHeight()); }
    Vec2 button(int i) const { return layout().choice[static_cast<size_t>(i)]; }
    // A grown-up's tap on a button: pressed for 4 frames, then lifted.
    void tapButton(int i) {
        touch(true, button(i));
        frames(4);
        touch(false, button(i));
        frames(1);
    }
    // Frames from the release of the like button until its link is requested (-1: none in 2 s).
    int framesUntilLiked() {
        tap("FbLikeButton");
        for (int n = 1; n <= 120; ++n) {
            frames(1);
            if (!links_->requested().empty()) return n;
        }
        return -1;
    }

    std::unique_ptr<ParentalGate> gate_;
    std::unique_ptr<GatedLinks> gated_;
};

}  // namespace

TEST_F(GateTest, WithTheGateOffTheLikeLinkGoesOutAtTheSameFrameAsWithoutAGate) {
    loadHome();
    run(1);
    int ungated = framesUntilLiked();
    ASSERT_GT(ungated, 0);
    restart();
    gate_ = std::make_unique<ParentalGate>(engine().log(), engine().trace());
    gated_ = std::make_unique<GatedLinks>(*links_, *gate_);
    engine().setService<Links>(gated_.get());
    engine().setTouchFilter(gate_.get());
    run(1);
    EXPECT_EQ(framesUntilLiked(), ungated);
    EXPECT_FALSE(gate_->shown());
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(GateTest, TheRightAnswerSendsTheLinkOnceAsTheFingerLifts) {
    loadGated(true);
    EXPECT_EQ(framesUntilLiked(), -1);
    ASSERT_TRUE(gate_->shown());
    EXPECT_EQ(gate_->question(), "Tap the number " + gate_->numberWord());
    int right = buttonFor(*gate_, true);
    ASSERT_GE(right, 0) << "one button shows the digit asked for";

    touch(true, button(right));
    frames(4);
    EXPECT_TRUE(links_->requested().empty()) << "a press alone answers nothing";
    EXPECT_EQ(gate_->pressedChoice(), right);
    touch(false, button(right));
    frames(1);
    EXPECT_EQ(links_->requested(), (std::vector<std::string>{settings_.developerPage}));
    EXPECT_FALSE(gate_->shown());
    tapButton(right);  // the game's own screen now: nothing more goes out
    frames(30);
    EXPECT_EQ(links_->requested().size(), 1u);
    EXPECT_EQ(gate_->passedCount(), 1);
    EXPECT_EQ(engine().scenes().buildIndex(), 0) << "the home screen stays";
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// One wrong answer closes the gate with nothing sent; asking again brings a new question.
TEST_F(GateTest, AWrongAnswerClosesTheGateWithNothingSent) {
    loadGated(true);
    framesUntilLiked();
    ASSERT_TRUE(gate_->shown());
    tapButton(buttonFor(*gate_, false));
    EXPECT_FALSE(gate_->shown());
    frames(30);
    EXPECT_TRUE(links_->requested().empty());
    EXPECT_EQ(gate_->passedCount(), 0);

    std::set<std::string> asked;
    for (int n = 0; n < 12 && links_->requested().empty(); ++n) {
        framesUntilLiked();
        ASSERT_TRUE(gate_->shown());
        asked.insert(gate_->question() + std::to_string(gate_->choices()[0]));
        tapButton(buttonFor(*gate_, n == 11));
    }
    EXPECT_GT(asked.size(), 6u) << "a new question each time";
    EXPECT_EQ(links_->requested().size(), 1u);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// A child's hold, still or wobbling 20 px every two frames, on any button (the right one too)
// or between them, answers nothing however long it lasts; the gate stays for a grown-up.
TEST_F(GateTest, AHoldOrAWobbleOverThePanelNeverPasses) {
    loadGated(true);
    framesUntilLiked();
    ASSERT_TRUE(gate_->shown());
    std::vector<Vec2> places;
    for (int i = 0; i < ParentalGate::kChoices; ++i) places.push_back(button(i));
    places.push_back(layout().centre);
    places.push_back(layout().word);
    for (Vec2 at : places) {
        for (bool wobble : {false, true}) {
            touch(true, at);
            for (int f = 0; f < 150; ++f) {
                float dx = wobble && (f / 2) % 2 ? 20.0f : 0.0f;
                touch(true, {at.x + dx, at.y});
                frames(1);
            }
            touch(false, at);
            frames(2);
            EXPECT_TRUE(gate_->shown()) << at.x << "," << at.y;
            EXPECT_TRUE(links_->requested().empty()) << at.x << "," << at.y;
        }
    }
    tapButton(buttonFor(*gate_, true));
    EXPECT_EQ(links_->requested().size(), 1u);
}

// The child's idle hint waits while the gate covers the game, and comes back 4 s after it closes.
TEST_F(GateTest, TheIdleHintWaitsWhileTheGateIsShown) {
    loadGated(true);
    IdleHint& hint = *obj("IdleHint").get<IdleHint>();
    auto hintVisible = [&] { return hint.Hand->activeSelf() || hint.Ring->activeSelf(); };
    EXPECT_EQ(framesUntilLiked(), -1);
    ASSERT_TRUE(gate_->shown());
    run(6);
    EXPECT_FALSE(hintVisible());

    tapButton(buttonFor(*gate_, true));
    ASSERT_FALSE(gate_->shown());
    run(3.8);
    EXPECT_FALSE(hintVisible());
    run(0.6);
    EXPECT_TRUE(hintVisible());
}

// Neither a touch outside the panel (here on the mute button) nor the close button reaches the
// game; either closes the gate and the link is dropped.
TEST_F(GateTest, ATouchOutsideThePanelOrOnTheCloseButtonDropsTheLinkWithoutReachingTheGame) {
    for (bool onClose : {false, true}) {
        loadGated(true);
        framesUntilLiked();
        ASSERT_TRUE(gate_->shown());
        std::string mute = muteSprite();
        Vec2 where = onClose ? layout().close : screenOf("MuteButton");
        int right = buttonFor(*gate_, true);
        touch(true, where);
        frames(130);
        touch(false, where);
        frames(10);
        EXPECT_FALSE(gate_->shown()) << onClose;
        EXPECT_EQ(muteSprite(), mute) << onClose;
        EXPECT_TRUE(links_->requested().empty()) << onClose;
        tapButton(right);  // where the right button was: the game's own screen now
        EXPECT_TRUE(links_->requested().empty()) << onClose;
        EXPECT_TRUE(errors_.empty()) << errors_.front();
        engine_.reset();
        links_.reset();
        engine().setService<Links>(nullptr);
    }
}

// A share waits like a link; a newer request takes the place of one still waiting.
TEST_F(GateTest, AShareWaitsForTheAnswerAndANewerRequestTakesThePlaceOfAWaitingOne) {
    loadGated(true);
    std::filesystem::path picture = dir_ / "snap.png";
    std::ofstream(picture) << "png";
    DesktopShare desktop(engine().log(), engine().trace(), ShareMode::Record, false);
    GatedShare share(desktop, *gate_);
    EXPECT_TRUE(share.shareImage(picture.string()));
    EXPECT_TRUE(gate_->shown());
    tapButton(buttonFor(*gate_, true));
    EXPECT_EQ(desktop.shared(), std::vector<std::string>{picture.string()});

    EXPECT_TRUE(share.shareImage(picture.string()));
    EXPECT_TRUE(gated_->open("https://example.org/newer"));
    EXPECT_FALSE(gated_->open("javascript:alert(1)")) << "a refused address is refused at once";
    errors_.clear();
    tapButton(buttonFor(*gate_, true));
    EXPECT_EQ(desktop.shared().size(), 1u);
    EXPECT_EQ(links_->requested(), std::vector<std::string>{"https://example.org/newer"});
}

// A child who cannot read taps one of the buttons at random: over many seeded questions the
// guesser passes about one time in five (never more than one in four), every digit is asked
// and the right one stands at every place in the row.
TEST(GateGuess, ARandomGuesserPassesAboutOneTimeInFive) {
    Log log;
    log.setEcho(false);
    Trace trace;
    ParentalGate gate(log, trace);
    gate.setEnabled(true);
    gate.seed(11);
    std::mt19937 guesser(29);
    const int width = 540, height = 960, tries = 4000;
    GateLayout l = gateLayout(width, height);
    int sent = 0;
    std::set<int> digits;
    std::array<int, ParentalGate::kChoices> rightAt{};
    for (int n = 0; n < tries; ++n) {
        gate.request("link https://example.org/", [&] { ++sent; });
        ASSERT_TRUE(gate.shown());
        digits.insert(digitAsked(gate));
        ++rightAt[static_cast<size_t>(buttonFor(gate, true))];
        Vec2 at = l.choice[std::uniform_int_distribution<size_t>(0, ParentalGate::kChoices - 1)(guesser)];
        gate.filter({true, at.x, at.y}, 1 / 60.0f, width, height);
        gate.filter({false, at.x, at.y}, 1 / 60.0f, width, height);
        ASSERT_FALSE(gate.shown()) << "one answer, right or wrong, closes the gate";
    }
    double rate = static_cast<double>(sent) / tries;
    EXPECT_LE(rate, 0.25);
    EXPECT_GE(rate, 0.16) << "the right answer is reachable";
    EXPECT_EQ(gate.passedCount(), sent);
    EXPECT_EQ(digits.size(), 9u);
    for (int count : rightAt) EXPECT_GT(count, tries / ParentalGate::kChoices / 2);
}

TEST_F(GateTest, TheSettingIsReadPerBuildAndABadValueIsNamedWithTheDefaultKept) {
    bool on = false;
    std::string error;
    std::string real = (sourceContent() / "settings" / "gate.json").string();
    ASSERT_TRUE(readGateSetting(real, GateBuild::Browser, on, &error)) << error;
    EXPECT_TRUE(on);
    on = false;
    ASSERT_TRUE(readGateSetting(real, GateBuild::Desktop, on, &error)) << error;
    EXPECT_TRUE(on) << "on by default everywhere";

    struct Case {
        const char* text;  // null: no file
        GateBuild build;
        bool ok, on;
        const char* named;  // in the error line, besides the file
    };
    const Case cases[] = {
        {R"({"desktop": true})", GateBuild::Desktop, true, true, ""},
        {R"({"desktop": true})", GateBuild::Browser, false, true, "\"browser\" is missing"},
        {R"({"desktop": "yes", "browser": false})", GateBuild::Desktop, false, true, "\"yes\""},
        {R"({"browser": 1})", GateBuild::Browser, false, true, "not 1"},
        {R"({"desktop": false})", GateBuild::Desktop, true, false, ""},
        {"[true", GateBuild::Desktop, false, true, "JSON object"},
        {nullptr, GateBuild::Browser, false, true, "gate.json"},
    };
    std::filesystem::path file = dir_ / "gate.json";
    for (const Case& c : cases) {
        std::filesystem::remove(file);
        if (c.text) std::ofstream(file) << c.text;
        error.clear();
        on = !c.on;
        EXPECT_EQ(readGateSetting(file.string(), c.build, on, &error), c.ok) << (c.text ? c.text : "no file");
        EXPECT_EQ(on, c.on) << (c.text ? c.text : "no file");
        if (c.ok) continue;
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_NE(error.find(c.on ? "stays on" : "stays off"), std::string::npos) << error;
    }
}

}  // namespace sp::test
