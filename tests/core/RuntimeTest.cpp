// Sequences, scheduled calls, broadcasts, destruction, clones and scene loads.
#include "TestSupport.h"

namespace sp::test {
namespace {

const char* kTwoRecorders = R"({ "objects": [
    { "name": "Root", "components": [ { "type": "Recorder", "label": "root" } ],
      "children": [
        { "name": "Mid", "components": [ { "type": "Recorder", "label": "mid" } ],
          "children": [ { "name": "Leaf", "components": [ { "type": "Recorder", "label": "leaf" } ] } ] },
        { "name": "Off", "active": false, "components": [ { "type": "Recorder", "label": "off" } ] } ] }
] })";

// A behaviour whose sequence notes each step, to see when waits resume.
class Stepper : public Behaviour {
public:
    static constexpr const char* kTypeName = "Stepper";
    std::vector<std::string> steps;
    Sequence Run() {
        steps.push_back("first@" + std::to_string(time().frame));
        co_await nextFrame();
        steps.push_back("frame@" + std::to_string(time().frame));
        co_await seconds(0.5f);
        steps.push_back("half@" + std::to_string(time().frame));
        co_await endOfFrame();
        steps.push_back("end@" + std::to_string(time().frame));
    }
};

}  // namespace

TEST_F(EngineTest, SequenceFirstStepRunsInsideStartThenWaitsResumeInLaterFrames) {
    load(R"({ "objects": [ { "name": "S" } ] })");
    auto* s = obj("S").add<Stepper>();
    frames(1);  // frame 0
    s->startSequence(s->Run());
    EXPECT_EQ(s->steps, (std::vector<std::string>{"first@0"}));
    frames(40);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"first@0", "frame@1", "half@31", "end@31"}));
}

TEST_F(EngineTest, SequencesEndWhenTheirObjectIsDeactivatedOrDestroyed) {
    load(kTwoRecorders);
    auto& mid = *obj("Mid").get<Recorder>();
    auto& leaf = *obj("Leaf").get<Recorder>();
    mid.startSequence("Count", 100);
    leaf.startSequence("Count", 100);
    frames(2);
    EXPECT_EQ(engine().scheduler().sequenceCount(), 2u);
    obj("Mid").setActive(false);  // takes Leaf's sequence with it
    EXPECT_EQ(engine().scheduler().sequenceCount(), 0u);
    EXPECT_EQ(seen("leaf:disable").size(), 1u);

    obj("Mid").setActive(true);
    mid.startSequence("Count", 100);
    engine().world().destroy(obj("Mid"));
    frames(1);
    EXPECT_EQ(engine().scheduler().sequenceCount(), 0u);
    EXPECT_EQ(findByNameOrPath(engine().world(), "Leaf"), nullptr);
}

TEST_F(EngineTest, ScheduledCallsRepeatGoOnWhileInactiveAndEndWithTheObject) {
    load(kTwoRecorders);
    auto& root = *obj("Root").get<Recorder>();
    root.invokeRepeating("Tick", 0.5f, 1.0f);  // at 0.5, 1.5, 2.5 ...
    frames(31);
    EXPECT_EQ(seen("root:Tick").size(), 1u);
    obj("Root").setActive(false);
    frames(60);
    EXPECT_EQ(seen("root:Tick").size(), 2u);
    EXPECT_TRUE(root.isInvoking("Tick"));
    root.cancelInvoke("Tick");
    frames(120);
    EXPECT_EQ(seen("root:Tick").size(), 2u);

    auto& mid = *obj("Mid").get<Recorder>();
    mid.invoke("Tick", 0.1f);
    engine().world().destroy(obj("Mid"));
    frames(30);
    EXPECT_TRUE(seen("mid:Tick").empty());
}

TEST_F(EngineTest, BroadcastReachesActiveDescendantsInDepthOrder) {
    load(kTwoRecorders);
    journal().clear();
    engine().broadcast(obj("Root"), "Ping");
    engine().broadcast(obj("Mid"), "PingWith", &obj("Root"));
    engine().broadcast(obj("Root"), "Nobody");  // dropped without a word
    EXPECT_EQ(journal(), (std::vector<std::string>{"root:Ping", "mid:Ping", "leaf:Ping", "mid:PingWith Root",
                                                   "leaf:PingWith Root"}));
    EXPECT_TRUE(errors_.empty());
    engine().broadcast(obj("Root"), "Nobody", {}, true);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("Nobody"), std::string::npos);
}

