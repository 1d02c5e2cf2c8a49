// Sequences, scheduled calls, broadcasts, destruction, clones and scene loads.
#include "TestSupport.h"
#include "core/FieldCodecs.h"
#include "render/NullGraphics.h"
#include "runtime/SceneRenderer.h"

namespace sp::test {
namespace {

// Scenes given as JSON are loaded, the engine is stepped a set number of frames, and what the
// behaviours recorded is compared with what was due. Records go to the shared journal, which
// seen() filters, or to a list on the behaviour itself; engine errors collect in errors_.
// Behaviour types that a scene names are registered before it is loaded. Tests clear the journal
// after loading when they compare all of it, because loading writes entries too.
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
    // Kept on the object and not in the journal, so a test can compare the whole list without
    // other behaviours' entries.
    std::vector<std::string> steps;
    // Goes through the three kinds of wait in turn. Each entry carries the frame number, so the
    // list shows both the order and the frame in which a wait ended.
    Sequence Run() {
        steps.push_back("first@" + std::to_string(time().frame));
        co_await nextFrame();
        steps.push_back("frame@" + std::to_string(time().frame));
        co_await seconds(0.5f);
        steps.push_back("half@" + std::to_string(time().frame));
        // This wait ends within the current frame, which is why "half" and "end" are expected with
        // the same number.
        co_await endOfFrame();
        steps.push_back("end@" + std::to_string(time().frame));
    }
    Sequence HalfASecond() {
        co_await seconds(0.5f);
        steps.push_back("waited");
    }
};

// Answers "Pass" by noting its object and passing the message on to `next`.
class Relay : public Behaviour {
public:
    static constexpr const char* kTypeName = "Relay";
    // Describing the field lets a scene's JSON set it by name.
    static void describe(Fields<Relay>& f) { f.field("next", &Relay::next); }
    static void bindMessages(MessageTable<Relay>& t) { t.on("Pass", &Relay::Pass); }
    Ref<Object> next;
    void Pass() {
        journal().push_back(object().name());
        // The inner broadcast runs to its end before this handler returns, so a chain is followed
        // all the way down before the outer broadcast reaches its next receiver. An unset `next`
        // ends the chain.
        if (next) engine().broadcast(*next, "Pass");
    }
};

// Uses a reference that the test leaves unassigned or lets go stale, every frame.
class Careless : public Behaviour {
public:
    static constexpr const char* kTypeName = "Careless";
    static void describe(Fields<Careless>& f) { f.field("target", &Careless::target); }
    Ref<Object> target;
    // Counts the updates that got past the use of `target`; one cut short by a bad reference
    // leaves it unchanged.
    int reached = 0;
    void update() override {
        // There is no check first, on purpose: the bad reference must end this update here and be
        // logged.
        target->setActive(true);
        ++reached;
    }
};

// Notes each phase of the frame it takes part in, in the words of Engine.h.
class FrameProbe : public Behaviour {
public:
    static constexpr const char* kTypeName = "FrameProbe";
    static void bindMessages(MessageTable<FrameProbe>& t) { t.on("Scheduled", &FrameProbe::Scheduled); }
    void start() override { note("2 start"); }
    void onTouchDown() override { note("3 input"); }
    void onContactBegin(Object&) override { note("4 physics"); }
    void update() override {
        note("5 update");
        // A request, not a load: the later phases of this frame still run in the old scene.
        scenes().load("Next");
    }
    void Scheduled() { note("6 scheduled"); }
    // The part before the first wait runs when the sequence is started and notes nothing. In the
    // next frame it resumes once in the sequence phase and once more at the end of that frame.
    Sequence Waits() {
        co_await nextFrame();
        note("7 sequences");
        co_await endOfFrame();
        // The test has Spot destroyed before the frame begins. Finding it here shows that
        // sequences waiting for the end of the frame run before destroyed objects are removed.
        note(findByNameOrPath(world(), "Spot") ? "10 end" : "10 end, after the cleanup");
    }
    void onPostRender() override { note("9 post-render"); }
    // Static, so that the graphics class and the animation hook can note their phase without a
    // probe at hand.
    static void note(const std::string& what) { journal().push_back(what); }
};

// A sequence whose step, after a wait, stops its own object's sequences in one of the ways a
// scene can: `how` is "hide self", "stop self", "start" (the other's sequence hides this object),
// "enable" (the other's onEnable does) or "broadcast" (the other's handler does). The text it
// notes lives in the coroutine's frame, so a frame freed during its step is read after the free.
class Chainer : public Behaviour {
public:
    static constexpr const char* kTypeName = "Chainer";
    static void describe(Fields<Chainer>& f) {
        f.field("other", &Chainer::other);
        f.field("how", &Chainer::how);
    }
    static void bindMessages(MessageTable<Chainer>& t) { t.on("HideOther", &Chainer::HideOther); }
    Ref<Object> other;
    std::string how;
    std::vector<std::string> steps;

