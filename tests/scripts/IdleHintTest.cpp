// The wordless hint through the real scene files: it shows after 4 s without a touch on each
// scene, a touch hides it in the same frame, in the bath it drags the tool that can be used
// over the kitten, in the spa it follows the stages, and it never changes the game: every
// object outside the hint dumps the same with the hint as without it.
#include <functional>

#include "SpaFixture.h"
#include "common/IdleHint.h"

namespace sp::test {
namespace {

constexpr const char* kTools = "BathCleaningToolsParent/";

// Every object of the game, in hierarchy order, as the trace dumps them; the hint's own left out.
std::vector<nlohmann::json> gameState(const World& world) {
    std::vector<nlohmann::json> out;
    world.forEachObject([&](Object& o) {
        if (o.path().rfind("IdleHint", 0) != 0) out.push_back(dumpObject(o));
    });
    return out;
}

float distance2d(Vec3 a, Vec3 b) { return distance(Vec3{a.x, a.y, 0}, Vec3{b.x, b.y, 0}); }

// What the hint shows, as a test reads it.
struct HintView {
    IdleHint* hint;
    Object& hand() const { return *hint->Hand; }
    Object& ring() const { return *hint->Ring; }
    bool visible() const { return hint->Hand->activeSelf() || hint->Ring->activeSelf(); }
    const Object* target() const { return hint->shown() ? hint->shown()->Target.tryGet() : nullptr; }
};

class HintTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        for (const char* scene : {"Sudhollow", "Velvetnook"}) {
            std::filesystem::copy_file(sourceContent() / "scenes" / (std::string(scene) + ".json"),
                                       dir_ / "scenes" / (std::string(scene) + ".json"));
        }
    }
    // The home screen as the game starts, then `scene` unless it is the home screen; with
    // `hint` false the hint's object is switched off before its first frame.
    void open(const std::string& scene, bool hint = true) {
        if (engine_) {
            restart();
        } else {
            loadHome();
        }
        if (scene != "Home") {
            frames(1);
            std::string error;
            ASSERT_TRUE(engine().scenes().loadNow(scene, &error)) << error;
        }
        if (!hint) obj("IdleHint").setActive(false);
        opened_ = engine().time().time;
    }
    HintView view() { return {obj("IdleHint").get<IdleHint>()}; }
    void runTo(double t) {
        while (engine().time().time - opened_ < t - 1e-6) frames(1);
    }
    void touchWorld(bool held, Vec3 world) {
        Vec2 s = engine().input().worldToScreen(*engine().mainCamera(), world);
        touch(held, s);
    }
    double opened_ = 0;
};

// A spot on each scene with nothing touchable under it, and what the hint first shows there.
struct SceneCase {
    const char* scene;
    const char* target;
    Vec3 emptySpot;
};
const SceneCase kScenes[] = {
    {"Home", "PlayButton", {0, 3.5f, 0}},
    {"Sudhollow", "BathCleaningToolsParent/Soap", {2.2f, 2.8f, 0}},
    {"Velvetnook", "HandIconTap/Hand", {0, 1.9f, 0}},
};

TEST_F(HintTest, AfterFourSecondsWithoutATouchTheHintShowsAndATouchHidesItInTheSameFrame) {
    for (const SceneCase& c : kScenes) {
        SCOPED_TRACE(c.scene);
        open(c.scene);
        runTo(3.9);
        EXPECT_FALSE(view().visible());
        EXPECT_EQ(view().target(), nullptr);
        runTo(4.6);
        EXPECT_TRUE(view().visible());
        EXPECT_EQ(view().target(), &obj(c.target));

        touchWorld(true, c.emptySpot);
        frames(1);
        EXPECT_FALSE(view().visible());
        EXPECT_EQ(view().target(), nullptr);
        run(5);  // a long press is a touch too
        EXPECT_FALSE(view().visible());
        touchWorld(false, c.emptySpot);
        run(3.9);
        EXPECT_FALSE(view().visible());
        run(0.6);
        EXPECT_TRUE(view().visible());
        EXPECT_TRUE(errors_.empty()) << errors_.front();
    }
}

