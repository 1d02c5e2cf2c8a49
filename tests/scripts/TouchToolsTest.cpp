// The touch tools, the timed destroy and the effect drift, through small scene files.
#include "TestSupport.h"
#include "common/BubbleWaterTalkMoving.h"
#include "common/ToolButton.h"
#include "physics/Physics2D.h"

namespace sp::test {
namespace {

// Answers the soap's messages and notes where the soap was when each arrived.
class Controller : public Behaviour {
public:
    static constexpr const char* kTypeName = "Controller";
    static void bindMessages(MessageTable<Controller>& t) {
        t.on("SoapMouseDown", &Controller::Down);
        t.on("SoapMouseUp", &Controller::Up);
        t.on("SoapMouseDrag", &Controller::Drag);
        t.on("SoapCollisionEnter", &Controller::Enter);
        t.on("SoapCollisionStay", &Controller::Stay);
    }
    // Needs an object named Soap in the scene. It is a root object there, so its local position
    // can be compared with world points.
    Vec3 soapAt() { return findByNameOrPath(world(), "Soap")->localPosition(); }
    void Down() { journal().push_back("SoapMouseDown"); }
    // The position is taken inside the handler: by the time the test can look, the whole frame has
    // run and the order of glide and message can no longer be told.
    void Up() {
        journal().push_back("SoapMouseUp");
        atRelease = soapAt();
    }
    void Drag() { journal().push_back("SoapMouseDrag"); }
    void Enter(Object* o) { journal().push_back("SoapCollisionEnter " + o->name()); }
    void Stay(Object* o) { journal().push_back("SoapCollisionStay " + o->name()); }
    Vec3 atRelease;
};

// Answers MouseDown with a parameter: it is given the touched tool.
class ToolTaker : public Behaviour {
public:
    static constexpr const char* kTypeName = "ToolTaker";
    // Bound to the same message as Controller::Down. One press on a tool aimed at Ctl therefore
    // writes two entries, one from each component.
    static void bindMessages(MessageTable<ToolTaker>& t) { t.on("SoapMouseDown", &ToolTaker::Down); }
    void Down(Object* tool) { journal().push_back("SoapMouseDown with " + (tool ? tool->name() : "nothing")); }
};

class ToolsTest : public EngineTest {
protected:
    // Both types must be in the registry before a test loads its scene, which names them as
    // component types.
    void SetUp() override {
        EngineTest::SetUp();
        registry_.add<Controller>();
        registry_.add<ToolTaker>();
    }
    // `tool` is the inside of the Soap's component array, one or more objects joined by commas.
    // `extra` follows the Soap in the object list, so it has to begin with its own comma.
    void loadSoap(const std::string& tool, const std::string& extra = "") {
        load(std::string(R"({ "objects": [ )") + kCamera + R"(,
            { "name": "Ctl", "components": [ { "type": "Controller" }, { "type": "ToolTaker" } ] },
            { "name": "Hits", "components": [ { "type": "Controller" } ] },
            { "name": "Soap", "position": [-1, -2, 0], "components": [ )" + tool + R"( ] } )" + extra + " ] }");
    }
    // Picks Ctl's controller, not the one on Hits: both write to the same journal, but each has
    // its own atRelease.
    Controller& ctl() { return *obj("Ctl").get<Controller>(); }
    // Leaves the finger down: a second call elsewhere makes a drag, and touch(false, ...) ends it.
    void holdAt(Vec2 p, int n) {
        touch(true, p);
        frames(n);
    }
};

}  // namespace

