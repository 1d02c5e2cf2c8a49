// The engine: one world of scene objects, the services behaviours use, and the frame loop.
//
//   Engine engine(options);                 // services, an empty world
//   engine.scenes().load("Sudhollow");      // done at the end of the next frame() call
//   while (running) engine.frame(Engine::kFixedStep);
//
// One frame, in this order (every hook is guarded: a throw is logged and skipped):
//   1. time        deltaTime, smoothDeltaTime and game time advance
//   2. start       start() on behaviours that have not started and whose object is active
//   3. input       the touch filter, if any (Input.h); then the primary touch: touch-down on the
//                  top-most enabled collider under the point, then touch-drag every frame while
//                  held (moving or not), touch-up on release
//   4. physics     fixed steps of kFixedStep s for the time accumulated; after each step,
//                  contact-begin and contact-stay callbacks for the colliders in contact
//   5. update      start() for behaviours made since step 2, then update() on active ones
//   6. scheduled   calls scheduled by name whose time has come (they run on inactive objects too)
//   7. sequences   sequences waiting for a frame, or for seconds that have now passed, resume
//   8. animation   animators advance
//   9. render      cameras in depth order, each followed by onPostRender() of the behaviours on
//                  its object (the camera's target still bound)
//  10. end         sequences waiting for the end of the frame resume
//  11. cleanup     objects marked for destruction are removed (children too); a requested scene
//                  load replaces the scene; then onEnable/onSceneLoaded of the new scene run;
//                  the log shows the counts of console lines it folded (Log.h)
// Nothing here is threaded: hooks, handlers, sequences and scheduled calls interleave only at
// these phase boundaries. With setProfiling(true) and a trace open, each frame ends with a trace
// event of kind "profile" whose "us" holds the microseconds phases 1 to 11 took, in this order,
// and whose "wall_us" is the wall time since the previous frame began (the whole previous frame:
// what the loop did around the engine too, such as presenting and pacing; 0 on the first), and
// one more field for each counter the run added (addProfileCounter), read as the frame ends.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "Behaviour.h"
#include "ClassInfo.h"
#include "Components.h"
#include "Input.h"
#include "Log.h"
#include "NullService.h"
#include "Physics.h"
#include "Random.h"
#include "Scenes.h"
#include "Scheduler.h"
#include "Store.h"
#include "Time.h"
#include "Trace.h"
#include "World.h"

namespace sp {

// Draws the world's cameras; the engine calls it in the render phase.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void render(Engine& engine) = 0;
};

struct EngineOptions {
    std::string contentDir = "content";
    std::string dataDir = ".";
    uint64_t seed = 1;
    int screenWidth = 1080, screenHeight = 1920;
};

class Engine {
public:
    static constexpr float kFixedStep = 1.0f / 60.0f;

