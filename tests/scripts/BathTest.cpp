// The bath through the real scene file: the stages and the tools' look, the spot rule, the stage
// counters, the spawners, the layers and the mask, the curtain and the back button. The home
// scene is loaded first, as in the game, so the sound manager it brings is there.
#include "HomeTestFixture.h"
#include "bath/BathManager.h"
#include "bath/GameManager.h"
#include "bath/MaskCamera.h"
#include "common/BubbleWaterTalkMoving.h"
#include "core/Animator.h"
#include "physics/Physics2D.h"

namespace sp::test {
namespace {

// The tests play the bath by setting a touch, running frames and then reading the scene's objects,
// the BathManager's counter and the recorded ad calls. The tools unlock in the order soap, shower,
// towel, dryer, so a test of a later tool first plays the earlier ones through the helpers. The
// engine's single touch is shared state: it stays down between calls until letGo lifts it. This
// prefix leads to the tools in the scene.
constexpr const char* kTools = "BathCleaningToolsParent/";

class BathTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        loadRealBath();
    }
    Object& tool(const std::string& name) { return obj(kTools + name); }
    BathManager& bath() { return *obj("BathManager").get<BathManager>(); }
    // Both signs must agree: the collider takes touches and the picture is fully opaque. A locked
    // tool has its collider off and an alpha of 0.45.
    bool usable(const std::string& name) {
        Object& t = tool(name);
        return t.get<BoxCollider2D>()->enabled() && t.get<SpriteRenderer>()->color.a == 1.0f;
    }
    float alphaOf(const std::string& name) { return tool(name).get<SpriteRenderer>()->color.a; }
    // Presses the tool and holds the finger at a world point for `n` frames.
    void holdAt(const std::string& name, Vec2 world, int n) {
        // The press gets a frame of its own on the tool, so that the tool is picked up before the
        // finger jumps away. That frame comes on top of `n`, and the finger is still down on
        // return.
        touch(true, screenOf(kTools + name));
        frames(1);
        touch(true, engine().input().worldToScreen(*engine().mainCamera(), {world.x, world.y, 0}));
        frames(n);
    }
    void letGo(int n = 1) {
        // Lifting the finger only changes the input; the tools notice it in the frames that
        // follow.
        engine().input().setTouch({false, 0, 0});
        frames(n);
    }
    // Rubs every spot away with the soap, then lets go.
    void washAllSpots() {
        touch(true, screenOf(kTools + std::string("Soap")));
        frames(1);
        // The first spot is looked up anew each time, because spots leave the parent as they are
        // rubbed away. One that survives its 12 frames is rubbed again.
        while (obj("BubbleOnKitty").childCount() > 0) {
            Object* spot = obj("BubbleOnKitty").child(0);
            touch(true, screenOf(spot->path()));
            frames(12);
        }
        letGo(30);
    }
    Vec2 kitten() { return {obj("KittyWater").position().x, obj("KittyWater").position().y}; }
    int countAds(const std::string& call) {
        return static_cast<int>(std::count(ads_->calls().begin(), ads_->calls().end(), call));
    }
};

}  // namespace

