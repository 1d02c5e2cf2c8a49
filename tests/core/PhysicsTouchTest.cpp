// Contacts with the other-object rule, tools that are never pushed, and touch dispatch.
#include <algorithm>

#include "TestSupport.h"
#include "core/FieldCodecs.h"
#include "physics/Physics2D.h"

namespace sp::test {
namespace {

std::string scene(const std::string& objects) {
    return std::string(R"({ "objects": [ )") + kCamera + ", " + objects + " ] }";
}

// Changes the world from inside a touch or contact hook: hides or destroys its own object, or
// gives it one more behaviour.
class Meddler : public Behaviour {
public:
    static constexpr const char* kTypeName = "Meddler";
    static void describe(Fields<Meddler>& f) { f.field("act", &Meddler::act); }
    std::string act;  // "hide", "destroy" or "add"
    void onTouchDown() override { meddle(); }
    void onContactBegin(Object&) override { meddle(); }

private:
    void meddle() {
        if (act == "hide") object().setActive(false);
        if (act == "destroy") destroy(object());
        if (act == "add") object().add<Recorder>()->label = "late";
    }
};

class HookRuleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        registry_.add<Meddler>();
    }
};

}  // namespace

TEST_F(EngineTest, ContactBeginsOnceThenStaysEachStepNamingTheBodysObject) {
    load(scene(R"(
        { "name": "Tool", "position": [-3, 0], "components": [
            { "type": "Recorder", "label": "tool" },
            { "type": "Rigidbody2D", "gravityScale": 0 },
            { "type": "BoxCollider2D", "size": [1, 1] } ] },
        { "name": "Kitty", "components": [ { "type": "Rigidbody2D", "isKinematic": true } ],
          "children": [ { "name": "Spot", "components": [
            { "type": "Recorder", "label": "spot" }, { "type": "CircleCollider2D", "radius": 0.5 } ] } ] })"));
    frames(2);
    EXPECT_TRUE(seen("tool:begin").empty());
    obj("Tool").setPosition({0.2f, 0, 0});  // moved by its transform, as a finger moves it
    frames(3);
    EXPECT_EQ(seen("tool:begin"), (std::vector<std::string>{"tool:begin Kitty"}));  // the body's object
    EXPECT_EQ(seen("spot:begin"), (std::vector<std::string>{"spot:begin Tool"}));
    EXPECT_EQ(seen("tool:stay").size(), 2u);
    EXPECT_EQ(obj("Tool").position(), (Vec3{0.2f, 0, 0}));  // not pushed out of the spot

    obj("Spot").get<CircleCollider2D>()->setEnabled(false);
    frames(2);
    EXPECT_EQ(seen("tool:stay").size(), 2u);
}

// A body falls the same with a collider, without one (a drifting effect), and when its only
// collider is switched off on the way.
TEST_F(EngineTest, DriftingBodiesMoveTheirTransformsWithOrWithoutColliders) {
    load(scene(R"({ "name": "Drop", "components": [ { "type": "Rigidbody2D", "gravityScale": 1 },
                                                     { "type": "CircleCollider2D", "radius": 0.1 } ] },
                  { "name": "Bare", "components": [ { "type": "Rigidbody2D", "gravityScale": 1 } ] },
                  { "name": "Switched", "components": [ { "type": "Rigidbody2D", "gravityScale": 1 },
                                                         { "type": "BoxCollider2D", "size": [1, 1] } ] })"));
    frames(10);
    obj("Switched").get<BoxCollider2D>()->setEnabled(false);
    frames(50);
    for (const char* name : {"Drop", "Bare", "Switched"}) {
        EXPECT_LT(obj(name).position().y, -4.0f) << name;  // about g/2 after one second
        EXPECT_GT(obj(name).position().y, -5.5f) << name;
    }
}

