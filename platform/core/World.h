// The set of live scene objects and templates of one engine. It creates, clones and destroys
// objects and keeps per-type lists of components for the engine's systems.
//
//   Object* bubble = world.instantiate(*bubbleTemplate, {0, 1, 0});   // deep copy, identity rotation
//   world.destroy(*bubble, 7.5f);                                      // after 7.5 s, children too
//
// Destruction never happens in the middle of a frame: destroy() marks the object, and the engine
// removes marked objects at the end of the frame (see Engine.h), so handlers may destroy objects
// while a broadcast or a physics callback is running.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Object.h"

namespace sp {

class Engine;
class Behaviour;

class World {
public:
    explicit World(Engine* engine = nullptr) : engine_(engine) {}
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine* engine() const { return engine_; }
    // Game time, in seconds, against which delayed destruction is counted.
    void setTime(double now) { now_ = now; }

    // A new empty object, a root unless a parent is given.
    Object* create(const std::string& name, Object* parent = nullptr);
    // An object that belongs to no world list yet (scene files are built this way, then adopted).
    std::unique_ptr<Object> createDetached(const std::string& name);
    // Makes a detached tree a root (or a template) of the world and registers its components.
    Object* adopt(std::unique_ptr<Object> root, bool asTemplate = false);
    // A deep copy of `original` at world position `position` with identity rotation.
    Object* instantiate(const Object& original, Vec3 position, Object* parent = nullptr);
    // Marks the object (and so its children) for destruction at the end of the frame in which
    // `delay` seconds of game time have passed.
    void destroy(Object& object, float delay = 0);
    // Removes marked objects whose time has come; the engine calls this at the end of a frame.
    void flushDestroyed(double now);
    // Destroys everything except objects marked to survive scene loads; templates too.
    void clearForSceneLoad();
    void dontDestroyOnLoad(Object& object);
    bool survivesLoad(const Object& object) const;

    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
    const std::vector<std::unique_ptr<Object>>& templates() const { return templates_; }
    // "A/B/C" among the roots (or "@T/B" among templates); null when not found.
    Object* find(const std::string& path) const;
    // "A/B/C" among the given roots: the first segment names a root, the rest children.
    static Object* findIn(const std::vector<std::unique_ptr<Object>>& roots, const std::string& path);
    // Active objects with the tag, in hierarchy order.
    std::vector<Object*> findAllWithTag(const std::string& tag) const;
    void forEachObject(const std::function<void(Object&)>& fn, bool includeTemplates = false) const;

    // Components of one exact class (not subclasses), in the order they were added.
    const std::vector<Component*>& componentsOf(const ClassInfo& info) const;
    template <class T>
    const std::vector<Component*>& componentsOf() const {
        return componentsOf(ClassInfo::of<T>());
    }
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }
    // Moves the behaviours waiting for start() whose objects are active now into `ready`
    // (cleared first), in the order they were made; the others go on waiting.
    void takePendingStarts(std::vector<Behaviour*>& ready);

    size_t objectCount() const { return objectCount_; }

    // Dirty flags for the physics: once trackMoves() is called, each object whose transform,
    // parent or active flag changes, or that gains or loses a component, is listed once until
    // takeMoved() hands the list over (live objects only) and clears it. Whatever an object's
    // subtree holds may have moved with it.
    void trackMoves() { trackMoves_ = true; }
    void takeMoved(std::vector<Object*>& out);

private:
    friend class Object;
    void registerTree(Object& root);
    void destroyTree(std::unique_ptr<Object> root);
    void registerComponent(Component& c);
    void unregisterComponent(Component& c);
    void objectCreated() { ++objectCount_; }
    void objectDestroyed() { --objectCount_; }
    std::unique_ptr<Object> detach(Object& object);
    std::unique_ptr<Object> cloneTree(const Object& original, CloneMap& map);
    void copyComponents(const Object& original, CloneMap& map);

    struct PendingDestroy {
        ObjectHandle object;
        double at;
    };

    Engine* engine_;
    std::vector<std::unique_ptr<Object>> roots_;
    std::vector<std::unique_ptr<Object>> templates_;
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<ObjectHandle> survivors_;
    std::unordered_map<const ClassInfo*, std::vector<Component*>> byClass_;
    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> pendingStart_;
    size_t objectCount_ = 0;
    bool trackMoves_ = false;
    std::vector<ObjectHandle> moved_;
    double now_ = 0;
};

}  // namespace sp