TEST_F(BathTest, AfterTheEntryOnlyTheSoapCanBeUsed) {
    EXPECT_TRUE(usable("Soap"));
    for (const char* t : {"Shower", "Towel", "Dryer"}) {
        // Checked apart from the alpha, since usable() is already false when just one of the two
        // is wrong.
        EXPECT_FALSE(tool(t).get<BoxCollider2D>()->enabled()) << t;
        EXPECT_FLOAT_EQ(alphaOf(t), 0.45f) << t;
    }
    EXPECT_FALSE(obj("BathCleaningToolsParent").get<Animator>()->enabled());
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(BathTest, TheLastSpotTurnsIntoABubbleAndUnlocksTheShowerInTheSameFrame) {
    Object& spots = obj("BubbleOnKitty");
    // The test removes the other spots itself instead of soaping them. The frame after each
    // removal lets it take effect before the children are counted again.
    while (spots.childCount() > 1) {
        engine().world().destroy(*spots.child(spots.childCount() - 1));
        frames(1);
    }
    // The handle gives null once the spot is destroyed, where a reference would dangle. The
    // position is copied now for the same reason.
    ObjectHandle last = spots.child(0)->handle();
    Vec3 at = last.get()->position();
    touch(true, screenOf(kTools + std::string("Soap")));
    frames(1);
    touch(true, screenOf(last.get()->path()));
    int frame = 0;
    // Goes one frame at a time to stop in the very frame that unlocks the shower; 30 frames is the
    // limit.
    for (; frame < 30 && !usable("Shower"); ++frame) frames(1);
    ASSERT_TRUE(usable("Shower"));
    EXPECT_EQ(last.get(), nullptr) << "the spot went at the end of the frame that unlocked the shower";
    EXPECT_EQ(countAds("showBanner"), 1);
    bool replaced = false;
    // A bubble that replaces a spot lacks the drifting component and stays put, so its position
    // can be compared exactly. The soap's own drifting bubbles are passed over.
    for (Object* b : tagged("Bubble")) replaced = replaced || (b->position() == at && !b->get<BubbleWaterTalkMoving>());
    EXPECT_TRUE(replaced) << "a bubble where the last spot was";
}

TEST_F(BathTest, AnyOtherContactWhileOneSpotIsLeftUnlocksTheShowerEarly) {
    Object& spots = obj("BubbleOnKitty");
    while (spots.childCount() > 1) {
        engine().world().destroy(*spots.child(spots.childCount() - 1));
        frames(1);
    }
    // The handler is called directly with an object that is no spot, so no physics contact has to
    // be arranged.
    bath().SoapCollisionEnter(&obj("Background"));
    EXPECT_TRUE(usable("Shower"));
    EXPECT_EQ(spots.childCount(), 1u) << "the last spot stays until touched";
}

TEST_F(BathTest, ASecondOfSoapingSpraysFourOrFiveDriftingBubbles) {
    // Bubbles already in the scene are left out by counting the difference.
    size_t before = tagged("Bubble").size();
    holdAt("Soap", {2.4f, 4.0f}, 60);  // away from the spots
    size_t made = tagged("Bubble").size() - before;
    EXPECT_GE(made, 4u);
    EXPECT_LE(made, 5u);
    for (Object* b : tagged("Bubble")) EXPECT_NE(b->get<BubbleWaterTalkMoving>(), nullptr);
}

TEST_F(BathTest, TheShowerSwitchesLayersClearsTheMaskAndRunsItsCount) {
    washAllSpots();
    ObjectHandle replaced;
    // Washing leaves drifting bubbles and those that replaced spots. One of the latter is kept by
    // handle, to see later that the shower removes it.
    for (Object* b : tagged("Bubble")) {
        if (!b->get<BubbleWaterTalkMoving>()) replaced = b->handle();
    }
    ASSERT_NE(replaced.get(), nullptr);
    float count = bath().CountTimer;
    EXPECT_FLOAT_EQ(count, 6 * 60.0f) << "the scene's seconds as frames";
    holdAt("Shower", kitten(), 10);
    EXPECT_FALSE(obj("MaskKittyMud").activeSelf());
    EXPECT_TRUE(obj("MaskKittyBubble").activeSelf());
    EXPECT_TRUE(obj("KittyClean").activeSelf());
    EXPECT_FALSE(obj("KittyBubble").activeSelf());
    EXPECT_FLOAT_EQ(MaskCamera::instance->OffsetX, 4);
    EXPECT_FALSE(usable("Soap"));
    EXPECT_EQ(replaced.get(), nullptr) << "the bubbles that replaced spots are gone";
    // holdAt ran 11 frames, but the press itself takes nothing off: 360 becomes 350.
    EXPECT_FLOAT_EQ(bath().CountTimer, count - 10);  // drag frames, moving or not
    EXPECT_NEAR(obj("KittyWater/BigWaterDrop").get<SpriteRenderer>()->color.a, 0.5f, 1e-5);
    EXPECT_FALSE(tool("Shower").get<Rigidbody2D>()->isKinematic);
    EXPECT_TRUE(obj(kTools + std::string("Shower/ShowerEffects")).activeSelf());
    letGo();
    EXPECT_FALSE(obj(kTools + std::string("Shower/ShowerEffects")).activeSelf());
    EXPECT_FALSE(usable("Towel"));
    // No more than 350 are left after the first hold, so 360 further frames finish the count.
    // Letting go in between does not start it again.
    holdAt("Shower", kitten(), 360);
    EXPECT_TRUE(usable("Towel"));
    EXPECT_TRUE(usable("Shower")) << "both usable until the towel is first touched";
}

TEST_F(BathTest, TheShowerStaysInItsBoxWhereverTheFingerTakesIt) {
    washAllSpots();
    struct Case {
        Vec2 screen;  // a screen corner, beyond the box in both directions
        Vec2 corner;  // where the shower stays, in its parent's units
    };
    const float w = static_cast<float>(engine().input().screenWidth());
    const float h = static_cast<float>(engine().input().screenHeight());
    // Together the corners touch all four limits of the box: x from -0.5 to 1.5 and y from -1.2 to
    // 2.5.
    const Case cases[] = {{{w, 0}, {1.5f, 2.5f}}, {{0, h}, {-0.5f, -1.2f}}, {{w, h}, {1.5f, -1.2f}}};
    Object& parent = obj("BathCleaningToolsParent");
    touch(true, screenOf(kTools + std::string("Shower")));
    frames(1);
    for (const Case& c : cases) {  // one touch: the shower follows the finger off itself
        Vec3 world = engine().input().screenToWorld(*engine().mainCamera(), {c.screen.x, c.screen.y, 0});
        // The limits are in the parent's units, so the finger is brought into them before it is
        // compared.
        Vec3 finger = parent.localToWorld().inverse().apply(world);
        // The box's middle is (0.5, 0.65) and its half sizes are 1 and 1.85. The finger must be
        // outside on both axes, or one limit would go untested.
        ASSERT_GT(std::fabs(finger.x - 0.5f), 1.0f) << "the finger lies outside the box";
        ASSERT_GT(std::fabs(finger.y - 0.65f), 1.85f);
        touch(true, c.screen);
        frames(30);
        Vec3 p = tool("Shower").localPosition();
        EXPECT_FLOAT_EQ(p.x, c.corner.x);
        EXPECT_FLOAT_EQ(p.y, c.corner.y);
    }
}

TEST_F(BathTest, TowelAndDryerCountStepsOfGameTimeAndTheCurtainLeadsToTheSpa) {
    std::vector<std::string> readAhead;  // the spa's pictures are read from the tassel's showing on
    // Registered before any stage is played, so a request made too early would also land in the
    // list that is compared whole below.
    engine().scenes().onReadAhead([&](const std::string& name) { readAhead.push_back(name); });
    washAllSpots();
    // Twenty frames more than the shower's 360, to be sure that the towel is unlocked.
    holdAt("Shower", kitten(), 380);
    letGo(20);
    // 8 s of towel are 480 steps of 1/60 s, whatever the frame rate at its first touch.
    touch(true, screenOf(kTools + std::string("Towel")));
    // A count taken from this frame's rate would be 8 * 30 = 240. The touch frame itself takes
    // nothing off.
    engine().frame(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(bath().CountTimer, 480);
    EXPECT_FALSE(obj("KittyWater").activeSelf());
    EXPECT_TRUE(obj("MaskKittyWater").activeSelf());
    EXPECT_FLOAT_EQ(MaskCamera::instance->OffsetX, 0);
    EXPECT_FALSE(usable("Shower"));
    size_t stars = 0;
    // KittyWater is hidden by now, but its position still marks where to rub.
    touch(true, engine().input().worldToScreen(*engine().mainCamera(), {kitten().x, kitten().y, 0}));
    frames(60);
    // The stars are looked for among the world's root objects, not under the kitten.
    for (auto& r : engine().world().roots()) stars += r->name() == "Star" ? 1 : 0;
    EXPECT_GE(stars, 1u);
    EXPECT_FLOAT_EQ(bath().CountTimer, 480 - 60);
    // The rest at 30 frames a second, two steps a frame: 8 s of held game time in all, as at 60.
    frames(209, 1.0f / 30.0f);
    // 420 steps were left; 209 frames of two steps take 418, so the dryer must stay locked until
    // one more frame takes the last 2.
    EXPECT_FALSE(usable("Dryer"));
    frames(1, 1.0f / 30.0f);
    EXPECT_TRUE(usable("Dryer"));
    letGo(20);
    holdAt("Dryer", kitten(), 5);
    EXPECT_FALSE(usable("Towel"));
    EXPECT_FALSE(obj("MaskKittyWater").activeSelf());
    EXPECT_TRUE(obj("LocketStar").activeSelf());
    EXPECT_TRUE(obj(kTools + std::string("Dryer/Smoke")).activeSelf());
    EXPECT_EQ(MaskCamera::instance->CurrentCleaningTools.tryGet(), nullptr) << "the dryer is never the mask's tool";
    // The finger is still down from holdAt, so this continues the same hold.
    frames(360);
    letGo(10);
    EXPECT_TRUE(obj("CurtainTassel").activeSelf());
    EXPECT_TRUE(obj("CurtainTop").activeSelf());
    EXPECT_EQ(readAhead, (std::vector<std::string>{"Velvetnook"}));

    // Taken just before the tap, so that only the ad it brings is counted.
    int interstitials = countAds("showInterstitial");
    tap("CurtainTassel");
    EXPECT_EQ(countAds("showInterstitial"), interstitials + 1);
    EXPECT_EQ(countAds("hideBanner"), 1);
    EXPECT_TRUE(obj("Curtain").activeSelf());
    EXPECT_TRUE(obj("Curtain").get<Animator>()->enabled());
    EXPECT_TRUE(obj("CurtainTassel").get<Animator>()->getBool("Down"));
    // The dryer is held in the picture with no mask tool: its warning is expected, nothing else.
    auto unexpected = [this] {
        // rfind from position 0 matches only at the start, so this counts the errors that do not
        // begin with the expected warning.
        return std::count_if(errors_.begin(), errors_.end(),
                             [](const std::string& e) { return e.rfind("CurrentCleaningTools not assigned", 0) != 0; });
    };
    // The two runs bracket the scene change: nothing may be requested in the first 2.4 s after the
    // tap, and the request must come within the next 0.2 s.
    run(2.4);
    EXPECT_EQ(unexpected(), 0);
    run(0.2);
    ASSERT_EQ(unexpected(), 1) << "Velvetnook was requested (and is not in this test's content)";
    EXPECT_NE(errors_.back().find("Velvetnook"), std::string::npos);
}

TEST_F(BathTest, TheBackButtonGoesHomeAndThenPlaysItsSound) {
    int sounds = audio_.count("button");
    tap("BackButton");
    EXPECT_EQ(audio_.count("button"), sounds + 1);
    // The sound is counted right after the tap; the change of scene gets two more frames before
    // its name is read.
    frames(2);
    EXPECT_EQ(engine().scenes().currentName(), "Home");
}

}  // namespace sp::test