// A body at rest (asleep in the simulation) starts to drift once its gravity is set, as the
// drift behaviour does for a clone.
TEST_F(EngineTest, ARestingBodyDriftsWhenItsGravityIsSet) {
    load(scene(R"({ "name": "Talk", "components": [ { "type": "Rigidbody2D", "gravityScale": 0 } ] })"));
    frames(60);
    EXPECT_EQ(obj("Talk").position().y, 0.0f);
    obj("Talk").get<Rigidbody2D>()->gravityScale = -1;
    frames(30);
    EXPECT_GT(obj("Talk").position().y, 0.5f);
}

TEST_F(EngineTest, TouchGoesToTheTopMostEnabledColliderAndFollowsItUntilRelease) {
    load(scene(R"(
        { "name": "Low", "components": [ { "type": "Recorder", "label": "low" },
            { "type": "SpriteRenderer", "sortingOrder": 1 }, { "type": "BoxCollider2D", "size": [2, 2] } ] },
        { "name": "High", "components": [ { "type": "Recorder", "label": "high" },
            { "type": "SpriteRenderer", "sortingOrder": 5 }, { "type": "BoxCollider2D", "size": [1, 1] } ] },
        { "name": "Off", "components": [ { "type": "Recorder", "label": "off" },
            { "type": "SpriteRenderer", "sortingOrder": 9 },
            { "type": "BoxCollider2D", "size": [3, 3], "enabled": false } ] })"));
    Vec2 centre = screenOf("High");
    touch(true, centre);
    frames(1);
    touch(true, {centre.x + 400, centre.y});  // the finger leaves the tool: it is still dragged
    frames(2);
    touch(false, centre);
    frames(1);
    EXPECT_EQ(seen("high:"), (std::vector<std::string>{"high:enable", "high:loaded", "high:start", "high:down",
                                                       "high:update", "high:drag", "high:update", "high:drag",
                                                       "high:update", "high:up", "high:update"}));
    EXPECT_TRUE(seen("low:down").empty());
    EXPECT_TRUE(seen("off:down").empty());
}

TEST_F(HookRuleTest, TouchHooksGoToStartedBehavioursOfAnActiveObjectOnly) {
    load(scene(R"(
        { "name": "Adds", "position": [-2, 0], "components": [ { "type": "Meddler", "act": "add" },
            { "type": "BoxCollider2D", "size": [1, 1] } ] },
        { "name": "Hides", "position": [2, 0], "components": [ { "type": "Meddler", "act": "hide" },
            { "type": "Recorder", "label": "behind" }, { "type": "BoxCollider2D", "size": [1, 1] } ] })"));
    auto press = [this](const char* tool) {
        Vec2 at = screenOf(tool);
        touch(true, at);
        frames(3);
        touch(false, at);
        frames(1);
    };
    press("Adds");
    // Added by the touch-down: no touch-down before its start(), the drags and the release after.
    EXPECT_EQ(seen("late:"), (std::vector<std::string>{"late:start", "late:update", "late:drag", "late:update",
                                                       "late:drag", "late:update", "late:up", "late:update"}));
    journal().clear();
    press("Hides");
    // Hidden by the behaviour before it: nothing of that touch, and no more updates.
    EXPECT_EQ(seen("behind:"), (std::vector<std::string>{"behind:disable"}));
}

TEST_F(HookRuleTest, AnObjectHiddenOrDestroyedInsideAContactCallbackStopsTakingPartThere) {
    load(scene(R"(
        { "name": "Tool", "position": [-3, 0], "components": [ { "type": "Recorder", "label": "tool" },
            { "type": "Rigidbody2D", "gravityScale": 0 }, { "type": "BoxCollider2D", "size": [1, 1] } ] },
        { "name": "Hidden", "position": [0, 0.3], "components": [ { "type": "Meddler", "act": "hide" },
            { "type": "Recorder", "label": "hidden" }, { "type": "CircleCollider2D", "radius": 0.3 } ] },
        { "name": "Doomed", "position": [0, -0.3], "components": [ { "type": "Meddler", "act": "destroy" },
            { "type": "Recorder", "label": "doomed" }, { "type": "CircleCollider2D", "radius": 0.3 } ] })"));
    frames(1);
    ObjectHandle doomed = obj("Doomed").handle();
    obj("Tool").setPosition({0, 0, 0});  // onto both at once
    frames(1);
    EXPECT_TRUE(seen("hidden:begin").empty()) << "hidden by the behaviour before it";
    EXPECT_EQ(seen("doomed:begin"), (std::vector<std::string>{"doomed:begin Tool"})) << "alive to the frame's end";
    EXPECT_EQ(doomed.get(), nullptr);
    EXPECT_EQ(seen("tool:begin").size(), 2u);
    frames(5);
    EXPECT_TRUE(seen("tool:stay").empty()) << "neither is touched any longer";
    size_t met = seen("tool:begin Hidden").size();
    obj("Hidden").setActive(true);
    frames(1);
    EXPECT_EQ(seen("tool:begin Hidden").size(), met + 1) << "shown again, it meets the tool anew";
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace sp::test

namespace sp::test {

TEST_F(EngineTest, IgnoredLayersReportNoContactsWithEachOther) {
    engine().physics().ignoreLayerCollision(8, 8);
    load(R"({ "objects": [
        { "name": "A", "layer": 8, "components": [ { "type": "Recorder", "label": "a" },
            { "type": "Rigidbody2D", "gravityScale": 0 }, { "type": "CircleCollider2D", "radius": 0.5 } ] },
        { "name": "B", "layer": 8, "components": [ { "type": "CircleCollider2D", "radius": 0.5 } ] },
        { "name": "C", "components": [ { "type": "CircleCollider2D", "radius": 0.5 } ] } ] })");
    frames(3);
    EXPECT_EQ(seen("a:begin"), (std::vector<std::string>{"a:begin C"}));
}

// Layers 16 to 31 are layers of their own, not 0 to 15 again.
TEST_F(EngineTest, HighLayersAreIgnoredOnlyWithThemselves) {
    engine().physics().ignoreLayerCollision(8, 8);
    engine().physics().ignoreLayerCollision(31, 31);
    load(R"({ "objects": [
        { "name": "A", "layer": 8, "components": [ { "type": "Recorder", "label": "a" },
            { "type": "Rigidbody2D", "gravityScale": 0 }, { "type": "CircleCollider2D", "radius": 0.5 } ] },
        { "name": "High", "layer": 24, "components": [ { "type": "CircleCollider2D", "radius": 0.5 } ] },
        { "name": "Top", "layer": 31, "components": [ { "type": "Recorder", "label": "top" },
            { "type": "Rigidbody2D", "gravityScale": 0 }, { "type": "CircleCollider2D", "radius": 0.5 } ] },
        { "name": "Top2", "layer": 31, "components": [ { "type": "CircleCollider2D", "radius": 0.5 } ] },
        { "name": "Fifteen", "layer": 15, "components": [ { "type": "CircleCollider2D", "radius": 0.5 } ] } ] })");
    frames(3);
    auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(sorted(seen("a:begin")), (std::vector<std::string>{"a:begin Fifteen", "a:begin High", "a:begin Top", "a:begin Top2"}));
    EXPECT_EQ(sorted(seen("top:begin")), (std::vector<std::string>{"top:begin A", "top:begin Fifteen", "top:begin High"}));
}

}  // namespace sp::test