    // For the "enable" case: this object starts inactive, so the hook runs in the middle of the
    // other's step, when that step activates it.
    void onEnable() override {
        if (how == "hide on enable") startSequence(Hide(*other));
    }
    void HideOther() { startSequence(Hide(*other)); }
    Sequence Outer() {
        std::string mine = "outer";
        co_await nextFrame();
        if (how == "hide self") object().setActive(false);
        if (how == "stop self") engine().scheduler().stopSequences(*this);
        // The sequence is made by the other Chainer and started on it, so it belongs to that
        // object and is not itself ended when this one is hidden.
        if (how == "start") other->get<Chainer>()->startSequence(other->get<Chainer>()->Hide(object()));
        if (how == "enable") other->setActive(true);
        if (how == "broadcast") engine().broadcast(*other, "HideOther");
        // Reached even though the sequence has just been stopped, because a step under way is
        // allowed to finish.
        steps.push_back(mine + " went on");
        co_await nextFrame();
        // Must not appear in any case of the test: it would mean that a stopped sequence was
        // resumed.
        steps.push_back(mine + " resumed");
    }
    // Has no wait, so it runs to its end inside startSequence, while the caller's step is still on
    // the stack. The co_return is what makes it a coroutine.
    Sequence Hide(Object& target) {
        std::string mine = "hider";
        target.setActive(false);
        steps.push_back(mine + " hid " + target.name());
        co_return;
    }
};

// Notes the render phase; draws nothing.
class NotingGraphics : public NullGraphics {
public:
    // The scene has one camera, so one frame gives one entry.
    void renderCamera(const CameraView&, const std::vector<DrawItem>&) override { FrameProbe::note("9 render"); }
};

}  // namespace

// One frame in which every phase has something to do: the probe is new (start), touched
// (input), meets the spot (physics), updates, has a call due, a sequence waiting, an animation
// hook, a camera on its object, a sequence at the end of the frame, and a scene load requested.
TEST_F(EngineTest, AFrameRunsItsPhasesInTheOrderEngineHDocuments) {
    registry_.add<FrameProbe>();
    writeScene("Next", R"({ "objects": [ { "name": "New", "components": [ { "type": "Recorder", "label": "new" } ] } ] })");
    // The probe's box reaches x = 0.5 and Spot's circle begins at 0.6 - 0.3 = 0.3, so they overlap
    // by 0.2 and the physics phase has a contact to report. Without gravity the probe stays under
    // the touch.
    load(R"({ "objects": [
        { "name": "Probe", "tag": "MainCamera", "components": [ { "type": "Camera" },
            { "type": "Rigidbody2D", "gravityScale": 0 }, { "type": "BoxCollider2D", "size": [1, 1] } ] },
        { "name": "Spot", "position": [0.6, 0], "components": [ { "type": "CircleCollider2D", "radius": 0.3 } ] } ] })");
    NotingGraphics graphics;
    SceneRenderer renderer(graphics);
    engine().setRenderer(&renderer);
    engine().addAnimationHook([](float) { FrameProbe::note("8 animation"); });
    // Added from code after the load, so its start is still pending when the measured frame
    // begins.
    FrameProbe& probe = *obj("Probe").add<FrameProbe>();
    probe.startSequence(probe.Waits());
    // A delay of zero does not mean a call at once: it waits for the scheduled phase of the next
    // frame.
    probe.invoke("Scheduled", 0);
    // Destruction waits for the end of the frame, so Spot can still touch the probe in the physics
    // phase.
    engine().world().destroy(obj("Spot"));
    touch(true, {540, 960});  // the middle of the screen: the probe's collider
    journal().clear();
    frames(1);
    // The new scene's entries come last, after the old scene's end of frame. There is no
    // "new:start" yet, since start waits for the following frame.
    EXPECT_EQ(journal(), (std::vector<std::string>{"2 start", "3 input", "4 physics", "5 update", "6 scheduled",
                                                   "7 sequences", "8 animation", "9 render", "9 post-render",
                                                   "10 end", "new:enable", "new:loaded"}));
    EXPECT_EQ(engine().scenes().currentName(), "Next") << "11: the cleanup, then the requested load";
}