TEST_F(ToolsTest, ADraggedToolSettlesAtTheFingerPlusOneAndAQuarterOffset) {
    loadSoap(R"({ "type": "ToolButton", "buttonType": "Soap", "OnClick": "Ctl", "Draggable": true,
                  "DragPosOffset": [0.1, -0.2] })");
    frames(1);
    holdAt(screenOf("Soap"), 1);
    Vec3 finger = engine().input().screenToWorld(*engine().mainCamera(), {540, 960, 0});
    // Grabbed at its own place first, then dragged: sixty frames give the tool time to settle
    // within 1e-4. The offset (0.1, -0.2) counts as (0.125, -0.25).
    holdAt({540, 960}, 60);
    Vec3 p = obj("Soap").localPosition();
    EXPECT_NEAR(p.x, finger.x + 1.25f * 0.1f, 1e-4);
    EXPECT_NEAR(p.y, finger.y + 1.25f * -0.2f, 1e-4);
    EXPECT_EQ(p.z, 0.0f);
}

TEST_F(ToolsTest, ReleaseGlidesHomeFirstThenSaysMouseUpAndStopsShortOfHome) {
    loadSoap(R"({ "type": "ToolButton", "buttonType": "Soap", "OnClick": "Ctl", "Draggable": true })");
    frames(1);
    holdAt(screenOf("Soap"), 1);
    holdAt({540, 300}, 20);
    Vec3 before = obj("Soap").localPosition();
    touch(false, {540, 300});
    frames(1);
    Vec3 home{-1, -2, 0};
    // One frame at rate 5 covers 5/60 of the way, a twelfth of the gap. Had the message come
    // before the glide step, atRelease would still equal the position before release.
    float t = 5.0f / 60.0f;
    EXPECT_NEAR(ctl().atRelease.x, lerp(before.x, home.x, t), 1e-4);  // the first glide step came first
    EXPECT_EQ(journal().back(), "SoapMouseUp");
    // After five seconds the gap must be under 0.01 yet not zero, with no sequence left running:
    // the glide has ended by itself.
    frames(300);
    float left = distance(obj("Soap").localPosition(), home);
    EXPECT_LT(left, 0.01f);
    EXPECT_GT(left, 0.0f);  // no final snap
    EXPECT_EQ(engine().scheduler().sequenceCount(), 0u);
}

TEST_F(ToolsTest, AFixedToolNeverMovesButSendsEveryKindOfMessage) {
    // Spot lies at the tool's own position and its 0.3 radius fits within the 1 by 1 box, so they
    // overlap without any movement. gravityScale 0 keeps the body from falling, which the exact
    // position check needs.
    loadSoap(R"({ "type": "ToolButton", "buttonType": "Soap", "OnClick": "Ctl", "OnCollision": "Hits" },
                { "type": "Rigidbody2D", "gravityScale": 0 }, { "type": "BoxCollider2D", "size": [1, 1] },
                { "type": "SpriteRenderer", "sortingOrder": 3 })",
             R"(, { "name": "Spot", "position": [-1, -2, 0], "components": [ { "type": "CircleCollider2D", "radius": 0.3 } ] })");
    frames(1);
    holdAt(screenOf("Soap"), 3);
    touch(false, {0, 0});
    frames(1);
    EXPECT_EQ(obj("Soap").localPosition(), (Vec3{-1, -2, 0}));
    for (const char* m : {"SoapMouseDown", "SoapMouseDown with Soap", "SoapMouseDrag", "SoapMouseUp",
                          "SoapCollisionEnter Spot", "SoapCollisionStay Spot"}) {
        EXPECT_NE(std::find(journal().begin(), journal().end(), m), journal().end()) << m;
    }
}