TEST_F(EngineTest, DestroyWaitsForTheEndOfTheFrameAndTakesChildren) {
    load(kTwoRecorders);
    Object& mid = obj("Mid");
    ObjectHandle leaf = obj("Leaf").handle();
    engine().world().destroy(mid);
    EXPECT_NE(leaf.get(), nullptr);  // still there until the frame ends
    frames(1);
    EXPECT_EQ(leaf.get(), nullptr);

    ObjectHandle root = obj("Root").handle();
    engine().world().destroy(obj("Root"), 1.0f);
    frames(59);
    EXPECT_NE(root.get(), nullptr);
    frames(2);
    EXPECT_EQ(root.get(), nullptr);
}

TEST_F(EngineTest, CloneCopiesDeeplyAndRemapsReferencesInsideTheTemplate) {
    load(R"({ "objects": [ { "name": "Outside" } ],
      "templates": [
        { "name": "Bubble", "tag": "Bubble", "rotation": 30, "scale": [2, 2, 1],
          "components": [ { "type": "Recorder", "label": "b", "other": "@Bubble/Star" } ],
          "children": [ { "name": "Star", "position": [0, 1],
                          "components": [ { "type": "Recorder", "label": "s", "other": "Outside" } ] } ] }
      ] })");
    Object* tmpl = engine().world().find("@Bubble");
    ASSERT_NE(tmpl, nullptr);
    Object* clone = engine().world().instantiate(*tmpl, {3, 4, 0});
    EXPECT_EQ(clone->tag(), "Bubble");
    EXPECT_EQ(clone->localEulerAngles().z, 0.0f);  // identity rotation
    EXPECT_EQ(clone->localScale().x, 2.0f);
    EXPECT_EQ(clone->position(), (Vec3{3, 4, 0}));
    EXPECT_EQ(clone->child(0)->position(), (Vec3{3, 6, 0}));  // through the parent's scale
    EXPECT_EQ(clone->get<Recorder>()->other.get(), clone->child(0));  // inside: the clone's own copy
    EXPECT_EQ(clone->child(0)->get<Recorder>()->other.get(), &obj("Outside"));  // outside: unchanged
    EXPECT_EQ(tmpl->get<Recorder>()->other.get(), tmpl->child(0));
    EXPECT_EQ(seen("b:enable").size(), 1u);  // clones are enabled at once, started next frame
    EXPECT_TRUE(seen("b:start").empty());
    frames(1);
    EXPECT_EQ(seen("b:start").size(), 1u);
    EXPECT_FALSE(tmpl->activeInHierarchy());
}

TEST_F(EngineTest, SceneLoadKeepsSurvivorsAndTellsEveryoneAfterwards) {
    writeScene("Second", R"({ "objects": [ { "name": "New", "components": [ { "type": "Recorder", "label": "new" } ] } ] })");
    load(kTwoRecorders, "First");
    engine().world().dontDestroyOnLoad(obj("Mid"));  // the root of Mid survives
    journal().clear();
    engine().scenes().loadAsync("Second");
    frames(1);
    EXPECT_EQ(engine().scenes().currentName(), "First");  // an async load lands a frame later
    frames(1);
    EXPECT_EQ(engine().scenes().currentName(), "Second");
    EXPECT_NE(findByNameOrPath(engine().world(), "Root"), nullptr);
    EXPECT_NE(findByNameOrPath(engine().world(), "New"), nullptr);
    EXPECT_EQ(seen("root:loaded").size(), 1u);
    EXPECT_EQ(seen("new:loaded").size(), 1u);
}

TEST_F(EngineTest, ABrokenSceneLoadLeavesTheCurrentSceneInPlace) {
    writeScene("Broken", R"({ "objects": [ { "name": "X", "components": [ { "type": "Nope" } ] } ] })");
    load(kTwoRecorders, "First");
    engine().scenes().load("Broken");
    frames(1);
    EXPECT_EQ(engine().scenes().currentName(), "First");
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("Broken.json"), std::string::npos);
    EXPECT_NE(errors_[0].find("Nope"), std::string::npos);
}

TEST_F(EngineTest, MissingReferencesAreLoggedWithBehaviourAndFieldAndSkipTheRest) {
    load(R"({ "objects": [ { "name": "A", "components": [ { "type": "Recorder", "label": "a" } ] },
                           { "name": "B" } ] })");
    auto& r = *obj("A").get<Recorder>();
    Behaviour& b = *obj("B").add<Stepper>();
    bool reached = false;
    engine().guard(b, "update", [&] {
        r.other->setActive(false);  // never assigned
        reached = true;
    });
    EXPECT_FALSE(reached);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("Recorder.other has not been assigned"), std::string::npos);

    r.other = &obj("B");
    engine().world().destroy(obj("B"));
    frames(1);
    engine().guard(r, "update", [&] { r.other->setActive(false); });
    ASSERT_EQ(errors_.size(), 2u);
    EXPECT_NE(errors_[1].find("Recorder.other refers to a destroyed Object"), std::string::npos);
}

}  // namespace sp::test