TEST_F(EngineTest, SequenceFirstStepRunsInsideStartThenWaitsResumeInLaterFrames) {
    load(R"({ "objects": [ { "name": "S" } ] })");
    auto* s = obj("S").add<Stepper>();
    frames(1);  // frame 0
    s->startSequence(s->Run());
    EXPECT_EQ(s->steps, (std::vector<std::string>{"first@0"}));
    frames(40);
    // The first wait ends in frame 1. Half a second is 30 frames at 60 a second, so the second
    // wait ends in frame 31.
    EXPECT_EQ(s->steps, (std::vector<std::string>{"first@0", "frame@1", "half@31", "end@31"}));
}

TEST_F(EngineTest, SequencesEndWhenTheirObjectIsDeactivatedOrDestroyed) {
    load(kTwoRecorders);
    auto& mid = *obj("Mid").get<Recorder>();
    auto& leaf = *obj("Leaf").get<Recorder>();
    // The count of 100 keeps both sequences alive well beyond the frames run here, so they can end
    // only by being stopped.
    mid.startSequence("Count", 100);
    leaf.startSequence("Count", 100);
    frames(2);
    EXPECT_EQ(engine().scheduler().sequenceCount(), 2u);
    obj("Mid").setActive(false);  // takes Leaf's sequence with it
    EXPECT_EQ(engine().scheduler().sequenceCount(), 0u);
    EXPECT_EQ(seen("leaf:disable").size(), 1u);

    // Activating the object again does not bring the old sequence back, so a new one is started to
    // test the second way of ending, by destruction.
    obj("Mid").setActive(true);
    mid.startSequence("Count", 100);
    engine().world().destroy(obj("Mid"));
    // Destruction takes effect at the end of a frame, so one has to run before the count is read.
    frames(1);
    EXPECT_EQ(engine().scheduler().sequenceCount(), 0u);
    EXPECT_EQ(findByNameOrPath(engine().world(), "Leaf"), nullptr);
}

