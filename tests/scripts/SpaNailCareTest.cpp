// The spa's nail care through the real scene file: the start and the talk bubble, choosing a
// paw, the cutting timeline, the polish panel, the next-paw step, the end of nail care, and
// lists that are too short.
#include <functional>

#include "SpaFixture.h"

namespace sp::test {
namespace {

// Object names under "Paws/" in the scene. Tests loop over them to check the chosen paw and the
// paws that were not chosen alike.
constexpr const char* kPaws[] = {"LeftHand", "RightHand", "LeftLeg", "RightLeg"};

// Times are counted from start_, which openSpa sets one frame after the load, once the controller
// has started. The first bubble is due at 2.7 s and the next ones at 8.2 s and 13.7 s, and each is
// checked a few hundredths of a second around its moment. runTo only moves forward, so the times
// in the test must rise.
TEST_F(SpaTest, StartReadsTheCutterAndPawRestThenTheBubblesComeAt2_7sAndEvery5_5s) {
    Vec3 cutter = obj("NailCutter").position();
    EXPECT_FLOAT_EQ(spa().CutterInitialPos.x, cutter.x);
    EXPECT_FLOAT_EQ(spa().CutterInitialPos.y, cutter.y);
    EXPECT_FLOAT_EQ(spa().InitialHandScale.x, picture("LeftHand").localScale().x);
    EXPECT_TRUE(obj("CurtainTop").activeSelf());

    runTo(2.68);
    EXPECT_TRUE(bubbles().empty());
    EXPECT_FALSE(obj("CurtainTop").activeSelf());
    runTo(2.72);
    ASSERT_EQ(bubbles().size(), 1u);
    Object& first = *bubbles()[0];
    EXPECT_EQ(line(first, 0), "Click My");
    EXPECT_EQ(line(first, 1), "Lights");
    // Both words of one bubble share a single colour, and that colour must be an exact item of the
    // Colors list, not a blend.
    Rgba a = first.child(0)->get<TextLabel>()->color, b = first.child(1)->get<TextLabel>()->color;
    EXPECT_EQ(a, b);
    EXPECT_NE(std::find(spa().Colors.begin(), spa().Colors.end(), a), spa().Colors.end());
    EXPECT_NE(first.get<BubbleWaterTalkMoving>(), nullptr);

    // The first bubble comes at 2.7 s and lives 4 s, so it is still there at 6.68 s and gone by
    // 6.75 s.
    runTo(6.68);
    EXPECT_EQ(bubbles().size(), 1u);
    runTo(6.75);
    EXPECT_TRUE(bubbles().empty()) << "a bubble ends 4 s after it came, before it reaches the top buttons";
    // The second bubble comes at 2.7 + 5.5 = 8.2 s and ends at 12.2 s, so the one counted at 13.72
    // s is the third, not a leftover.
    runTo(8.22);
    EXPECT_EQ(bubbles().size(), 1u);
    runTo(13.72);
    EXPECT_EQ(bubbles().size(), 1u);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// One walk through a visit, checked at each moment of the talk schedule.
TEST_F(SpaTest, TalkLinesAndScheduleFollowTheVisit) {
    // One step of the visit: act moves the game on, then talk1 and talk2 are the words the
    // controller must hold, and scheduled tells whether its talk timer must be pending.
    struct Row {
        const char* moment;
        std::function<void()> act;
        const char* talk1;
        const char* talk2;
        bool scheduled;
    };
    // The rows share one scene and each starts from the state the row before it left, so their
    // order matters. The timer is pending from 2.5 s on, stops when the cutting takes over, starts
    // again with the polish icon, stops when the icon is touched and is back after the next-paw
    // step.
    const Row rows[] = {
        {"controller created", [] {}, "Click My", "Lights", false},
        {"2.5 s after the start", [&] { runTo(3.0); }, "Click My", "Lights", true},
        {"touch on the left hand", [&] { tap("Paws/LeftHand"); }, "Cut My", "Nails", true},
        {"cutting starts", [&] { dragCutterOnto("LeftHand"); }, "Cut My", "Nails", false},
        {"polish icon ready", [&] { waitForPolishIcon(); }, "Color My", "Lights", true},
        {"polish icon touched", [&] { tap("NailPolishIcon"); }, "Color My", "Lights", false},
        {"next-paw step ends", [&] { run(0.5); tap("NailPolishPanel/Bottle0"); waitForNextPaw(); }, "Tap my", "Nails", true},
        {"touch on the right leg", [&] { tap("Paws/RightLeg"); }, "Tap my", "Nails", true},
    };
    for (const Row& row : rows) {
        row.act();
        EXPECT_EQ(spa().Talk1, row.talk1) << row.moment;
        EXPECT_EQ(spa().Talk2, row.talk2) << row.moment;
        // A pending timer is asked for by its method name, so this checks that a bubble is still
        // to come without waiting for it.
        EXPECT_EQ(spa().isInvoking("InitiateTalk"), row.scheduled) << row.moment;
    }
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// Only the words of the floating bubble may change; its colour is read before the tap and must be
// the same after it. The right leg leaves the words alone, just as it leaves Talk1 and Talk2 in
// the schedule test.
TEST_F(SpaTest, ABubbleFloatingWhenAPawIsTouchedIsRewrittenExceptForTheRightLeg) {
    for (const char* name : {"RightLeg", "LeftLeg"}) {
        SCOPED_TRACE(name);
        openSpa();
        // 2.8 s lies just after the first bubble comes at 2.7 s and long before it ends at 6.7 s,
        // so exactly one is floating when the paw is touched.
        runTo(2.8);
        ASSERT_EQ(bubbles().size(), 1u);
        Rgba colour = bubbles()[0]->child(0)->get<TextLabel>()->color;
        tap(std::string("Paws/") + name);
        bool rewritten = std::string(name) != "RightLeg";
        EXPECT_EQ(line(*bubbles()[0], 0), rewritten ? "Cut My" : "Click My");
        EXPECT_EQ(line(*bubbles()[0], 1), rewritten ? "Nails" : "Lights");
        EXPECT_EQ(bubbles()[0]->child(0)->get<TextLabel>()->color, colour);
    }
}

TEST_F(SpaTest, ChoosingAPawHidesTheOthersBlocksTouchesAndTurnsTheHandIcon) {
    // The turn is read before any touch because a leg must leave the icon as the scene placed it.
    // The scene is loaded again for each case, so a hand's turn cannot carry over into a leg's.
    const float legTurn = obj("HandIcon").localEulerAngles().z;
    // handIconZ is in degrees; 335 is the same turn as -25, written as a positive angle.
    struct Case {
        const char* paw;
        float handIconZ;
    } cases[] = {{"LeftHand", 45}, {"RightHand", 335}, {"LeftLeg", legTurn}, {"RightLeg", legTurn}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paw);
        openSpa();
        tap(std::string("Paws/") + c.paw);
        EXPECT_TRUE(spa().StopTouchOnHand);
        EXPECT_EQ(spa().CurrentHand.tryGet(), &paw(c.paw));
        for (const char* other : kPaws) EXPECT_EQ(paw(other).activeSelf(), std::string(other) == c.paw) << other;
        EXPECT_FLOAT_EQ(alpha("NormalKitty"), 0.35f);
        EXPECT_FALSE(obj("EyeAnim").activeSelf());
        EXPECT_FALSE(obj("HandIconTap").activeSelf());
        EXPECT_TRUE(obj("HandIcon").activeSelf());
        EXPECT_NEAR(obj("HandIcon").localEulerAngles().z, c.handIconZ, 1e-3);
        EXPECT_FLOAT_EQ(alpha("NailCutter"), 1.0f);
        EXPECT_TRUE(collider("NailCutter"));
        EXPECT_TRUE(obj("NailCutter").get<ToolButton>()->Draggable);
        // The paw picture needs time to grow towards 0.75, so the check allows a distance of 0.1
        // over x and y together: 0.70 on both gives about 0.07 and passes, 0.67 on both gives
        // about 0.11 and fails.
        run(1.5);
        Vec3 s = picture(c.paw).localScale();
        EXPECT_LT(std::hypot(s.x - 0.75f, s.y - 0.75f), 0.1f);
        EXPECT_EQ(s.z, 0.0f);
        // The button sound stands as the witness of an accepted touch: if the count does not
        // change, the second tap on the paw was ignored.
        int buttons = audio_.count("button");
        tap(std::string("Paws/") + c.paw);  // blocked until the next-paw step ends
        EXPECT_EQ(audio_.count("button"), buttons);
    }
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(SpaTest, CuttingSnipsEachNailOnceAndGlidesHomeOnTheHandsTimeline) {
    // Seconds after the cutter's contact with the paw: when the first nail is snipped, and when
    // the cutter leaves for its place. The right hand runs 0.2 s later than the other two on both.
    struct Case {
        const char* paw;
        double firstCut, home;
    } cases[] = {{"LeftHand", 0.25, 3.0}, {"RightHand", 0.45, 3.2}, {"RightLeg", 0.25, 3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paw);
        openSpa();
        // The nail sizes are kept before the paw is touched, as every later check compares against
        // them. They are local scales, so the growing of the paw picture around the nails does not
        // change them.
        Vec3 before[3];
        for (int n = 0; n < 3; ++n) before[n] = nail(c.paw, n).localScale();
        tap(std::string("Paws/") + c.paw);
        dragCutterOnto(c.paw);
        EXPECT_FALSE(collider("Paws/" + std::string(c.paw)));
        // contact_ is noted inside dragCutterOnto, before the finger is released. Timing from here
        // instead of from the current moment keeps the frames of the release out of the schedule.
        double t0 = contact_;
        // Counts how many nails are now smaller than before, not how many snips were made: a nail
        // cut twice still counts as one. The exact size check at the end of the case covers that.
        auto cuts = [&] {
            int k = 0;
            for (int n = 0; n < 3; ++n) k += nail(c.paw, n).localScale().x < before[n].x ? 1 : 0;
            return k;
        };
        // For the left hand this looks at 0.22 s, when no nail may be cut, and at 0.28 s, when
        // exactly one must be.
        runTo(t0 + c.firstCut - 0.03);
        EXPECT_EQ(cuts(), 0);
        runTo(t0 + c.firstCut + 0.03);
        EXPECT_EQ(cuts(), 1);
        // The flag belongs to the right hand's first nail: it must be on just after that snip and
        // off again before the cutter goes home.
        if (std::string(c.paw) == "RightHand") {
            EXPECT_TRUE(spa().ManipulateRightHand1stNail);
        }
        runTo(t0 + c.home - 0.03);
        EXPECT_EQ(cuts(), 3);
        EXPECT_FALSE(spa().ManipulateRightHand1stNail);
        // The place at the last nail, taken just before the cutter leaves, so that a different
        // place 0.08 s later proves the glide has begun.
        Vec3 atNail = obj("NailCutter").localPosition();
        runTo(t0 + c.home + 0.05);
        EXPECT_FALSE(obj("HandIcon").activeSelf());
        EXPECT_NE(obj("NailCutter").localPosition(), atNail);  // gliding
        waitForPolishIcon();
        Vec3 p = obj("NailCutter").localPosition();
        // The glide is accepted within 0.1 unit of the resting place, as it need not land exactly
        // on it when the polish icon becomes touchable.
        EXPECT_LT(std::hypot(p.x - spa().CutterInitialPos.x, p.y - spa().CutterInitialPos.y), 0.1f);
        EXPECT_FLOAT_EQ(alpha("NailCutter"), 0.45f);
        EXPECT_FALSE(collider("NailCutter"));
        EXPECT_FLOAT_EQ(alpha("NailPolishIcon"), 1.0f);
        // One snip leaves 0.75 of the width; a second one on the same nail would leave 0.5625 and
        // fail here.
        for (int n = 0; n < 3; ++n) EXPECT_FLOAT_EQ(nail(c.paw, n).localScale().x, before[n].x * 0.75f) << n;
    }
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(SpaTest, TouchingTheCutterWhileItCutsHidesTheHintAndDoesNotMoveIt) {
    tap("Paws/LeftLeg");
    dragCutterOnto("LeftLeg");
    run(0.4);
    // The position must be equal after five more frames, so this moment has to fall while the
    // cutter rests at a nail, not while it travels between two.
    Vec3 at = obj("NailCutter").localPosition();
    press("NailCutter");
    // The finger moves far off to a corner of the screen; a cutter that still followed it would
    // show a clear change of place.
    touch(true, {10, 10});
    frames(5);
    EXPECT_EQ(obj("NailCutter").localPosition(), at);
    EXPECT_FALSE(obj("HandIcon").activeSelf());
    release("NailCutter");
}

TEST_F(SpaTest, ThePanelOpensFadesTheCutterAndABottlePaintsWithItsColour) {
    tap("Paws/LeftHand");
    dragCutterOnto("LeftHand");
    waitForPolishIcon();
    run(0.5);
    EXPECT_FALSE(bubbles().empty());  // "Color My" came 0.2 s after the icon was readied
    EXPECT_EQ(line(*bubbles()[0], 0), "Color My");
    // Earlier touches have already played the button sound, so the checks below count from here:
    // two taps on the icon and one on the bottle make three more.
    int buttons = audio_.count("button");
    tap("NailPolishIcon");
    EXPECT_TRUE(obj("NailPolishPanel").activeSelf());
    EXPECT_FALSE(exitFlag());
    EXPECT_FLOAT_EQ(alpha("NailCutter"), 0.35f);
    EXPECT_FALSE(spa().isInvoking("InitiateTalk"));
    tap("NailPolishIcon");  // again while open: the same steps, the sound again
    EXPECT_EQ(audio_.count("button"), buttons + 2);
    run(0.5);

    // Bottle 3 listed first too: the colour at its first index is used.
    spa().NailPolishObjects[0] = &obj("NailPolishPanel/Bottle3");
    tap("NailPolishPanel/Bottle3");
    EXPECT_TRUE(exitFlag());
    EXPECT_FALSE(collider("NailPolishIcon"));
    for (int n = 0; n < 3; ++n) {
        auto* sr = nail("LeftHand", n).get<SpriteRenderer>();
        EXPECT_EQ(sr->sprite.name, "nail_paint");
        EXPECT_EQ(sr->color, spa().NailPolishColors[0]);
    }
    EXPECT_EQ(audio_.count("button"), buttons + 3);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// The leaving panel takes its bottles out from under the finger at once: a quick second tap
// (a child's double tap) finds nothing there and starts no second next-paw step.
TEST_F(SpaTest, ADoubleTapOnABottleOrTheCloseButtonCountsOnce) {
    for (const char* target : {"NailPolishPanel/Bottle2", "NailPolishPanel/CloseButton"}) {
        SCOPED_TRACE(target);
        // A fresh scene for each target, or the stars left by the first one would be counted with
        // the second's.
        openSpa();
        tap("Paws/RightHand");
        dragCutterOnto("RightHand");
        waitForPolishIcon();
        openPanel();
        // The point is worked out once, while the panel is still in place. Asking again for the
        // second tap would follow the leaving panel instead of repeating the touch where the
        // finger was.
        Vec2 at = screenOf(target);
        // Raw touches, one frame down and one frame up, put the second tap only two frames after
        // the first.
        for (int i = 0; i < 2; ++i) {
            touch(true, at);
            frames(1);
            touch(false, at);
            frames(1);
        }
        // The last sparkle comes 1.05 s after the touch, so by 1.2 s one step has made its three
        // stars; a second step started by the second tap would have added its own.
        run(1.2);
        EXPECT_EQ(rootsCalled("Star").size(), 3u);  // one next-paw step's sparkles, not two
    }
}

TEST_F(SpaTest, TheNextPawStepSparklesShrinksAndPointsAtTheFirstPawNotYetChosen) {
    tap("Paws/RightLeg");
    dragCutterOnto("RightLeg");
    waitForPolishIcon();
    openPanel();
    // Press and release are separate so that the time can be noted at the touch itself; the
    // sparkle times are counted from the press, not from the release.
    press("NailPolishPanel/Bottle1");
    double t0 = sinceStart();  // the frame of the touch
    release("NailPolishPanel/Bottle1");
    // One sparkle for each nail, 0.25 s apart, each bracketed by 0.03 s before and after.
    const double sparkles[] = {0.55, 0.8, 1.05};
    for (size_t i = 0; i < 3; ++i) {
        runTo(t0 + sparkles[i] - 0.03);
        EXPECT_EQ(rootsCalled("Star").size(), i) << i;
        runTo(t0 + sparkles[i] + 0.03);
        ASSERT_EQ(rootsCalled("Star").size(), i + 1) << i;
    }
    // The roots are collected in world order, so the last star is taken as the newest and belongs
    // to the third nail. It sits slightly right of the nail's position and 0.1 below it.
    Vec3 star = rootsCalled("Star").back()->position(), tip = nail("RightLeg", 2).position();
    EXPECT_NEAR(star.x, tip.x + 0.03f, 1e-4);
    EXPECT_NEAR(star.y, tip.y - 0.1f, 1e-4);
    // Taken at about 1.08 s, after the last sparkle. The size must hold until 1.28 s and be
    // smaller by 1.35 s, which pins the start of the shrinking between the two.
    Vec3 grown = picture("RightLeg").localScale();
    runTo(t0 + 1.28);
    EXPECT_EQ(picture("RightLeg").localScale(), grown);
    runTo(t0 + 1.35);
    EXPECT_LT(picture("RightLeg").localScale().x, grown.x);
    waitForNextPaw();
    for (const char* p : kPaws) EXPECT_TRUE(paw(p).activeSelf()) << p;
    EXPECT_FLOAT_EQ(alpha("NormalKitty"), 1.0f);
    EXPECT_TRUE(obj("EyeAnim").activeSelf());
    EXPECT_FLOAT_EQ(alpha("NailPolishIcon"), 0.35f);
    EXPECT_TRUE(collider("Paws/RightLeg"));
    EXPECT_TRUE(sound().CanPlayMeow);
    EXPECT_TRUE(obj("HandIconTap").activeSelf());
    // Only the right leg has been cared for, so the first paw in the list still waiting is at
    // index 0.
    EXPECT_EQ(obj("HandIconTap").localPosition(), spa().HandTapPos[0]);  // the left hand
    Vec3 s = picture("RightLeg").localScale();
    EXPECT_LT(std::hypot(s.x - spa().InitialHandScale.x, s.y - spa().InitialHandScale.y), 0.01f);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(SpaTest, ClosingWithoutPaintingMovesOnAndAFinishedPawCanBePaintedAgain) {
    paint("LeftLeg", -1);
    // Closing runs the same step as painting, so its three stars must be out just after 1.05 s.
    run(1.1);
    EXPECT_EQ(rootsCalled("Star").size(), 3u);
    waitForNextPaw();
    EXPECT_EQ(nail("LeftLeg", 0).get<SpriteRenderer>()->sprite.name, "nail_long");
    EXPECT_TRUE(exitFlag());
    EXPECT_EQ(obj("HandIconTap").localPosition(), spa().HandTapPos[0]);

    // Chosen again: straight to the polish icon, the cutter stays faded and nothing is cut again.
    Vec3 cutScale = nail("LeftLeg", 1).localScale();
    tap("Paws/LeftLeg");
    EXPECT_FALSE(obj("HandIcon").activeSelf());
    EXPECT_FALSE(collider("NailCutter"));
    EXPECT_TRUE(collider("NailPolishIcon"));
    EXPECT_EQ(spa().Talk1, "Color My");
    EXPECT_TRUE(bubbles().empty());
    openPanel();
    tap("NailPolishPanel/Bottle4");
    waitForNextPaw();
    EXPECT_EQ(nail("LeftLeg", 1).localScale(), cutScale);
    EXPECT_EQ(nail("LeftLeg", 1).get<SpriteRenderer>()->color, spa().NailPolishColors[4]);
    EXPECT_EQ(spa().Talk1, "Tap my");
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// The paws are done out of list order and end with the right hand, so the end of nail care has to
// depend on all four being done and not on which one comes last.
TEST_F(SpaTest, AfterTheFourthPawThePowderStageIsAnnouncedAndNeverTapMyNails) {
    carePaw("RightLeg", 0);
    carePaw("LeftHand", 1);
    carePaw("LeftLeg", 2);
    carePaw("RightHand", 3);
    EXPECT_EQ(spa().Talk1, "Brush my");
    EXPECT_EQ(spa().Talk2, "Mouth");
    EXPECT_FALSE(obj("HandIconTap").activeSelf());
    for (const char* p : kPaws) EXPECT_FALSE(collider(std::string("Paws/") + p)) << p;
    // Older bubbles may still be floating, so the new one is found as one more than before. None
    // of them, old or new, may say "Tap my".
    size_t before = bubbles().size();
    run(0.3);
    ASSERT_EQ(bubbles().size(), before + 1);
    for (Object* b : bubbles()) EXPECT_NE(line(*b, 0), "Tap my");
    EXPECT_EQ(line(*bubbles().back(), 0), "Brush my");
    EXPECT_EQ(line(*bubbles().back(), 1), "Mouth");
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// Each list cut short: one error naming the field (or the missing nail), and the game goes on.
TEST_F(SpaTest, AnIndexOutsideAListLogsOneErrorAndCrashesNothing) {
    // spoil shortens a list or removes a nail in the running scene, play makes the moves that
    // reach the gap, and expected is a piece of the error text. Each play must hit its gap once:
    // without colours, run(3) passes the bubble at 2.7 s but not the one at 8.2 s.
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::function<void()> play;
        const char* expected;
    } cases[] = {
        {"bottle not listed", [&] { spa().NailPolishObjects.pop_back(); },
         [&] { paint("LeftHand", 5); }, "NailPolishObjects does not list"},
        {"too few colours", [&] { spa().NailPolishColors.resize(2); },
         [&] { paint("LeftHand", 4); }, "NailPolishColors has no item 4"},
        {"too few cutter places", [&] { spa().CutterLeftLegPos.resize(1); },
         [&] { tap("Paws/LeftLeg"); dragCutterOnto("LeftLeg"); run(3); }, "CutterLeftLegPos has no item 1"},
        {"a paw with two nails", [&] { engine().world().destroy(nail("RightHand", 2)); },
         [&] { tap("Paws/RightHand"); dragCutterOnto("RightHand"); run(3); }, "has no child 2 (nail)"},
        {"three tap places", [&] { spa().HandTapPos.resize(3); },
         [&] {
             // After the first and second paw the hint goes to items 1 and 2, which are still
             // there. After the third, only the right leg is left and item 3 is the one cut off.
             for (const char* p : {"LeftHand", "RightHand", "LeftLeg"}) carePaw(p, 0);
         },
         "HandTapPos has no item 3"},
        {"no colours", [&] { spa().Colors.clear(); }, [&] { run(3); }, "Colors has no item 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading the scene again gives each case a new controller with full lists, so one case's
        // damage does not reach the next.
        openSpa();
        frames(1);
        // Cleared after the scene has started, so that only errors from the spoiled content are
        // counted.
        errors_.clear();
        c.spoil();
        frames(1);
        c.play();
        // The message is built only when the check fails, and then the count is zero or at least
        // two, so errors_[1] exists whenever it is read.
        ASSERT_EQ(errors_.size(), 1u) << (errors_.empty() ? "" : errors_[1]);
        EXPECT_NE(errors_[0].find(c.expected), std::string::npos) << errors_[0];
        EXPECT_NE(errors_[0].find("KittyHandNFootManager"), std::string::npos) << errors_[0];
    }
}

// A bottle the lists do not cover is faulty content: after its one error the visit goes on as
// after the close button (the nails as they were, the paws back, the next paw can be chosen).
TEST_F(SpaTest, ABottleTheListsDoNotCoverLeavesTheNailsAsTheyWereAndTheVisitGoesOn) {
    // Two ways for a bottle to be uncovered: bottle 5 falls off the end of the object list, or
    // bottle 4 is listed while only colours 0 and 1 remain.
    for (bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "listed without a colour" : "not listed");
        openSpa();
        frames(1);
        errors_.clear();
        if (listed) {
            spa().NailPolishColors.resize(2);
        } else {
            spa().NailPolishObjects.pop_back();
        }
        Rgba before = nail("LeftHand", 0).get<SpriteRenderer>()->color;
        paint("LeftHand", listed ? 4 : 5);
        ASSERT_EQ(errors_.size(), 1u);
        waitForNextPaw();
        EXPECT_EQ(nail("LeftHand", 0).get<SpriteRenderer>()->color, before);
        for (const char* p : kPaws) EXPECT_TRUE(obj(std::string("Paws/") + p).activeSelf()) << p;
        EXPECT_TRUE(obj("HandIconTap").activeSelf());
        // Bottle 0 is still covered by both shortened lists, so a second paw can be painted in
        // full and the error count must stay at one.
        carePaw("RightHand", 0);
        EXPECT_TRUE(spa().RightHandPolishModeOnly);
        EXPECT_EQ(errors_.size(), 1u);
    }
}

}  // namespace
}  // namespace sp::test

namespace sp::test {
namespace {

// The world rectangle a collider covers (its object's rotation aside: only the hints turn).
RectF touchArea(const Object& o) {
    // The circle is tried first, then the box. An object with neither keeps a zero half size and
    // gives an empty rectangle at its own origin.
    Affine2 m = o.localToWorld();
    Vec2 half{0, 0}, offset{0, 0};
    if (auto* circle = o.get<CircleCollider2D>()) {
        half = {circle->radius, circle->radius};
        offset = circle->offset;
    } else if (auto* box = o.get<BoxCollider2D>()) {
        Vec2 size = box->size;
        // A negative size means the box takes its size from the sprite's picture; without a sprite
        // renderer a 1 by 1 square is used.
        if (size.x < 0 || size.y < 0) {
            auto* sr = o.get<SpriteRenderer>();
            RectF r = sr ? sr->sprite.localRect() : RectF{-0.5f, -0.5f, 1, 1};
            size = {r.width, r.height};
        }
        half = {size.x / 2, size.y / 2};
        offset = box->offset;
    }
    // Two opposite corners are carried into the world. A negative scale swaps them, hence the
    // minimum and the absolute difference: a half width of 1 scaled by -2 at x 3 gives corners 5
    // and 1, so the rectangle starts at 1 and is 4 wide.
    Vec3 lo = m.apply({offset.x - half.x, offset.y - half.y, 0}), hi = m.apply({offset.x + half.x, offset.y + half.y, 0});
    return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
}

// A screen's size in pixels; only its shape, width over height, matters to the check.
struct Screen {
    int w, h;
};
constexpr Screen kScreens[] = {{1536, 2048}, {768, 1024}, {1080, 1920}, {1080, 2400}, {1080, 2520}};

}  // namespace

// From 4:3 tablets to 21:9 phones (the view is always 10 units high): every tool, paw, bottle
// and button the child touches is wholly on screen, and the background reaches every edge.
TEST_F(SpaTest, EverythingToTouchFitsEveryScreenShapeAndTheBackgroundFillsIt) {
    // No window is resized: the visible half width is worked out for each shape and the world
    // rectangles are compared with it, so one running scene serves for all the screens.
    auto fits = [&](const char* moment) {
        for (const Screen& s : kScreens) {
            // The half height is 5 units, so 1536x2048 shows 3.75 units to each side and 1080x2520
            // only about 2.14.
            float halfW = 5.0f * static_cast<float>(s.w) / static_cast<float>(s.h);
            std::vector<Object*> touchable;
            engine().world().forEachObject([&](Object& x) {
                // Inactive objects are passed over, so the bottles count only while the panel is
                // open. That is why the check runs a second time with it open.
                if (x.get<ToolButton>() && x.activeInHierarchy()) touchable.push_back(&x);
            });
            for (Object* o : touchable) {
                RectF r = touchArea(*o);
                EXPECT_TRUE(r.x >= -halfW && r.x + r.width <= halfW && r.y >= -5 && r.y + r.height <= 5)
                    << moment << ": " << o->path() << " at " << s.w << "x" << s.h << " spans x " << r.x << ".."
                    << r.x + r.width << ", y " << r.y << ".." << r.y + r.height;
            }
            Object& bg = obj("Background");
            RectF local = bg.get<SpriteRenderer>()->sprite.localRect();
            Vec3 lo = bg.localToWorld().apply({local.x, local.y, 0});
            Vec3 hi = bg.localToWorld().apply({local.x + local.width, local.y + local.height, 0});
            EXPECT_TRUE(lo.x <= -halfW && hi.x >= halfW && lo.y <= -5 && hi.y >= 5) << s.w << "x" << s.h;
        }
    };
    // By 3 s the curtain has been switched off and the child could begin to play.
    run(3);
    fits("at the start");
    tap("Paws/LeftLeg");
    dragCutterOnto("LeftLeg");
    waitForPolishIcon();
    openPanel();
    fits("with the polish panel open");
}

}  // namespace sp::test

namespace sp::test {
namespace {

// A picture's rectangle in the world (an object at the scene's root, not turned).
RectF worldRect(const Object& o, RectF local) {
    // The local scale is used as the world scale, which holds only for an object without a parent.
    Vec3 p = o.position(), s = o.localScale();
    return {p.x + local.x * s.x, p.y + local.y * s.y, local.width * s.x, local.height * s.y};
}
bool overlap(RectF a, RectF b) {
    // The comparisons are strict, so rectangles that merely share an edge do not overlap.
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// Every talk bubble drifts up as fast as its drift can draw (the steepest gravity scale), and its
// words (the open area of its picture) never reach under the share or the camera button before
// the bubble ends.
TEST_F(SpaTest, TalkBubblesRiseButTheirWordsNeverSlideUnderTheTopButtons) {
    // Negative gravity pulls the body upwards, so this value makes it rise.
    const float kFastest = -0.0225f;
    // Pixels over 192 give world units, measured from the picture's pivot: the words span about
    // -1.04 to 1.04 across and -0.31 to 0.57 up.
    const RectF words{-200.0f / 192, -60.0f / 192, 400.0f / 192, 170.0f / 192};  // of talk_bubble, 500x300 px
    std::vector<RectF> buttons;
    for (const char* b : {"ShareButton", "SnapButton"}) buttons.push_back(worldRect(obj(b), obj(b).get<SpriteRenderer>()->sprite.localRect()));
    // Bubbles are told apart by serial number, as a new object could take the memory address of
    // one that has ended.
    std::set<uint64_t> seen;
    float highest = -10;
    int ended = 0;
    std::set<uint64_t> alive;
    // Untouched, the spa sends bubbles at 2.7 s and every 5.5 s after, the seventh at 35.7 s. It
    // ends at 39.7 s, so 40 s is enough for all seven to come and go.
    while (sinceStart() < 40) {
        frames(1);
        std::set<uint64_t> now;
        for (Object* bubble : bubbles()) {
            now.insert(bubble->serial());
            // The insertion succeeds only the first time a serial is seen, so the gravity is set
            // once, in the first frame the bubble is found, and its motion is then left to the
            // physics.
            if (auto* body = bubble->get<Rigidbody2D>(); body && seen.insert(bubble->serial()).second) body->gravityScale = kFastest;
            RectF area = worldRect(*bubble, words);
            highest = std::max(highest, bubble->position().y);
            for (const RectF& b : buttons)
                ASSERT_FALSE(overlap(area, b)) << "a bubble's words under a top button at " << sinceStart() << " s, y " << bubble->position().y;
        }
        // A serial present in the last frame but missing from this one is a bubble that has ended.
        for (uint64_t s : alive) ended += now.count(s) ? 0 : 1;
        alive = now;
    }
    EXPECT_GE(ended, 5) << "bubbles come and go";
    // Guards against passing for the wrong reason: bubbles that stayed where they began would
    // never get near the buttons either.
    EXPECT_GT(highest, obj("TalkPosition").position().y + 1) << "they still drift up";
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace sp::test