TEST_F(HintTest, InTheBathTheHandDragsTheUsableToolOverTheKittenAndRepeats) {
    open("Sudhollow");
    // Watches two showings; notes how near the hand came to the tool and to the kitten.
    auto watch = [&](const std::string& tool) {
        SCOPED_TRACE(tool);
        float nearTool = 1e9f, nearKitten = 1e9f;
        int shownFrames = 0, showings = 0;
        bool was = false;
        for (int i = 0; i < 60 * 8; ++i) {
            frames(1);
            Object& hand = view().hand();
            if (hand.activeSelf()) {
                ++shownFrames;
                nearTool = std::min(nearTool, distance2d(hand.position(), obj(kTools + tool).position()));
                nearKitten = std::min(nearKitten, distance2d(hand.position(), obj("KittyWater").position()));
                Object& ghost = *view().hint->Ghost;
                if (ghost.activeSelf()) {
                    EXPECT_EQ(ghost.get<SpriteRenderer>()->sprite.name,
                              obj(kTools + tool).get<SpriteRenderer>()->sprite.name);
                }
            }
            showings += hand.activeSelf() && !was ? 1 : 0;
            was = hand.activeSelf();
            EXPECT_EQ(view().target(), &obj(kTools + tool));
        }
        EXPECT_GT(shownFrames, 0);
        EXPECT_GE(showings, 2);
        EXPECT_LT(nearTool, 0.05f);
        EXPECT_LT(nearKitten, 0.05f);
    };
    runTo(4.0);
    watch("Soap");

    // The soap washes every spot: the shower is the one at full colour now.
    touch(true, screenOf(kTools + std::string("Soap")));
    frames(1);
    while (obj("BubbleOnKitty").childCount() > 0) {
        touch(true, screenOf(obj("BubbleOnKitty").child(0)->path()));
        frames(12);
        EXPECT_FALSE(view().visible());
    }
    touch(false, {0, 0});
    run(3.9);
    EXPECT_FALSE(view().visible());
    run(0.1);
    watch("Shower");
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// One scenario per scene, played with the hint and again with it switched off: idle spells long
// enough for the hint to show between the child's moves.
struct Scenario {
    const char* scene;
    std::function<void()> play;
};

TEST_F(HintTest, TheHintChangesNothingInTheGame) {
    const Scenario scenarios[] = {
        {"Home", [this] { run(12); }},
        {"Sudhollow",
         [this] {
             run(6);
             touch(true, screenOf(kTools + std::string("Soap")));
             frames(1);
             touch(true, screenOf("KittyWater"));
             run(1);
             touch(false, {0, 0});
             run(8);
         }},
        {"Velvetnook",
         [this] {
             run(6);
             tap("Paws/LeftHand");
             run(6);
             press("NailCutter");
             touch(true, screenOf("Paws/LeftHand"));
             run(1);
             release("NailCutter");
             run(8);
         }},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.scene);
        std::vector<nlohmann::json> with, without;
        bool seen = false;
        open(s.scene, true);
        engine().addAnimationHook([&](float) { seen = seen || view().visible(); });
        s.play();
        with = gameState(engine().world());
        EXPECT_TRUE(seen) << "the hint never showed";
        open(s.scene, false);
        s.play();
        without = gameState(engine().world());
        ASSERT_EQ(with.size(), without.size());
        for (size_t i = 0; i < with.size(); ++i) EXPECT_EQ(with[i], without[i]) << with[i]["path"];
        EXPECT_TRUE(errors_.empty()) << errors_.front();
    }
}

// The spa's stages, each shown after the idle time: the scene's own tap hint pulses, the hand
// drags the cutter to the chosen paw (and to no other), taps the polish icon and a bottle, and
// rubs the face with the brush.
TEST_F(SpaTest, EachStageOfTheSpaShowsItsNextAction) {
    auto shownAfterIdle = [&]() -> const Object* {
        run(4.2);
        IdleHint& hint = *obj("IdleHint").get<IdleHint>();
        return hint.shown() ? hint.shown()->Target.tryGet() : nullptr;
    };
    EXPECT_EQ(shownAfterIdle(), &obj("HandIconTap/Hand"));
    tap("Paws/LeftHand");
    EXPECT_EQ(shownAfterIdle(), &obj("NailCutter"));
    std::vector<Vec3> goals = obj("IdleHint").get<IdleHint>()->shown()->goals();
    ASSERT_EQ(goals.size(), 1u) << "the other paws are hidden";
    EXPECT_EQ(goals[0], obj("Paws/LeftHand").position()) << "the drag goes from the cutter to the chosen paw";
    dragCutterOnto("LeftHand");
    waitForPolishIcon();
    EXPECT_EQ(shownAfterIdle(), &obj("NailPolishIcon"));
    openPanel();
    EXPECT_EQ(shownAfterIdle(), &obj("NailPolishPanel/Bottle2"));
    tap("NailPolishPanel/Bottle2");
    waitForNextPaw();
    EXPECT_EQ(shownAfterIdle(), &obj("HandIconTap/Hand"));
    for (const char* paw : {"RightHand", "LeftLeg", "RightLeg"}) carePaw(paw, 1);
    EXPECT_EQ(shownAfterIdle(), &obj("FacePowderBrush"));
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace sp::test