// A step that stops the sequence running it, directly or through another sequence it starts,
// finishes that step and is then ended: nothing of it runs again, even once its object is back.
TEST_F(EngineTest, ASequenceStoppedDuringItsOwnStepFinishesTheStepAndEnds) {
    registry_.add<Chainer>();
    struct Case {
        const char* how;
        const char* otherHow;
        bool otherActive;
        bool hidden;
    };
    // Only "stop self" leaves the object active. In the "enable" case B must start inactive, or
    // its onEnable would run during the load and not inside A's step.
    const Case cases[] = {{"hide self", "", true, true},
                          {"stop self", "", true, false},
                          {"start", "", true, true},
                          {"enable", "hide on enable", false, true},
                          {"broadcast", "", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        load(std::string(R"({ "objects": [
            { "name": "A", "components": [ { "type": "Chainer", "other": "B", "how": ")") + c.how + R"(" } ] },
            { "name": "B", "active": )" + (c.otherActive ? "true" : "false") +
             R"(, "components": [ { "type": "Chainer", "other": "A", "how": ")" + c.otherHow + R"(" } ] } ] })");
        auto& a = *obj("A").get<Chainer>();
        a.startSequence(a.Outer());
        // The first frame runs the step that stops the sequence; the other two give a sequence
        // wrongly kept the chance to resume.
        frames(3);
        EXPECT_EQ(a.steps, (std::vector<std::string>{"outer went on"}));
        EXPECT_EQ(obj("A").activeSelf(), !c.hidden);
        EXPECT_EQ(engine().scheduler().sequenceCount(), 0u);
        // A sequence that was merely paused by hiding would go on now, so the list is compared
        // again after more frames.
        obj("A").setActive(true);
        frames(3);
        EXPECT_EQ(a.steps, (std::vector<std::string>{"outer went on"}));
        EXPECT_TRUE(errors_.empty()) << errors_.front();
    }
}

TEST_F(EngineTest, ScheduledCallsRepeatGoOnWhileInactiveAndEndWithTheObject) {
    load(kTwoRecorders);
    auto& root = *obj("Root").get<Recorder>();
    root.invokeRepeating("Tick", 0.5f, 1.0f);  // at 0.5, 1.5, 2.5 ...
    frames(31);
    EXPECT_EQ(seen("root:Tick").size(), 1u);
    obj("Root").setActive(false);
    // Frame 91 is just past 1.5 s, so the second tick has come although the object is inactive.
    frames(60);
    EXPECT_EQ(seen("root:Tick").size(), 2u);
    EXPECT_TRUE(root.isInvoking("Tick"));
    root.cancelInvoke("Tick");
    // Two more seconds pass the times of the next two ticks, 2.5 and 3.5 s, and neither may
    // arrive.
    frames(120);
    EXPECT_EQ(seen("root:Tick").size(), 2u);

    auto& mid = *obj("Mid").get<Recorder>();
    // Due after about six frames, but the object is gone at the end of the first.
    mid.invoke("Tick", 0.1f);
    engine().world().destroy(obj("Mid"));
    frames(30);
    EXPECT_TRUE(seen("mid:Tick").empty());
}

// A name the class does not answer is refused when the call or the sequence is asked for, with
// one error naming the class and the name, not seconds later when it would be due.
TEST_F(EngineTest, ABadNameIsRefusedWhenItIsScheduledOrStarted) {
    load(kTwoRecorders);
    auto& root = *obj("Root").get<Recorder>();
    struct Case {
        const char* what;
        // Holds one scheduling or starting call, so that all forms go through the same checks.
        // Methods and sequences are looked up separately: Count exists but is a sequence, so
        // invoke refuses it, and startSequence refuses the method Tick.
        std::function<void()> ask;
        const char* error;
    };
    const Case cases[] = {
        {"invoke", [&] { root.invoke("Tock", 2.0f); }, "Recorder has no method named Tock to call"},
        {"invokeRepeating", [&] { root.invokeRepeating("Tock", 2.0f, 1.0f); }, "Recorder has no method named Tock to call"},
        {"invoke of a sequence", [&] { root.invoke("Count", 2.0f); }, "Recorder has no method named Count to call"},
        {"startSequence", [&] { EXPECT_FALSE(root.startSequence("Tock")); }, "Recorder has no sequence named Tock"},
        {"startSequence of a method", [&] { EXPECT_FALSE(root.startSequence("Tick")); }, "Recorder has no sequence named Tick"},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that the count of one belongs to this call alone.
        errors_.clear();
        c.ask();
        ASSERT_EQ(errors_.size(), 1u) << c.what;
        EXPECT_NE(errors_[0].find(c.error), std::string::npos) << c.what << ": " << errors_[0];
        EXPECT_FALSE(root.isInvoking("Tock")) << c.what;
    }
    errors_.clear();
    // Four seconds, while the latest call asked for would have come first at 2 s and again at 3 s.
    frames(240);  // past every delay: nothing was kept to fail later
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(engine().scheduler().sequenceCount(), 0u);
}

TEST_F(EngineTest, BroadcastReachesActiveDescendantsInDepthOrder) {
    load(kTwoRecorders);
    journal().clear();
    engine().broadcast(obj("Root"), "Ping");
    engine().broadcast(obj("Mid"), "PingWith", &obj("Root"));
    engine().broadcast(obj("Root"), "Nobody");  // dropped without a word
    // A parent comes before its children, and Off is left out because it is inactive. The start of
    // the broadcast is itself a receiver.
    EXPECT_EQ(journal(), (std::vector<std::string>{"root:Ping", "mid:Ping", "leaf:Ping", "mid:PingWith Root",
                                                   "leaf:PingWith Root"}));
    EXPECT_TRUE(errors_.empty());
    // With the last argument true, a message that nobody answers is an error and not silently
    // dropped.
    engine().broadcast(obj("Root"), "Nobody", {}, true);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("Nobody"), std::string::npos);
}