TEST_F(ToolsTest, SetUpAddsBodyAndBoxOnlyWhereTheSceneGaveNone) {
    // The Soap's values differ from what set-up gives Bare: gravity 0.5 against 0, rotation free
    // against frozen, a circle against a box. Overwriting them would therefore show.
    loadSoap(R"({ "type": "ToolButton", "buttonType": "Soap", "OnClick": "Ctl", "Draggable": true },
                { "type": "Rigidbody2D", "gravityScale": 0.5 }, { "type": "CircleCollider2D", "radius": 0.3 })",
             R"(, { "name": "Bare", "components": [ { "type": "ToolButton", "buttonType": "Towel",
                   "OnClick": "Ctl", "Draggable": true } ] })");
    frames(1);
    EXPECT_FLOAT_EQ(obj("Soap").get<Rigidbody2D>()->gravityScale, 0.5f);
    EXPECT_FALSE(obj("Soap").get<Rigidbody2D>()->freezeRotation);
    EXPECT_EQ(obj("Soap").get<BoxCollider2D>(), nullptr);
    EXPECT_FLOAT_EQ(obj("Bare").get<Rigidbody2D>()->gravityScale, 0.0f);
    EXPECT_TRUE(obj("Bare").get<Rigidbody2D>()->freezeRotation);
    EXPECT_NE(obj("Bare").get<BoxCollider2D>(), nullptr);
    // With no OnCollision in the scene, the receiver of OnClick takes that role too.
    EXPECT_EQ(obj("Bare").get<ToolButton>()->OnCollision.get(), &obj("Ctl"));
}

TEST_F(ToolsTest, AToolWithNoReceiverLogsAMissingReferenceButStillMoves) {
    loadSoap(R"({ "type": "ToolButton", "buttonType": "Soap", "Draggable": true })");
    frames(1);
    holdAt(screenOf("Soap"), 1);
    holdAt({540, 960}, 5);
    EXPECT_NE(obj("Soap").localPosition().x, -1.0f);
    ASSERT_FALSE(errors_.empty());
    EXPECT_NE(errors_[0].find("ToolButton.OnClick has not been assigned"), std::string::npos);
}

TEST_F(EngineTest, TimedDestroyActsOneWaitAfterEachEnable) {
    load(R"({ "objects": [
        { "name": "Zero", "components": [ { "type": "DestroyOrDeactivateAtFixedTime", "function": "Destroy",
            "WaitingTime": 0, "Target": "Zero" } ] },
        { "name": "Later", "components": [ { "type": "DestroyOrDeactivateAtFixedTime", "function": "Destroy",
            "WaitingTime": 1, "Target": "Later" } ] },
        { "name": "Idle", "components": [ { "type": "DestroyOrDeactivateAtFixedTime", "function": "none",
            "WaitingTime": 0, "Target": "Idle" } ] },
        { "name": "NoTarget", "components": [ { "type": "DestroyOrDeactivateAtFixedTime", "function": "Destroy",
            "WaitingTime": 0.5 } ] } ] })");
    // Handles rather than references, because they can still be asked after the object is
    // destroyed and then give null.
    ObjectHandle zero = obj("Zero").handle(), later = obj("Later").handle();
    EXPECT_NE(zero.get(), nullptr);  // not within the enabling call
    frames(2);
    EXPECT_EQ(zero.get(), nullptr);
    frames(30);
    obj("Later").setActive(false);  // half-way: the wait starts again from the next enable
    obj("Later").setActive(true);
    // Fifty frames after the second enable are 0.83 s, but 82 since loading are 1.37 s: still
    // alive means that the first wait was dropped. Twenty more make 1.17 s, past the new wait.
    frames(50);
    EXPECT_NE(later.get(), nullptr);
    frames(20);
    EXPECT_EQ(later.get(), nullptr);
    frames(600);
    EXPECT_NE(findByNameOrPath(engine().world(), "Idle"), nullptr);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], "The Target you trying to destroy is not assigned (Null Reference)--Manual Error Shown by Developer");
}

