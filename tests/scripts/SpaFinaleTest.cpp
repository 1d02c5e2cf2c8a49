// The spa's later stages through the real scene file: the powder stage, the perfume, the ending
// timeline with the end animation, the back button's two targets, the press effect of like and
// restart, a snapshot in a run that draws nothing, and the rewards of the closing curtain and of
// each accessory.
#include <functional>
#include <set>

#include "SpaFixture.h"
#include "photos/RecordingShare.h"

namespace sp::test {
namespace {

// One frame at 60 a second. Tolerances below are given in frames, as an event can only be seen at
// a frame's end: 1.5 frames are 25 ms.
constexpr double kFrame = 1.0 / 60;

// The helpers build on each other: reachTassel() goes through reachPowder(), so a test calls one
// or the other from the start of the spa, not both.
class SpaFinaleTest : public SpaTest {
protected:
    // Nail care done quickly: every paw counts as chosen before, so the last one only needs its
    // polish panel closed, which starts the powder stage as choosing a colour would.
    void reachPowder() {
        KittyHandNFootManager& k = spa();
        // The flags are set before the hand is tapped, so that LeftHand already counts as the last
        // paw when its panel closes.
        k.LeftHandPolishModeOnly = k.RightHandPolishModeOnly = k.LeftLegPolishModeOnly = k.RightLegPolishModeOnly = true;
        tap("Paws/LeftHand");
        waitForPolishIcon();
        openPanel();
        tap("NailPolishPanel/CloseButton");
        waitForNextPaw();
    }
    // Sends the message of a brush contact straight to the manager, without moving the brush. No
    // frame runs between the repeats, so each of them sees the same frame time.
    void stay(const std::string& glow, int times = 1) {
        for (int i = 0; i < times; ++i) engine().broadcast(obj("KittyHandNFootManager"), "FacePowderBrushCollisionStay", &obj(glow));
    }
    // With the right glow already at alpha 1, a single contact is enough to open the perfume, and
    // a tap on the perfume then shows the tassel.
    void reachTassel() {
        reachPowder();
        spa().FaceGlow[1]->get<SpriteRenderer>()->color.a = 1;
        stay("FaceGlowRight");
        tap("Perfume");
    }
    bool active(const std::string& path) { return obj(path).activeInHierarchy(); }
    std::vector<Object*> roots(const std::string& name) { return rootsCalled(name); }
};

TEST_F(SpaFinaleTest, ThePowderStageLightsTheToolsAndOnlyTheSecondGlowOpensThePerfume) {
    reachPowder();
    EXPECT_TRUE(active("FacePowderMirror/PuffHint"));
    EXPECT_FLOAT_EQ(alpha("FacePowderMirror"), 1);
    EXPECT_FLOAT_EQ(alpha("FacePowderBrush"), 1);
    EXPECT_TRUE(collider("FacePowderBrush"));
    EXPECT_TRUE(collider("FaceGlowLeft"));
    EXPECT_TRUE(collider("FaceGlowRight"));
    // The paws stay in view but lose their colliders, so they can no longer be chosen.
    for (const char* p : {"Paws/LeftHand", "Paws/RightHand", "Paws/LeftLeg", "Paws/RightLeg"}) {
        EXPECT_FALSE(collider(p)) << p;
        EXPECT_TRUE(obj(p).activeSelf()) << p;
    }
    EXPECT_FALSE(obj("HandIconTap").activeSelf());
    EXPECT_EQ(spa().Talk1, "Brush my");
    EXPECT_EQ(spa().Talk2, "Mouth");
    EXPECT_TRUE(obj("HandIcon").get<Animator>()->getBool("PowderMode"));
    EXPECT_TRUE(obj("HandIcon").get<Animator>()->enabled());

    press("FacePowderBrush");
    EXPECT_FALSE(active("FacePowderMirror/PuffHint"));
    EXPECT_FALSE(spa().isInvoking("InitiateTalk")) << "no more bubbles";
    float before = alpha("FaceGlowLeft");
    stay("FaceGlowLeft", 3);
    // No frame has run since the contacts, so the smoothed frame time read here is the one they
    // added.
    EXPECT_NEAR(alpha("FaceGlowLeft"), before + 3 * engine().time().smoothDeltaTime, 1e-5) << "one smoothed frame time a stay";
    EXPECT_TRUE(obj("PowderEffect").activeSelf());
    // At about 1/60 each, 200 contacts add some 3.3, well past 1.5. That much rubbing on the left
    // glow must still leave the perfume closed.
    stay("FaceGlowLeft", 200);
    EXPECT_GT(alpha("FaceGlowLeft"), 1.5f) << "unclamped";
    EXPECT_FALSE(collider("Perfume")) << "the first glow never opens the perfume";
    release("FacePowderBrush");
    EXPECT_FALSE(obj("PowderEffect").activeSelf());
    release("FacePowderBrush");  // released again while hidden: nothing changes
    EXPECT_FALSE(obj("PowderEffect").activeSelf());

    // The real brush dragged onto the second glow rubs it through the physics contact.
    press("FacePowderBrush");
    // The touch moves while still held, which drags the brush. The loop leaves it up to 600
    // frames, 10 s, to arrive and rub the glow up to 0.95.
    touch(true, screenOf("FaceGlowRight"));
    for (int i = 0; i < 600 && !collider("Perfume"); ++i) frames(1);
    EXPECT_TRUE(collider("Perfume"));
    EXPECT_GE(alpha("FaceGlowRight"), 0.95f);
    EXPECT_FLOAT_EQ(alpha("Perfume"), 1);
    EXPECT_TRUE(obj("LocketStar").activeSelf());
    stay("NailCutter");  // any contact after that opens it again: harmless
    EXPECT_TRUE(collider("Perfume"));
    release("FaceGlowRight");
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// Released over the face, the brush glides home through the glows: those contacts still come,
// and the powder stays hidden until the brush is held again.
TEST_F(SpaFinaleTest, ThePowderStaysHiddenWhileTheReleasedBrushGlidesHome) {
    reachPowder();
    press("FacePowderBrush");
    touch(true, screenOf("FaceGlowLeft"));
    frames(20);
    EXPECT_TRUE(obj("PowderEffect").activeSelf());
    float rubbed = alpha("FaceGlowLeft");
    release("FaceGlowLeft");
    EXPECT_FALSE(obj("PowderEffect").activeSelf());
    // Checked on each of the 90 frames (1.5 s), because a contact on the way home could show the
    // powder for a single frame.
    for (int i = 0; i < 90; ++i) {
        frames(1);
        EXPECT_FALSE(obj("PowderEffect").activeSelf()) << "frame " << i << " of the glide";
    }
    // Guards the test itself: had the brush missed the glow on its way home, the hidden powder
    // would prove nothing.
    EXPECT_GT(alpha("FaceGlowLeft"), rubbed) << "the glide home still touched the glow";
    press("FacePowderBrush");
    touch(true, screenOf("FaceGlowLeft"));
    frames(20);
    EXPECT_TRUE(obj("PowderEffect").activeSelf()) << "held again, the powder shows";
    release("FaceGlowLeft");
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(SpaFinaleTest, HeldPerfumeSpraysEverySecondAfterHalfASecondAndATapShowsTheTassel) {
    reachPowder();
    // Just above the 0.95 that opens the perfume, so one contact is enough.
    spa().FaceGlow[1]->get<SpriteRenderer>()->color.a = 0.96f;
    stay("FaceGlowRight");
    press("Perfume");
    double pressed = engine().time().time;
    EXPECT_FALSE(collider("FacePowderBrush"));
    EXPECT_FLOAT_EQ(alpha("FacePowderBrush"), 0.35f);
    EXPECT_FLOAT_EQ(alpha("FacePowderMirror"), 0.35f);
    std::vector<double> born;
    size_t last = 0;
    // By 2.6 s clouds have come at 0.5, 1.5 and 2.5 s. Each lasts 2.5 s, so none goes before 3.0 s
    // and a growing count marks each new one.
    while (engine().time().time - pressed < 2.6) {
        touch(true, screenOf("Perfume"));
        frames(1);
        std::vector<Object*> now = roots("PerfumeSpray");
        if (now.size() > last) born.push_back(engine().time().time - pressed);
        last = now.size();
    }
    release("Perfume");
    EXPECT_EQ(roots("PerfumeSpray").size(), 3u);
    ASSERT_EQ(born.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(born[static_cast<size_t>(i)], 0.5 + i, 1.5 * kFrame) << "spray " << i;
    EXPECT_EQ(audio_.count("spray"), 3);
    EXPECT_FALSE(sound().PerfumeSound->isPlaying()) << "stopped on release";
    EXPECT_TRUE(obj("CurtainTassel").activeSelf());
    EXPECT_TRUE(obj("CurtainTop").activeSelf());
    Object* nozzle = obj("Perfume").child(0);
    Object* first = roots("PerfumeSpray")[0];
    // A cloud takes its angle from the perfume's first child, so turning that child in the scene
    // turns the spray.
    EXPECT_EQ(first->localEulerAngles(), nozzle->localEulerAngles());

    // Each cloud lasts 2.5 s: the first (0.5 s) is gone by 3.05 s, the last (2.5 s) by 5.05 s.
    while (engine().time().time - pressed < 3.05) frames(1);
    EXPECT_EQ(roots("PerfumeSpray").size(), 2u);
    while (engine().time().time - pressed < 5.05) frames(1);
    EXPECT_EQ(roots("PerfumeSpray").size(), 0u);

    // A tap shorter than 0.5 s sprays nothing, yet shows the tassel again after it was hidden.
    obj("CurtainTassel").setActive(false);
    obj("CurtainTop").setActive(false);
    tap("Perfume");
    // Waits past the 0.5 s delay, so a spray left scheduled by the short tap would show up here.
    run(1);
    EXPECT_EQ(roots("PerfumeSpray").size(), 0u);
    EXPECT_EQ(audio_.count("spray"), 3);
    EXPECT_TRUE(obj("CurtainTassel").activeSelf());
    EXPECT_TRUE(obj("CurtainTop").activeSelf());
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(SpaFinaleTest, TheEndingRunsOnItsTimelineAndTheEndAnimationRepeatsAtFourPlaces) {
    reachTassel();
    run(0.3);
    Vec2 tassel = engine().input().worldToScreen(*engine().mainCamera(), obj("CurtainTassel").position() - Vec3{0, 0.8f, 0});
    touch(true, tassel);  // the middle of the hanging tassel
    frames(1);
    double t0 = engine().time().time;
    // Runs on to a time counted from `t0`, not from the last call, so the rounding of each wait
    // does not add up. The 1e-6 keeps a tiny error in the summed time from costing an extra frame.
    // A time already past runs no frame.
    auto at = [&](double t) {
        while (engine().time().time - t0 < t - 1e-6) frames(1);
    };
    EXPECT_TRUE(obj("CurtainTassel").get<Animator>()->getBool("Down"));
    EXPECT_TRUE(obj("CurtainClose").activeSelf());
    EXPECT_TRUE(obj("CurtainClose").get<Animator>()->enabled());
    EXPECT_FALSE(obj("CurtainOpen").activeSelf());
    touch(false, tassel);
    frames(1);

    // Each step of the ending is checked from both sides: nothing yet two frames before its time,
    // done one frame after.
    at(4 - 2 * kFrame);
    EXPECT_FALSE(obj("CurtainOpen").activeSelf());
    at(4 + kFrame);
    EXPECT_TRUE(obj("CurtainOpen").activeSelf());
    EXPECT_FALSE(obj("CurtainTassel").activeSelf());
    EXPECT_FALSE(obj("CurtainClose").activeSelf());
    // The tools go at the same moment as the closed curtain gives way to the open one, while the
    // curtain top stays until 6.5 s.
    for (const char* tool : {"NailCutter", "Perfume", "NailPolishIcon", "FacePowderBrush", "FacePowderMirror"}) {
        EXPECT_FALSE(obj(tool).activeSelf()) << tool;
    }
    EXPECT_TRUE(obj("CurtainTop").activeSelf());
    at(6.5 - 2 * kFrame);
    EXPECT_FALSE(obj("StylePanel").activeSelf());
    at(6.5 + kFrame);
    EXPECT_FALSE(obj("CurtainTop").activeSelf());
    EXPECT_TRUE(obj("StylePanel").activeSelf());
    EXPECT_TRUE(obj("StyleManager").activeSelf());
    EXPECT_EQ(obj("StylePanel/HatButton/Icon").get<SpriteRenderer>()->sprite.name, "hat1") << "item 0 before a touch";
    tap("StylePanel/HatButton");
    // A tap puts on the item the button shows and moves the button to the next: hat1 is worn, hat2
    // is offered.
    EXPECT_EQ(obj("StyleManager/HatHolder").get<SpriteRenderer>()->sprite.name, "hat1");
    EXPECT_EQ(obj("StylePanel/HatButton/Icon").get<SpriteRenderer>()->sprite.name, "hat2");
    // The end panel comes 5 s after the style panel, 6.5 + 5 = 11.5. The margins are a frame wider
    // here than for the earlier steps.
    at(11.5 - 3 * kFrame);
    EXPECT_FALSE(obj("GameOverPanel").activeSelf());
    at(11.5 + 2 * kFrame);
    EXPECT_TRUE(obj("GameOverPanel").activeSelf());

    // Taken just before Done is tapped, so that only its own advert and sound are counted.
    size_t adverts = ads_->calls().size();
    int lastSounds = audio_.count("last");
    tap("GameOverPanel/DoneButton");
    double done = engine().time().time;
    EXPECT_EQ(ads_->calls().size(), adverts + 1);
    EXPECT_TRUE(obj("LastPanel").activeSelf());
    EXPECT_FALSE(obj("GameOverPanel/DoneButton").activeSelf());
    EXPECT_FALSE(obj("StylePanel").activeSelf());
    EXPECT_TRUE(obj("StyleManager/HatHolder").activeInHierarchy()) << "the worn items stay";
    EXPECT_EQ(audio_.count("last"), lastSounds + 1);

    std::vector<double> made;
    std::set<std::pair<int, int>> places;
    ASSERT_EQ(roots("GameEndAnim").size(), 0u);
    std::set<uint64_t> known;  // by serial: a new clone may reuse a removed one's memory
    while (engine().time().time - done < 30) {
        frames(1);
        for (Object* o : roots("GameEndAnim")) {
            // insert() says whether the serial was new; a clone seen in an earlier frame is
            // skipped, so each one gives a single time and place.
            if (!known.insert(o->serial()).second) continue;
            made.push_back(engine().time().time - done);
            Vec3 p = o->position();
            EXPECT_FLOAT_EQ(p.z, 4.5f);
            // The cast drops any fraction, so places compare as whole numbers. The set ignores
            // order and repeats: all four places must turn up, and no fifth.
            places.insert({static_cast<int>(p.x), static_cast<int>(p.y)});
        }
        // Clones come 1.5 s apart, so two at a time at most means that each is gone within about 3
        // s.
        EXPECT_LE(roots("GameEndAnim").size(), 2u) << "each removes itself";
    }
    // The first comes at 0.2 s and then one every 1.5 s, so the twentieth is due at 0.2 + 19 x 1.5
    // = 28.7 s. Asking for 19 leaves room for times that slip by part of a frame.
    ASSERT_GE(made.size(), 19u);
    EXPECT_NEAR(made[0], 0.2, 1.5 * kFrame);
    for (size_t i = 1; i < made.size(); ++i) EXPECT_NEAR(made[i] - made[i - 1], 1.5, 1.5 * kFrame);
    EXPECT_EQ(places, (std::set<std::pair<int, int>>{{-1, -1}, {-1, 0}, {0, -1}, {0, 0}}));
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(SpaFinaleTest, BackReloadsTheSpaDuringDressUpAndGoesOneSceneBackOtherwise) {
    // The scene one step back is replaced by one with just a camera. It has to be on disk before
    // the second press of the back button loads it.
    std::ofstream(dir_ / "scenes" / "Sudhollow.json") << std::string(R"({ "objects": [ )") + kCamera + " ] }";
    // An active style panel is what makes the back button reload the spa; after the reload it is
    // hidden again, so the next press goes to the scene before.
    obj("StylePanel").setActive(true);
    tap("BackButton");
    frames(2);
    EXPECT_EQ(engine().scenes().currentName(), "Velvetnook");
    EXPECT_FALSE(obj("StylePanel").activeSelf()) << "the spa from its beginning";
    frames(1);
    tap("BackButton");
    frames(2);
    EXPECT_EQ(engine().scenes().currentName(), "Sudhollow");
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(SpaFinaleTest, LikeAndRestartGrowFivePercentAPressAndOpenTheirLinks) {
    obj("LastPanel").setActive(true);
    // The sizes before any press; the growth below is measured from them.
    Vec3 like = obj("LastPanel/FbLikeButton").localScale(), restart = obj("LastPanel/RestartButton").localScale();
    int buttonSounds = audio_.count("button");
    for (int i = 0; i < 3; ++i) {
        press("LastPanel/FbLikeButton");
        // A press shrinks the button to three quarters of the size it has grown to by then: the
        // third to 1.05 x 1.05 x 0.75, about 0.827 of the first size.
        EXPECT_NEAR(obj("LastPanel/FbLikeButton").localScale().x, like.x * std::pow(1.05f, i) * 0.75f, 1e-4);
        release("LastPanel/FbLikeButton");
    }
    // After three releases the growth is 1.05 cubed, 1.157625. It stays, unlike the shrinking.
    EXPECT_NEAR(obj("LastPanel/FbLikeButton").localScale().x, like.x * 1.157625f, 1e-4);
    // The three presses follow each other so quickly that even the first release is less than 0.5
    // s ago.
    EXPECT_TRUE(links_->requested().empty()) << "the social page opens 0.5 s after a release";
    run(0.55);
    // Each release opens the page once, so three presses give three equal links; they are not
    // merged into one.
    EXPECT_EQ(links_->requested(), std::vector<std::string>(3, settings_.socialPage));

    press("LastPanel/RestartButton");
    release("LastPanel/RestartButton");
    EXPECT_EQ(links_->requested().back(), "market://details?id=" + settings_.packageId) << "at once";
    EXPECT_NEAR(obj("LastPanel/RestartButton").localScale().x, restart.x * 1.05f, 1e-4);
    // Three presses of like and one of restart.
    EXPECT_EQ(audio_.count("button"), buttonSounds + 4);
    run(1);
    EXPECT_EQ(engine().scenes().currentName(), "Velvetnook") << "restart loads no scene";
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// A run that attached no snapshots gets the null ones: the capture is asked for once, after the
// flash, and nothing is saved, shared or logged.
TEST_F(SpaFinaleTest, ASnapshotInARunWithoutPicturesFlashesClicksAndAsksOnceForTheCapture) {
    tap("SnapButton");
    // Checked in the middle of the flash; the further 0.15 s brings it to about 0.26 s, when the
    // flash is over and the capture has been asked for.
    run(0.11);
    EXPECT_TRUE(obj("SnapTransparentBG").activeSelf());
    EXPECT_EQ(audio_.count("click"), 1);
    EXPECT_EQ(engine().nullService<SnapshotTaker>().asked(), 0) << "not before the flash is over";
    run(0.15);
    EXPECT_FALSE(obj("SnapTransparentBG").activeSelf());
    EXPECT_EQ(engine().nullService<SnapshotTaker>().asked(), 1);
    tap("ShareButton");
    run(0.5);
    // The share button asks for a capture of its own, the second in this run.
    EXPECT_EQ(engine().nullService<SnapshotTaker>().asked(), 2);
    EXPECT_TRUE(engine().nullService<Share>().asked().empty()) << "nothing saved, nothing to share";
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace sp::test

namespace sp::test {
namespace {

// Where every piece of the closing curtain is and how large: it changes while anything moves.
std::vector<float> curtainPose(Object& curtain) {
    std::vector<float> pose;
    // A std::function held by name, because the lambda calls itself for the children.
    std::function<void(Object&)> walk = [&](Object& o) {
        Vec3 p = o.localPosition(), s = o.localScale();
        // Five numbers an object, parent before children and children in their order, so two poses
        // of the same curtain can be compared number by number.
        pose.insert(pose.end(), {p.x, p.y, s.x, s.y, o.localEulerAngles().z});
        for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i));
    };
    walk(curtain);
    return pose;
}

TEST_F(SpaFinaleTest, TheClosingCurtainHasTheFanfareAndConfettiAndSomethingMovesUntilItOpens) {
    reachTassel();
    run(0.3);
    EXPECT_EQ(audio_.count("fanfare"), 0);
    // The tassel's message is sent directly, so this test does not depend on where the tassel
    // hangs.
    engine().broadcast(obj("KittyHandNFootManager"), "CurtainTasselMouseDown");
    frames(1);
    double t0 = engine().time().time;
    EXPECT_EQ(audio_.count("fanfare"), 1);
    EXPECT_EQ(roots("Confetti").size(), 1u);
    std::vector<float> before;
    // Fourteen samples, 0.2 s apart from 1.2 to 3.8 s, all taken before the curtain opens at 4 s.
    // Each must differ from the one before, so a stretch in which every piece rests for a whole
    // step fails.
    for (double t = 1.2; t < 3.95; t += 0.2) {
        while (engine().time().time - t0 < t) frames(1);
        std::vector<float> now = curtainPose(obj("CurtainClose"));
        if (!before.empty()) {
            EXPECT_NE(now, before) << "nothing moved on the closed curtain by " << t << " s";
        }
        before = now;
    }
    EXPECT_EQ(audio_.count("fanfare"), 1) << "once";

    while (!active("GameOverPanel")) frames(1);
    tap("GameOverPanel/DoneButton");
    frames(1);
    // A count of one also means that the confetti from the closing curtain has been removed by
    // now.
    EXPECT_EQ(roots("Confetti").size(), 1u) << "Done has confetti";
    EXPECT_EQ(audio_.count("fanfare"), 1) << "and its own jingle, no fanfare";
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(SpaFinaleTest, EachAccessoryPopsOnWithALittleBounceAndASparkleAndSettlesAtItsOwnSize) {
    reachTassel();
    engine().broadcast(obj("KittyHandNFootManager"), "CurtainTasselMouseDown");
    while (!active("StylePanel")) frames(1);
    run(1);  // the curtain's confetti is gone
    for (const char* kind : {"Hat", "Goggles", "Pendant"}) {
        SCOPED_TRACE(kind);
        Object& holder = obj(std::string("StyleManager/") + kind + "Holder");
        const Vec3 rest = holder.localScale();
        // Counted before the tap, since sparkles of the accessory before may still be there.
        int sparkles = static_cast<int>(roots("Sparkles").size());
        tap(std::string("StylePanel/") + kind + "Button");
        EXPECT_LT(holder.localScale().x, rest.x) << "it comes on small";
        ASSERT_EQ(static_cast<int>(roots("Sparkles").size()), sparkles + 1);
        EXPECT_NEAR(distance(roots("Sparkles").back()->position(), holder.position()), 0, 1e-4);
        float most = 0;
        // The bounce must peak within 12 frames, 0.2 s, at more than 5% over the resting size.
        for (int i = 0; i < 12; ++i) {
            frames(1);
            most = std::max(most, holder.localScale().x);
        }
        EXPECT_GT(most, rest.x * 1.05f) << "and swells past its size";
        tap(std::string("StylePanel/") + kind + "Button");  // the next item while it still pops
        run(1);
        // Compared exactly. The second tap came in the middle of the bounce, so taking the size at
        // that moment as the resting one would leave the item too large or too small.
        EXPECT_EQ(holder.localScale(), rest) << "given back exactly";
    }
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace sp::test

namespace sp::test {
namespace {

// The camera and share buttons shrink while pressed and spring back to their own size, however
// often they are pressed; their pictures still save.
TEST_F(SpaFinaleTest, TheCameraAndShareButtonsShrinkWhilePressedAndSpringBackToTheirOwnSize) {
    run(3);
    for (const char* button : {"SnapButton", "ShareButton"}) {
        SCOPED_TRACE(button);
        const Vec3 rest = obj(button).localScale();
        // Pressed four times, so that a button which came back slightly off its size would show
        // the error on a later round.
        for (int i = 0; i < 4; ++i) {
            press(button);
            EXPECT_NEAR(obj(button).localScale().x, rest.x * 0.75f, 1e-5);
            frames(3);
            EXPECT_NEAR(obj(button).localScale().x, rest.x * 0.75f, 1e-5) << "held";
            release(button);
            float most = 0;
            for (int f = 0; f < 8; ++f) {
                frames(1);
                // Keeps the largest size of the first 8 frames after the release, because the
                // spring is past the resting size only for a moment.
                most = std::max(most, obj(button).localScale().x);
            }
            EXPECT_GT(most, rest.x) << "a spring a little past its size";
            run(0.3);
            EXPECT_EQ(obj(button).localScale(), rest) << "its own size again";
        }
    }
    // Two buttons with four releases each.
    EXPECT_EQ(audio_.count("click"), 8) << "each release still takes its picture";
}

}  // namespace
}  // namespace sp::test