TEST_F(EngineTest, AHandlerMayBroadcastInTurnAndTheOuterBroadcastGoesOn) {
    registry_.add<Relay>();
    load(R"({ "objects": [
        { "name": "A", "components": [ { "type": "Relay", "next": "B" } ],
          "children": [ { "name": "A2", "components": [ { "type": "Relay" } ] } ] },
        { "name": "B", "components": [ { "type": "Relay", "next": "C" } ] },
        { "name": "C", "components": [ { "type": "Relay", "next": "D" } ] },
        { "name": "D", "components": [ { "type": "Relay" } ] } ] })");
    engine().broadcast(obj("A"), "Pass");  // four deep: the lists of the outer ones stay valid
    // A's handler broadcasts to B, B's to C and C's to D before A's own broadcast goes on to the
    // child A2, so A2 comes last.
    EXPECT_EQ(journal(), (std::vector<std::string>{"A", "B", "C", "D", "A2"}));
    journal().clear();
    engine().broadcast(obj("C"), "Pass");
    EXPECT_EQ(journal(), (std::vector<std::string>{"C", "D"}));
}

TEST_F(EngineTest, WaitsScheduledCallsAndDelayedDestructionAgreeOnWhenATimeHasCome) {
    load(kTwoRecorders);
    const float dt = 0.01f;  // a little under 0.01 s: fifty frames fall just short of 0.5 s
    frames(1, dt);
    Stepper& s = *obj("Root").add<Stepper>();
    s.startSequence(s.HalfASecond());
    obj("Root").get<Recorder>()->invoke("Tick", 0.5f);
    // A handle, because the object is freed during the test: get() then gives null, where a plain
    // pointer would dangle.
    ObjectHandle leaf = obj("Leaf").handle();
    engine().world().destroy(obj("Leaf"), 0.5f);
    // -1 means not seen yet; otherwise the number of the first frame after which the effect was
    // visible.
    int waited = -1, ticked = -1, gone = -1;
    for (int i = 1; i <= 60; ++i) {
        frames(1, dt);
        if (waited < 0 && !s.steps.empty()) waited = i;
        if (ticked < 0 && !seen("root:Tick").empty()) ticked = i;
        if (gone < 0 && !leaf.get()) gone = i;
    }
    // Needed because three effects that never came would all be -1 and pass the comparisons below.
    EXPECT_GT(ticked, 0);
    // The three are compared with each other and not with a fixed frame: whether the fiftieth or
    // the next one counts as half a second matters less than that they agree.
    EXPECT_EQ(waited, ticked);
    EXPECT_EQ(gone, ticked);
}

TEST_F(EngineTest, ListedReferencesKeepTheirFieldsNameAfterLoadingAndCloning) {
    load(R"({ "objects": [ { "name": "Gone" },
        { "name": "A", "components": [ { "type": "Recorder", "others": [ "Gone" ] } ] } ],
      "templates": [ { "name": "T", "components": [ { "type": "Recorder", "others": [ "Gone" ] } ] } ] })");
    // Cloned while Gone still exists, so the copied reference goes stale later and has to name its
    // field in the error.
    Object* clone = engine().world().instantiate(*engine().world().find("@T"), {0, 0, 0});
    engine().world().destroy(obj("Gone"));
    frames(1);
    engine().broadcast(obj("A"), "UseOthers");
    engine().broadcast(*clone, "UseOthers");
    // One error from the loaded object and one from the clone.
    ASSERT_EQ(errors_.size(), 2u);
    for (const std::string& e : errors_) {
        EXPECT_NE(e.find("Recorder.others refers to a destroyed Object"), std::string::npos) << e;
    }
}