    explicit Engine(EngineOptions options, const ClassRegistry* registry = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Runs one frame of `dt` seconds of game time.
    void frame(float dt);

    World& world() { return *world_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    Scenes& scenes() { return *scenes_; }
    Store& store() { return *store_; }
    Trace& trace() { return trace_; }
    Scheduler& scheduler() { return scheduler_; }
    // The physics world of the registry (ClassRegistry::setPhysics), else one with no colliders.
    Physics& physics() { return *physics_; }
    const FrameTime& time() const { return time_; }
    const EngineOptions& options() const { return options_; }
    const ClassRegistry& registry() const { return *registry_; }
    AssetSource& assets() { return *assets_; }
    void setAssets(AssetSource* assets);
    AudioOut& audio() { return *audio_; }
    void setAudio(AudioOut* audio);
    void setRenderer(FrameRenderer* renderer) { renderer_ = renderer; }
    void setProfiling(bool on) { profiling_ = on; }
    // A figure for each frame's profile event, under `name` (the renderer's shaded pixels).
    void addProfileCounter(const std::string& name, std::function<int64_t()> read) {
        profileCounters_.emplace_back(name, std::move(read));
    }
    // Sees the device's touch before the game in the input phase (Input.h); null: none.
    void setTouchFilter(TouchFilter* filter) { touchFilter_ = filter; }

    // Services that the run attaches (the Graphics, the advertising layer, the link opener,
    // ...), found by type; the owner outlives the engine's frames. Where the run attached none,
    // a type with a null implementation (NullService.h) gets the engine's own, made on first
    // use and kept as long as the engine; any other type (the Graphics, in a run that draws
    // nothing) gets null. Attaching null puts the null implementation back.
    template <class T>
    T* service() {
        auto it = services_.find(key<T>());
        if (it != services_.end() && it->second) return static_cast<T*>(it->second);
        if constexpr (kHasNullService<T>) {
            return &nullBase<T>();
        } else {
            return nullptr;
        }
    }
    template <class T>
    void setService(T* service) {
        services_[key<T>()] = service;
    }
    // The engine's own null implementation of T, in use or not: tests read what it recorded.
    template <class T>
    typename NullService<T>::Type& nullService() {
        return static_cast<typename NullService<T>::Type&>(nullBase<T>());
    }
    // Systems that advance every frame in the animation phase (animators).
    void addAnimationHook(std::function<void(float dt)> hook) { animationHooks_.push_back(std::move(hook)); }
    // The active camera tagged "MainCamera", else the first active camera; null if none.
    Camera* mainCamera() const;
    // The object the current touch began on, if it is still alive.
    Object* touchedObject() const { return touched_.get(); }

    // Sends `name` to every active behaviour on `target` and its descendants that has a method of
    // that name, at once; with `requireReceiver`, no receiver at all is logged as an error.
    void broadcast(Object& target, MessageId name, const MessageArg& arg = {}, bool requireReceiver = false);
    void broadcast(Object& target, const std::string& name, const MessageArg& arg = {},
                   bool requireReceiver = false) {
        broadcast(target, messageId(name), arg, requireReceiver);
    }

    // Runs a hook of a behaviour, logging what it throws instead of letting it through.
    template <class F>
    void guard(Behaviour& b, const char* hook, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            reportThrow(b, hook, e);
        }
    }
    void reportThrow(Behaviour& b, const char* hook, const std::exception& e);

    // The one rule for the hooks that touches, contacts and cameras send to an object's
    // behaviours: each behaviour on `object`, in component order, that is enabled and has
    // started, while the object stays active (a hook that hides it ends the round). Components
    // are read by index, so a hook may add one; it gets the next round, once it has started.
    // Each call is guarded. (start, onEnable, onDisable and onSceneLoaded follow the object's
    // lifecycle instead; see Behaviour.h.)
    template <class F>
    void callHook(Object& object, const char* hook, F&& call) {
        for (size_t i = 0; i < object.components().size() && object.activeInHierarchy(); ++i) {
            Component* c = object.components()[i].get();
            if (!c->classInfo().isBehaviour || !c->enabled()) continue;
            auto* b = static_cast<Behaviour*>(c);
            if (b->started_) guard(*b, hook, [&] { call(*b); });
        }
    }

    // Called by Object when an object becomes active or inactive in the hierarchy.
    void objectActivated(Object& object);
    void objectDeactivated(Object& object);
    // Called when objects made outside a scene load (clones, new objects) enter the world.
    void objectsCreated(Object& root);
    // Runs the start() of every behaviour still waiting for it (done by frame(); exposed for
    // tests and the scene loader).
    void runPendingStarts();
    // Applies a finished scene load; called by Scenes in the cleanup phase.
    void sceneReplaced(const std::vector<Object*>& newRoots);

private:
    // By the pointer's type, which is complete even where T is only declared (the core asks for
    // the Graphics without knowing it).
    template <class T>
    static std::type_index key() {
        return std::type_index(typeid(T*));
    }
    template <class T>
    T& nullBase() {
        std::shared_ptr<void>& held = nullServices_[key<T>()];
        if (!held) held = std::shared_ptr<T>(NullService<T>::make(*this));
        return *static_cast<T*>(held.get());
    }
    void dispatchTouch();
    void runUpdates();
    void stepPhysics(float dt);
    void deliverContacts(bool begin);
    void markPhase(int phase);
    void traceProfile();
    void cleanup();
    bool loading() const { return loadingDepth_ > 0; }

    EngineOptions options_;
    ClassRegistry ownRegistry_;
    const ClassRegistry* registry_;
    Log log_;
    Trace trace_;
    Random random_;
    Input input_;
    FrameTime time_;
    Scheduler scheduler_;
    std::unique_ptr<World> world_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Scenes> scenes_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<AssetSource> defaultAssets_;
    std::unique_ptr<AudioOut> silentAudio_;
    AssetSource* assets_ = nullptr;
    AudioOut* audio_ = nullptr;
    FrameRenderer* renderer_ = nullptr;
    TouchFilter* touchFilter_ = nullptr;
    std::unordered_map<std::type_index, void*> services_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> nullServices_;
    std::vector<std::function<void(float)>> animationHooks_;
    double physicsTime_ = 0;
    std::vector<Contact> contacts_;
    bool profiling_ = false;
    int64_t phaseStarts_[12] = {};  // steady-clock microseconds as each phase began, then the end
    int64_t previousFrameStart_ = 0;  // phaseStarts_[0] of the frame before, 0 before the first
    std::vector<std::pair<std::string, std::function<int64_t()>>> profileCounters_;
    ObjectHandle touched_;
    bool wasHeld_ = false;
    int loadingDepth_ = 0;
    std::vector<std::vector<Behaviour*>> broadcastBuffers_;
    size_t broadcastDepth_ = 0;
};

template <class T>
T& Behaviour::service() const {
    static_assert(kHasNullService<T>,
                  "a service without a null implementation may be missing: ask engine().service<T>()");
    return *engine().service<T>();
}

}  // namespace sp
