// The parental gate on the real home screen: the like button's link waits for a two-second hold
// of the gate's button (an early release lets nothing through), a touch elsewhere or the close
// button drops it without reaching the game, and with the gate off the link goes out at the
// very frame it did without one. Also the gate's setting file.
#include <fstream>

#include "HomeTestFixture.h"
#include "gate/GateSetting.h"
#include "gate/GatedLinks.h"
#include "gate/GatedShare.h"
#include "gate/ParentalGate.h"
#include "photos/DesktopShare.h"
#include "common/IdleHint.h"

namespace sp::test {
namespace {

constexpr int kHoldFrames = 120;  // two seconds at 60 frames a second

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
    Vec2 button() const {
        return gateLayout(engine_->input().screenWidth(), engine_->input().screenHeight()).centre;
    }
    void holdButton(int n) {
        touch(true, button());
        frames(n);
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

TEST_F(GateTest, TheLinkWaitsForAFullHoldAndGoesOutOnceAnEarlyReleaseLetsNothingThrough) {
    loadGated(true);
    EXPECT_EQ(framesUntilLiked(), -1);
    ASSERT_TRUE(gate_->shown());

    holdButton(kHoldFrames - 1);  // a frame short, then let go: the ring empties
    EXPECT_GT(gate_->progress(), 0.95f);
    touch(false, button());
    frames(1);
    EXPECT_TRUE(gate_->shown());
    EXPECT_EQ(gate_->progress(), 0.0f);
    EXPECT_TRUE(links_->requested().empty());

    holdButton(kHoldFrames);
    EXPECT_TRUE(links_->requested().empty()) << "the press frame itself does not count";
    frames(1);
    EXPECT_EQ(links_->requested(), (std::vector<std::string>{settings_.developerPage}));
    EXPECT_FALSE(gate_->shown());
    holdButton(60);  // still down after the gate closed, then lifted: nothing more goes out
    touch(false, button());
    frames(30);
    EXPECT_EQ(links_->requested().size(), 1u);
    EXPECT_EQ(gate_->passedCount(), 1);
    EXPECT_EQ(engine().scenes().buildIndex(), 0) << "the home screen stays";
    EXPECT_TRUE(errors_.empty()) << errors_.front();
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

    holdButton(kHoldFrames + 1);
    touch(false, button());
    frames(1);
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
        GateLayout l = gateLayout(engine().input().screenWidth(), engine().input().screenHeight());
        Vec2 where = onClose ? l.close : screenOf("MuteButton");
        touch(true, where);
        frames(kHoldFrames + 10);
        touch(false, where);
        frames(10);
        EXPECT_FALSE(gate_->shown()) << onClose;
        EXPECT_EQ(muteSprite(), mute) << onClose;
        EXPECT_TRUE(links_->requested().empty()) << onClose;
        holdButton(kHoldFrames + 1);  // where the button was: the game's own screen now
        EXPECT_TRUE(links_->requested().empty()) << onClose;
        touch(false, button());
        frames(1);
        EXPECT_TRUE(errors_.empty()) << errors_.front();
        engine_.reset();
        links_.reset();
        engine().setService<Links>(nullptr);
    }
}

// A share waits like a link; a newer request takes the place of one still waiting.
TEST_F(GateTest, AShareWaitsForTheHoldAndANewerRequestTakesThePlaceOfAWaitingOne) {
    loadGated(true);
    std::filesystem::path picture = dir_ / "snap.png";
    std::ofstream(picture) << "png";
    DesktopShare desktop(engine().log(), engine().trace(), ShareMode::Record, false);
    GatedShare share(desktop, *gate_);
    EXPECT_TRUE(share.shareImage(picture.string()));
    EXPECT_TRUE(gate_->shown());
    holdButton(kHoldFrames + 1);
    EXPECT_EQ(desktop.shared(), std::vector<std::string>{picture.string()});
    touch(false, button());
    frames(1);

    EXPECT_TRUE(share.shareImage(picture.string()));
    EXPECT_TRUE(gated_->open("https://example.org/newer"));
    EXPECT_FALSE(gated_->open("javascript:alert(1)")) << "a refused address is refused at once";
    errors_.clear();
    holdButton(kHoldFrames + 1);
    EXPECT_EQ(desktop.shared().size(), 1u);
    EXPECT_EQ(links_->requested(), std::vector<std::string>{"https://example.org/newer"});
}

TEST_F(GateTest, TheSettingIsReadPerBuildAndABadValueIsNamedWithTheDefaultKept) {
    bool on = false;
    std::string error;
    std::string real = (sourceContent() / "settings" / "gate.json").string();
    ASSERT_TRUE(readGateSetting(real, GateBuild::Browser, on, &error)) << error;
    EXPECT_TRUE(on);
    ASSERT_TRUE(readGateSetting(real, GateBuild::Desktop, on, &error)) << error;
    EXPECT_FALSE(on);

    struct Case {
        const char* text;  // null: no file
        GateBuild build;
        bool ok, on;
        const char* named;  // in the error line, besides the file
    };
    const Case cases[] = {
        {R"({"desktop": true})", GateBuild::Desktop, true, true, ""},
        {R"({"desktop": true})", GateBuild::Browser, false, true, "\"browser\" is missing"},
        {R"({"desktop": "yes", "browser": false})", GateBuild::Desktop, false, false, "\"yes\""},
        {R"({"browser": 1})", GateBuild::Browser, false, true, "not 1"},
        {"[true", GateBuild::Desktop, false, false, "JSON object"},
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