TEST_F(EngineTest, ACloneUnderAParentOutsideTheWorldJoinsItWithThatParentOnly) {
    load(R"({ "objects": [], "templates": [ { "name": "T", "components": [ { "type": "Recorder", "label": "t" } ] } ] })");
    World& world = engine().world();
    size_t before = world.behaviours().size();
    std::unique_ptr<Object> holder = world.createDetached("Holder");
    // The clone belongs to its parent, and the holder to the unique_ptr here, so neither is part
    // of the world yet.
    Object* clone = world.instantiate(*world.find("@T"), {0, 0, 0}, holder.get());
    EXPECT_EQ(world.behaviours().size(), before) << "not registered while its parent is outside";
    EXPECT_FALSE(clone->activeInHierarchy());
    // Ownership of the holder moves to the world; the clone stays where it is, so the pointer to
    // it remains good.
    world.adopt(std::move(holder));
    EXPECT_EQ(world.behaviours().size(), before + 1) << "registered once, with its parent";
    frames(1);
    // An object registered twice would show up here as a second start.
    EXPECT_EQ(seen("t:start").size(), 1u);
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
    // 59 frames are just short of the one second asked for; the two after them pass it.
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
    // The position given here replaces the template's, and its rotation of 30 is dropped, while
    // its scale is kept.
    Object* clone = engine().world().instantiate(*tmpl, {3, 4, 0});
    EXPECT_EQ(clone->tag(), "Bubble");
    EXPECT_EQ(clone->localEulerAngles().z, 0.0f);  // identity rotation
    EXPECT_EQ(clone->localScale().x, 2.0f);
    EXPECT_EQ(clone->position(), (Vec3{3, 4, 0}));
    // Star sits at y = 1 under a scale of 2, so it is at 4 + 2 = 6. With the template's rotation
    // kept, x would differ from 3 too.
    EXPECT_EQ(clone->child(0)->position(), (Vec3{3, 6, 0}));  // through the parent's scale
    EXPECT_EQ(clone->get<Recorder>()->other.get(), clone->child(0));  // inside: the clone's own copy
    EXPECT_EQ(clone->child(0)->get<Recorder>()->other.get(), &obj("Outside"));  // outside: unchanged
    EXPECT_EQ(tmpl->get<Recorder>()->other.get(), tmpl->child(0));
    // Exactly one also shows that the template itself was not enabled.
    EXPECT_EQ(seen("b:enable").size(), 1u);  // clones are enabled at once, started next frame
    EXPECT_TRUE(seen("b:start").empty());
    frames(1);
    EXPECT_EQ(seen("b:start").size(), 1u);
    EXPECT_FALSE(tmpl->activeInHierarchy());
}

TEST_F(EngineTest, SceneLoadKeepsSurvivorsAndTellsEveryoneAfterwards) {
    writeScene("Second", R"({ "objects": [ { "name": "New", "components": [ { "type": "Recorder", "label": "new" } ] } ] })");
    load(kTwoRecorders, "First");
    // Keeping a child keeps the whole tree it belongs to, so Root is still found after the load.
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
    // Survivors and new objects are each told once.
    EXPECT_EQ(seen("new:loaded").size(), 1u);
}

// Nine digits always fit an int, so the length limit rules out overflow. 1234567890 would still
// fit but is refused by the same rule. Leading zeros are allowed, while signs, spaces and anything
// after the digits give -1.
TEST(ScenesTest, ABuildIndexIsOneToNineDigitsAndNothingElse) {
    const std::pair<const char*, int> cases[] = {
        {"0", 0}, {"2", 2}, {"007", 7}, {"123456789", 123456789}, {"1234567890", -1}, {"", -1},
        {"-1", -1}, {"+1", -1}, {" 1", -1}, {"1 ", -1}, {"1a", -1}, {"Home", -1}, {"2.0", -1},
    };
    for (auto [text, index] : cases) EXPECT_EQ(Scenes::parseIndex(text), index) << '"' << text << '"';
}

TEST_F(EngineTest, LoadNowTakesANameAnIndexOrItsDigitsAndNamesWhatIsNotInTheList) {
    writeScene("Second", R"({ "objects": [ { "name": "New" } ] })");
    load(kTwoRecorders, "First");  // the build list: Second, First
    Scenes& scenes = engine().scenes();
    std::string error;
    ASSERT_TRUE(scenes.loadNow(0, &error)) << error;
    EXPECT_EQ(scenes.currentName(), "Second");
    ASSERT_TRUE(scenes.loadNow("1", &error)) << error;
    EXPECT_EQ(scenes.currentName(), "First");
    EXPECT_EQ(scenes.buildIndex(), 1);
    // A number is reported as it is and a text in quotes, so the two loops expect different
    // messages. "2" and "-1" are reported as names, because neither is an index in the list.
    for (int bad : {2, -1}) {
        EXPECT_FALSE(scenes.loadNow(bad, &error));
        EXPECT_NE(error.find("no scene " + std::to_string(bad) + " in the build list"), std::string::npos) << error;
    }
    for (const char* bad : {"2", "Third", "-1"}) {
        EXPECT_FALSE(scenes.loadNow(bad, &error));
        EXPECT_NE(error.find(std::string("no scene \"") + bad + "\" in the build list"), std::string::npos) << error;
    }
    // The failed loads must leave the current scene as it was.
    EXPECT_EQ(scenes.currentName(), "First");
}