TEST_F(EngineTest, TimedDeactivateDisablesTheNamedComponentOfTheTargetAfterTheWait) {
    load(R"({ "objects": [
        { "name": "Fx", "components": [ { "type": "SpriteRenderer" }, { "type": "BoxCollider2D" },
            { "type": "DestroyOrDeactivateAtFixedTime", "function": "Deactivate", "WaitingTime": 0.5,
              "Target": "Fx", "ComponentToDeactive": "BoxCollider2D" } ] },
        { "name": "Lacks", "components": [ { "type": "DestroyOrDeactivateAtFixedTime", "function": "Deactivate",
            "WaitingTime": 0.5, "Target": "Lacks", "ComponentToDeactive": "Animator" } ] },
        { "name": "Unaimed", "components": [ { "type": "DestroyOrDeactivateAtFixedTime", "function": "Deactivate",
            "WaitingTime": 0.5, "ComponentToDeactive": "SpriteRenderer" } ] } ] })");
    // 29 frames are 0.48 s and 31 are 0.52 s, either side of the wait. The empty error list in
    // between shows that a bad target is reported when the wait ends, not on enable.
    frames(29);
    EXPECT_TRUE(obj("Fx").get<BoxCollider2D>()->enabled());
    EXPECT_TRUE(errors_.empty());
    frames(2);
    EXPECT_FALSE(obj("Fx").get<BoxCollider2D>()->enabled());
    EXPECT_TRUE(obj("Fx").get<SpriteRenderer>()->enabled()) << "only the named one";
    EXPECT_TRUE(obj("Fx").activeSelf()) << "the object itself stays";
    ASSERT_EQ(errors_.size(), 2u);
    // Sorting fixes the indices whichever object reports first.
    std::sort(errors_.begin(), errors_.end());
    EXPECT_NE(errors_[0].find("'Lacks' has no component Animator"), std::string::npos) << errors_[0];
    EXPECT_NE(errors_[1].find("DestroyOrDeactivateAtFixedTime.Target has not been assigned"), std::string::npos)
        << errors_[1];
}

struct DriftCase {
    const char* tag;
    float minGravity, maxGravity;
    int lifeFrames;  // -1: lives on
};

class DriftTest : public EngineTest, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(DriftTest, TagChoosesGravityAndLifetime) {
    const DriftCase& c = GetParam();
    load(std::string(R"({ "objects": [], "templates": [ { "name": "Fx", "tag": ")") + c.tag + R"(" } ] })");
    Object& tmpl = *engine().world().find("@Fx");
    std::vector<ObjectHandle> made;
    // Gravity varies from copy to copy, so a single one would say little about the range.
    for (int i = 0; i < 40; ++i) {
        Object* o = engine().world().instantiate(tmpl, {0, 0, 0});
        o->add<BubbleWaterTalkMoving>();
        made.push_back(o->handle());
    }
    frames(1);
    int still = 0;
    for (auto& h : made) {
        float g = h.get()->get<Rigidbody2D>()->gravityScale;
        EXPECT_GE(g, c.minGravity);
        EXPECT_LE(g, c.maxGravity);
        still += g == 0 ? 1 : 0;
    }
    // Of the four ranges only Bubble's contains zero, so the other tags can have no still copy.
    if (std::string(c.tag) == "Bubble") {
        EXPECT_GT(still, 0);  // about one in nine floats
    }
    if (c.lifeFrames < 0) {
        frames(2000);
        EXPECT_NE(made[0].get(), nullptr);
        return;
    }
    // One frame has run already: for Bubble 1 + 448 = 449 frames, still alive; two more make 451,
    // gone.
    frames(c.lifeFrames - 2);
    EXPECT_NE(made[0].get(), nullptr);
    frames(2);
    EXPECT_EQ(made[0].get(), nullptr);
}

// Bubble may drift either way, WaterDrop has only positive gravity and Talk only negative. At 60
// frames a second the lifetimes are 7.5, 15.5 and 9.5 s.
INSTANTIATE_TEST_SUITE_P(Tags, DriftTest,
                         ::testing::Values(DriftCase{"Bubble", -0.025f, 0.025f, 450},
                                           DriftCase{"WaterDrop", 0.00125f, 0.0225f, 930},
                                           DriftCase{"Talk", -0.0225f, -0.00525f, 570},
                                           DriftCase{"Untagged", 1.0f, 1.0f, -1}));

}  // namespace sp::test
