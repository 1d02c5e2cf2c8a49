/*
 * Builds the services of a run and moves the game forward one frame at a time. frame() runs the
 * phases in a fixed order, and each calls into behaviours through guard() or callHook(), so a
 * standard exception is logged and the rest of the frame goes on. Hooks may create objects, change
 * the hierarchy or send messages while a loop is running, so the loops here go by index, take a
 * snapshot or fix their count first. Destruction and scene changes wait for cleanup(), which keeps
 * the pointers taken during a frame valid.
 */
#include "Engine.h"

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "Animator.h"
#include "DefaultAssets.h"

namespace sp {
namespace {

constexpr int kMaxPhysicsStepsPerFrame = 5;  // a long hitch slows the game instead of spiralling

// Voice 0 is what AudioSource treats as no voice, so with this output a source never counts as
// playing.
class SilentAudio : public AudioOut {
public:
    uint32_t play(const AudioClip&, float, bool) override { return 0; }
    void stop(uint32_t) override {}
    bool isPlaying(uint32_t) const override { return false; }
    void setVolume(uint32_t, float) override {}
};

// The physics of an engine whose registry has none: no colliders, so nothing to step or touch.
class NoPhysics : public Physics {
public:
    void sync() override {}
    void step(float) override {}
    void begunContacts(std::vector<Contact>& out) override { out.clear(); }
    void stayingContacts(std::vector<Contact>& out) override { out.clear(); }
    Object* pick(Vec2) override { return nullptr; }
    void ignoreLayerCollision(int, int, bool) override {}
};

// The steady clock does not jump when the system time is set, so differences between two readings
// are usable as durations.
int64_t nowMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Behaviours of `root` and of its descendants that are active, in depth-first order.
void collectActiveBehaviours(Object& root, std::vector<Behaviour*>& out) {
    // An inactive object cuts off its whole subtree, even children that are active themselves.
    if (!root.activeSelf()) return;
    for (auto& c : root.components()) {
        if (c->classInfo().isBehaviour) out.push_back(static_cast<Behaviour*>(c.get()));
    }
    for (size_t i = 0; i < root.childCount(); ++i) collectActiveBehaviours(*root.child(i), out);
}

}  // namespace

// The order matters: the physics factory receives this engine once the world, store and scenes
// exist, but before assets_ and audio_ are set, so it must not use those two.
Engine::Engine(EngineOptions options, const ClassRegistry* registry)
    : options_(std::move(options)),
      registry_(registry ? registry : &ownRegistry_),
      random_(options_.seed),
      scheduler_(*this) {
    if (!registry) addEngineComponents(ownRegistry_);
    input_.setScreenSize(options_.screenWidth, options_.screenHeight);
    log_.addListener([this](LogLevel level, const std::string& text) {
        if (trace_.enabled()) trace_.event("log", {{"level", logLevelName(level)}, {"text", text}});
    });
    world_ = std::make_unique<World>(this);
    store_ = std::make_unique<Store>(options_.dataDir + "/prefs.json", log_);
    scenes_ = std::make_unique<Scenes>(*this, options_.contentDir);
    if (ClassRegistry::PhysicsFactory make = registry_->physics()) physics_ = make(*this);
    if (!physics_) physics_ = std::make_unique<NoPhysics>();
    defaultAssets_ = std::make_unique<DefaultAssets>(options_.contentDir, log_);
    silentAudio_ = std::make_unique<SilentAudio>();
    assets_ = defaultAssets_.get();
    audio_ = silentAudio_.get();
}

// Members are destroyed in reverse order of declaration, so without the explicit resets physics_,
// scenes_ and store_ would be gone before the world.
Engine::~Engine() {
    // Objects go before the services their components call while detaching.
    world_.reset();
    physics_.reset();
}

void Engine::setAssets(AssetSource* assets) { assets_ = assets ? assets : defaultAssets_.get(); }
void Engine::setAudio(AudioOut* audio) { audio_ = audio ? audio : silentAudio_.get(); }

// A MissingReference puts its own message first and the place after it; other exceptions name the
// failed hook first.
void Engine::reportThrow(Behaviour& b, const char* hook, const std::exception& e) {
    if (dynamic_cast<const MissingReference*>(&e)) {
        log_.error(std::string(e.what()) + " (in " + b.typeName() + "." + hook + " on '" + b.object().path() + "')");
    } else {
        log_.error(std::string(b.typeName()) + "." + hook + " on '" + b.object().path() + "' failed: " + e.what());
    }
}

void Engine::frame(float dt) {
    // 1. time
    markPhase(0);
    // Game time grows by the length of the frame before, so this must come before deltaTime is
    // overwritten. The first frame adds nothing. With frames of 0.02 and 0.03 s, the second frame
    // begins 0.02 s after the first and the third 0.05 s after it.
    if (time_.begun > 0) time_.time += time_.deltaTime;
    time_.frame = time_.begun++;
    time_.deltaTime = dt;
    // Each frame moves the smoothed value a fifth of the way to dt: from 0.016 with a dt of 0.026
    // it goes to 0.018. The first frame takes dt as it is, since there is nothing to smooth from.
    time_.smoothDeltaTime = time_.smoothDeltaTime == 0 ? dt : time_.smoothDeltaTime + (dt - time_.smoothDeltaTime) * 0.2f;
    world_->setTime(time_.time);
    trace_.setClock(time_.frame, time_.time);
    // 2. start
    markPhase(1);
    runPendingStarts();
    // 3. input
    markPhase(2);
    // The filter works on the raw touch and its result is stored apart, so dispatchTouch() must
    // come after it to see this frame's filtered touch.
    if (touchFilter_) {
        const TouchState touch =
            touchFilter_->filter(input_.rawTouch(), dt, input_.screenWidth(), input_.screenHeight());
        input_.setFilteredTouch(touch, touchFilter_->coversGame());
    }
    dispatchTouch();
    // 4. physics
    markPhase(3);
    stepPhysics(dt);
    // 5. update
    markPhase(4);
    runPendingStarts();
    runUpdates();
    // 6. scheduled calls
    markPhase(5);
    scheduler_.runDue();
    // 7. sequences
    markPhase(6);
    scheduler_.resumeTimed();
    // 8. animation
    markPhase(7);
    advanceAnimators(*world_, dt);
    for (auto& hook : animationHooks_) hook(dt);
    // 9. render
    markPhase(8);
    if (renderer_) renderer_->render(*this);
    // 10. end of frame
    markPhase(9);
    scheduler_.resumeEndOfFrame();
    // 11. cleanup
    markPhase(10);
    cleanup();
    log_.flushRepeats();  // the console's "(repeated N times)" for lines that went on repeating
    markPhase(11);
    traceProfile();
}

void Engine::markPhase(int phase) {
    if (profiling_) phaseStarts_[phase] = nowMicroseconds();
}

void Engine::traceProfile() {
    if (!profiling_ || !trace_.enabled()) return;
    nlohmann::json us = nlohmann::json::array();
    // Twelve marks give eleven durations; the last mark is the end of cleanup, so writing this
    // event is not part of them.
    for (int i = 0; i < 11; ++i) us.push_back(phaseStarts_[i + 1] - phaseStarts_[i]);
    int64_t wall = previousFrameStart_ ? phaseStarts_[0] - previousFrameStart_ : 0;
    previousFrameStart_ = phaseStarts_[0];
    nlohmann::json fields = {{"us", std::move(us)}, {"wall_us", wall}};
    for (const auto& [name, read] : profileCounters_) fields[name] = read();
    trace_.event("profile", std::move(fields));
}

// Time that does not fill a step is carried to the next frame. kTimeSlack lets a step run when
// rounding leaves the sum just short of one.
void Engine::stepPhysics(float dt) {
    physicsTime_ += dt;
    for (int i = 0; physicsTime_ + kTimeSlack >= kFixedStep && i < kMaxPhysicsStepsPerFrame; ++i) {
        physics_->step(kFixedStep);
        physicsTime_ -= kFixedStep;
        // One buffer serves both kinds of contact, so the begun ones must be delivered before the
        // staying ones are fetched.
        physics_->begunContacts(contacts_);
        deliverContacts(true);
        physics_->stayingContacts(contacts_);
        deliverContacts(false);
    }
    // More than a step can be left only when the step limit ended the loop. A dt of 0.5 s runs 5
    // steps, about 0.083 s, and the remaining 0.417 s is dropped so that later frames need not
    // catch up.
    if (physicsTime_ > kFixedStep) physicsTime_ = 0;
}

void Engine::deliverContacts(bool begin) {
    for (const Contact& contact : contacts_) {
        Object* self = contact.self.get();
        Object* other = contact.other.get();
        // An earlier hook in this list may have affected either object, so the handles are
        // resolved for each contact and an empty one is skipped.
        if (!self || !other) continue;
        if (begin) {
            callHook(*self, "onContactBegin", [other](Behaviour& b) { b.onContactBegin(*other); });
        } else {
            callHook(*self, "onContactStay", [other](Behaviour& b) { b.onContactStay(*other); });
        }
    }
}

// A start() may create further behaviours, and the next round starts those in the same call. The
// limit of 8 rounds keeps a chain in which each start() makes another from hanging the frame; what
// is left waits for the next call.
void Engine::runPendingStarts() {
    std::vector<Behaviour*> ready;  // allocates only when something starts
    for (int guardRounds = 0; guardRounds < 8; ++guardRounds) {
        world_->takePendingStarts(ready);
        if (ready.empty()) return;
        for (Behaviour* b : ready) {
            if (b->started_) continue;
            // Set before the call, so a start() that throws is not tried again and a nested
            // runPendingStarts() cannot run it twice.
            b->started_ = true;
            guard(*b, "start", [&] { b->start(); });
        }
    }
}

// The count is taken once, so behaviours added by an update() wait for the next frame, while the
// second bound covers a list that shrank. The state is checked just before each call, so one
// update() can still switch off a later behaviour in the same frame.
void Engine::runUpdates() {
    const auto& all = world_->behaviours();
    size_t count = all.size();
    for (size_t i = 0; i < count && i < all.size(); ++i) {
        Behaviour* b = all[i];
        if (!b->started_ || !b->enabled() || !b->object().activeInHierarchy()) continue;
        guard(*b, "update", [&] { b->update(); });
    }
}

// Comparing held with wasHeld_ tells press, hold and release apart. The object is chosen at the
// press alone: a touch that began on nothing reaches no object later, even when it slides over
// one, and a drag that leaves its object still goes to it.
void Engine::dispatchTouch() {
    const TouchState& touch = input_.touch();
    auto each = [&](Object& o, const char* hook, void (Behaviour::*fn)()) {
        callHook(o, hook, [fn](Behaviour& b) { (b.*fn)(); });
    };
    if (touch.held && !wasHeld_) {
        touched_ = ObjectHandle();
        physics_->sync();  // colliders where their objects are now, for the hit test
        if (Camera* cam = mainCamera()) {
            Vec3 w = input_.screenToWorld(*cam, {touch.x, touch.y, 0});
            if (Object* hit = physics_->pick({w.x, w.y})) {
                touched_ = hit->handle();
                each(*hit, "onTouchDown", &Behaviour::onTouchDown);
            }
        }
    } else if (touch.held) {
        if (Object* o = touched_.get()) each(*o, "onTouchDrag", &Behaviour::onTouchDrag);
    } else if (wasHeld_) {
        if (Object* o = touched_.get()) each(*o, "onTouchUp", &Behaviour::onTouchUp);
        touched_ = ObjectHandle();
    }
    wasHeld_ = touch.held;
}

// A tagged camera ends the search at once, while the first usable one is only remembered in case
// no tag turns up.
Camera* Engine::mainCamera() const {
    Camera* best = nullptr;
    for (Component* c : world_->componentsOf<Camera>()) {
        auto* cam = static_cast<Camera*>(c);
        if (!cam->enabled() || !cam->object().activeInHierarchy()) continue;
        if (cam->object().tag() == "MainCamera") return cam;
        if (!best) best = cam;
    }
    return best;
}

// Each nesting level has its own list, kept for reuse between calls. A handler at depth 0 that
// broadcasts again fills list 1 and leaves list 0, still being walked, untouched. An inactive
// target gives an empty list, which counts as no receiver.
void Engine::broadcast(Object& target, MessageId name, const MessageArg& arg, bool requireReceiver) {
    if (trace_.enabled()) trace_.event("message", {{"name", messageName(name)}, {"target", target.name()}});
    if (broadcastBuffers_.size() <= broadcastDepth_) broadcastBuffers_.emplace_back();
    const size_t depth = broadcastDepth_++;
    broadcastBuffers_[depth].clear();
    if (target.activeInHierarchy()) collectActiveBehaviours(target, broadcastBuffers_[depth]);
    bool answered = false;
    // Handlers may change the hierarchy: the list was taken first, and destruction waits for the
    // end of the frame, so every pointer in it stays valid. A handler may broadcast in turn,
    // which can grow broadcastBuffers_: the list is reached by its depth, never by reference.
    for (size_t i = 0; i < broadcastBuffers_[depth].size(); ++i) {
        Behaviour* b = broadcastBuffers_[depth][i];
        const MethodEntry* m = b->classInfo().method(name);
        if (!m || !m->call) continue;
        answered = true;
        guard(*b, messageName(name).c_str(), [&] { m->call(*b, arg); });
    }
    --broadcastDepth_;
    if (requireReceiver && !answered) log_.error("Message " + messageName(name) + " has no receiver on '" + target.path() + "'");
}

// Parents come before their children, and a child that is switched off is skipped with everything
// below it. The sizes are read again on each pass, because onEnable() may add components or
// children.
void Engine::objectActivated(Object& object) {
    if (!object.activeSelf()) return;
    for (size_t i = 0; i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        if (c->classInfo().isBehaviour) {
            auto* b = static_cast<Behaviour*>(c);
            guard(*b, "onEnable", [&] { b->onEnable(); });
        } else if (&c->classInfo() == &ClassInfo::of<AudioSource>()) {
            if (auto* a = static_cast<AudioSource*>(c); a->playOnAwake) a->play();
        }
    }
    for (size_t i = 0; i < object.childCount(); ++i) objectActivated(*object.child(i));
}

void Engine::objectDeactivated(Object& object) {
    for (size_t i = 0; i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        if (c->classInfo().isBehaviour) {
            auto* b = static_cast<Behaviour*>(c);
            // Sequences end before onDisable() runs. Calls scheduled by name are not cancelled
            // here, as those also run on inactive objects.
            scheduler_.stopSequences(*b);
            guard(*b, "onDisable", [&] { b->onDisable(); });
        }
    }
    for (size_t i = 0; i < object.childCount(); ++i) {
        // A child already switched off was inactive before its parent, so it gets no second
        // onDisable().
        if (object.child(i)->activeSelf()) objectDeactivated(*object.child(i));
    }
}

// Objects made under an inactive parent get no onEnable() yet; it comes when the hierarchy above
// them is activated.
void Engine::objectsCreated(Object& root) {
    if (root.activeInHierarchy()) objectActivated(root);
}

// The touch is dropped first, so a finger still down sends no drag or release to an object of the
// old scene. Every new root is activated before the first onSceneLoaded(), which goes to all
// active behaviours in the world, not just those under newRoots. The snapshot keeps behaviours
// added by these hooks out of the round.
void Engine::sceneReplaced(const std::vector<Object*>& newRoots) {
    touched_ = ObjectHandle();
    for (Object* r : newRoots) {
        if (r->activeInHierarchy()) objectActivated(*r);
    }
    const auto& all = world_->behaviours();
    std::vector<Behaviour*> snapshot(all.begin(), all.end());
    for (Behaviour* b : snapshot) {
        if (!b->object().activeInHierarchy()) continue;
        guard(*b, "onSceneLoaded", [&] { b->onSceneLoaded(); });
    }
}

// Destroyed objects leave before a requested scene is applied, and both happen after the frame's
// last hooks and sequences, when no loop above still holds their pointers.
void Engine::cleanup() {
    world_->flushDestroyed(time_.time);
    scenes_->applyPending();
}

}  // namespace sp