// A scene whose files have not arrived: the scene on screen plays on, its frames not marked as
// the last before a load, until the check says the files are in; then the load lands that frame.
TEST_F(EngineTest, ALoadWaitsForItsScenesFilesWhileTheSceneOnScreenPlaysOn) {
    writeScene("Second", R"({ "objects": [ { "name": "New" } ] })");
    load(kTwoRecorders, "First");
    bool arrived = false;
    std::vector<std::string> asked;
    // Refers to the test's own variables, so changing `arrived` later changes the answer without
    // setting the check again.
    engine().scenes().holdUntilReady([&](const std::string& name) {
        asked.push_back(name);
        return arrived;
    });
    for (bool async : {true, false}) {
        SCOPED_TRACE(async ? "async" : "single");
        arrived = false;
        async ? engine().scenes().loadAsync("Second") : engine().scenes().load("Second");
        // Cleared after the request, so the update entries found below come from the frames spent
        // waiting.
        journal().clear();
        // More than the one extra frame an async load takes by itself, so it is the files that
        // hold it back.
        frames(5);
        EXPECT_EQ(engine().scenes().currentName(), "First");
        EXPECT_FALSE(seen("root:update").empty()) << "the scene on screen still runs";
        EXPECT_TRUE(engine().scenes().waitingForFiles());
        EXPECT_FALSE(engine().scenes().replacesThisFrame());
        arrived = true;
        // No frame has run since the line above: the answer follows the check at once, not its
        // result from the last frame.
        EXPECT_TRUE(engine().scenes().replacesThisFrame());
        frames(1);
        EXPECT_EQ(engine().scenes().currentName(), "Second");
        EXPECT_FALSE(engine().scenes().waitingForFiles());
        EXPECT_EQ(asked.back(), "Second");
        // Puts First back so that the second kind of load starts from the same place.
        load(kTwoRecorders, "First");
    }
    EXPECT_TRUE(errors_.empty());
}

TEST_F(EngineTest, ABrokenSceneLoadLeavesTheCurrentSceneInPlace) {
    writeScene("Broken", R"({ "objects": [ { "name": "X", "components": [ { "type": "Nope" } ] } ] })");
    load(kTwoRecorders, "First");
    engine().scenes().load("Broken");
    // The request itself reports nothing; the load is tried at the end of this frame, and its
    // failure is logged.
    frames(1);
    EXPECT_EQ(engine().scenes().currentName(), "First");
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("Broken.json"), std::string::npos);
    EXPECT_NE(errors_[0].find("Nope"), std::string::npos);
}

TEST_F(EngineTest, AMissingReferenceInAFrameIsLoggedWithBehaviourFieldAndObjectAndSkipsOnlyTheRestOfThatHook) {
    registry_.add<Careless>();
    load(R"({ "objects": [ { "name": "A", "components": [ { "type": "Careless" }, { "type": "Recorder", "label": "a" } ] },
                           { "name": "B" } ] })");
    Careless& c = *obj("A").get<Careless>();
    frames(1);
    EXPECT_EQ(c.reached, 0);
    // Careless comes first on the same object, so this shows that its failure did not stop the
    // frame for those after it.
    EXPECT_EQ(seen("a:update").size(), 1u) << "the next behaviour's update still ran";
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("Careless.target has not been assigned"), std::string::npos) << errors_[0];
    EXPECT_NE(errors_[0].find("Careless.update on 'A'"), std::string::npos) << errors_[0];

    c.target = &obj("B");
    frames(1);
    EXPECT_EQ(c.reached, 1);
    engine().world().destroy(obj("B"));
    // In the first frame B still exists, so the count goes from 1 to 2; in the second the
    // reference is stale, which adds the second error and leaves the count alone.
    frames(2);  // destroyed at the end of the first of them
    EXPECT_EQ(c.reached, 2);
    ASSERT_EQ(errors_.size(), 2u);
    EXPECT_NE(errors_[1].find("Careless.target refers to a destroyed Object"), std::string::npos) << errors_[1];
}

}  // namespace sp::test