namespace sp::test {

// Physics kinds live outside the core and still show in dumps: the first collider says whether
// the object can be touched, the body its gravity and kind.
TEST_F(EngineTest, DumpsShowTheFirstColliderAndTheBody) {
    load(R"({ "objects": [ { "name": "Tool", "components": [
        { "type": "BoxCollider2D", "enabled": false }, { "type": "CircleCollider2D" },
        { "type": "Rigidbody2D", "gravityScale": 0.25, "isKinematic": true } ] },
      { "name": "Plain" } ] })");
    nlohmann::json tool = dumpObject(obj("Tool"));
    EXPECT_EQ(tool["colliderEnabled"], false);
    EXPECT_EQ(tool["gravityScale"], 0.25);
    EXPECT_EQ(tool["kinematic"], true);
    nlohmann::json plain = dumpObject(obj("Plain"));
    EXPECT_FALSE(plain.contains("colliderEnabled") || plain.contains("gravityScale"));
}

// An outline Box2D cannot make a polygon of (points that weld together, all on one line) becomes
// the picture's box (with no picture, the unit box around the object) instead of failing inside
// Box2D or becoming its own 2x2 box; a real outline stays itself.
TEST_F(EngineTest, ADegenerateOutlineBecomesTheBoxOfItsPicture) {
    struct Case {
        const char* points;
        bool solid;
    };
    const Case cases[] = {
        {"[[0, 0], [0, 0], [0, 1]]", false},
        {"[[0, 0], [1, 1], [2, 2]]", false},
        {"[[0, 0], [0.001, 0], [0, 0.001]]", false},
        {"[[0, 0], [2, 0], [0, 2]]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        load(scene(std::string(R"({ "name": "Shape", "components": [ { "type": "PolygonCollider2D", "points": )") +
                   c.points + " } ] }"));
        frames(1);
        Physics& physics = engine().physics();
        physics.sync();
        EXPECT_NE(physics.pick({0.4f, 0.4f}), nullptr);
        EXPECT_EQ(physics.pick({0.9f, 0.9f}) != nullptr, c.solid);
    }
}

// The physics re-syncs only what moved, so every change above a collider must reach it: a
// grandparent moved, a parent turned, hidden and shown, the collider moved to another parent,
// disabled and enabled, and a collider added to an object after the scene loaded.
TEST_F(EngineTest, CollidersFollowEveryChangeAboveThem) {
    load(scene(R"(
        { "name": "Kitty", "children": [ { "name": "Arm", "position": [1, 0], "children": [
            { "name": "Spot", "position": [1, 0], "components": [ { "type": "BoxCollider2D", "size": [0.5, 0.5] } ] } ] } ] },
        { "name": "Basket", "position": [-3, -3] })"));
    frames(1);
    Physics& physics = engine().physics();
    auto at = [&](float x, float y) {
        physics.sync();
        Object* hit = physics.pick({x, y});
        return hit ? hit->name() : std::string("none");
    };
    EXPECT_EQ(at(2, 0), "Spot");
    obj("Kitty").setLocalPosition({0, 1, 0});
    EXPECT_EQ(at(2, 1), "Spot");
    EXPECT_EQ(at(2, 0), "none");
    obj("Arm").setLocalEulerAngles({0, 0, 90});  // Spot swings up to (1, 2)
    EXPECT_EQ(at(1, 2), "Spot");
    obj("Arm").setActive(false);
    EXPECT_EQ(at(1, 2), "none");
    obj("Arm").setActive(true);
    EXPECT_EQ(at(1, 2), "Spot");
    obj("Spot").setParent(&obj("Basket"));  // keeps its local place: (-2, -3)
    EXPECT_EQ(at(-2, -3), "Spot");
    obj("Spot").get<BoxCollider2D>()->setEnabled(false);
    EXPECT_EQ(at(-2, -3), "none");
    obj("Spot").get<BoxCollider2D>()->setEnabled(true);
    EXPECT_EQ(at(-2, -3), "Spot");
    obj("Basket").add<CircleCollider2D>()->radius = 0.25f;
    EXPECT_EQ(at(-3, -3), "Basket");
}

// Without the physics library an engine still runs: nothing can be touched, nothing meets.
TEST(EngineWithoutPhysics, RunsFramesAndTouchesNothing) {
    EngineOptions o;
    o.dataDir = std::filesystem::temp_directory_path().string();
    Engine engine(o);
    Object* cam = engine.world().create("Cam");
    cam->add<Camera>();
    engine.input().setTouch({true, 540, 960});
    for (int i = 0; i < 3; ++i) engine.frame(Engine::kFixedStep);
    EXPECT_EQ(engine.touchedObject(), nullptr);
    EXPECT_EQ(engine.registry().find("BoxCollider2D"), nullptr);
}

}  // namespace sp::test
