// The base class of the game's behaviours. The engine calls these hooks (see Engine.h for the
// order within a frame):
//   start()            once, before the behaviour's first update, when its object is active
//   onEnable()         each time its object becomes active in the hierarchy, the first time included
//   onDisable()        when it stops being active (its sequences have then been stopped)
//   update()           every frame while active and enabled
//   onSceneLoaded()    after each scene load, on every live behaviour (survivors included)
//   onPostRender()     after a camera on the same object has rendered; its target is still bound
//   onTouchDown/Drag/Up()       for touches that began on a collider of this object
//   onContactBegin/Stay(other)  for contacts of this object's colliders, once per physics step
// A hook that throws MissingReference (or anything else) is logged and cut short there; the
// game goes on.
#pragma once

#include <string>

#include "Component.h"
#include "Messages.h"
#include "Object.h"
#include "Sequence.h"

namespace sp {

class Engine;
class Ads;
class Links;
class Share;
class SnapshotTaker;
class Graphics;
struct LinkSettings;
class Log;
class Random;
class Input;
class Scenes;
class Store;
class World;
struct FrameTime;

class Behaviour : public Component {
public:
    virtual void start() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void update() {}
    virtual void onSceneLoaded() {}
    virtual void onPostRender() {}
    virtual void onTouchDown() {}
    virtual void onTouchDrag() {}
    virtual void onTouchUp() {}
    virtual void onContactBegin(Object& /*other*/) {}
    virtual void onContactStay(Object& /*other*/) {}

    // Sequences: the first step runs inside this call.
    void startSequence(Sequence sequence);
    // By the name in the class's method table, with one argument; false if there is none.
    bool startSequence(const std::string& name, const MessageArg& arg = {});
    // Stops this behaviour's sequences (one stepping now ends when its step returns).
    void stopAllSequences();

    // Scheduled calls of a method in the class's table, by name; they go on while the object is
    // inactive and end with it. A period <= 0 means once.
    void invoke(const std::string& method, float delay);
    void invokeRepeating(const std::string& method, float delay, float period);
    void cancelInvoke(const std::string& method);
    bool isInvoking(const std::string& method) const;

    // Engine services.
    Engine& engine() const;
    World& world() const;
    Log& log() const;
    Random& random() const;
    Input& input() const;
    Scenes& scenes() const;
    Store& store() const;
    const FrameTime& time() const;
    // Services that are always there: the run's own, else the engine's null one, which only
    // records what it is asked (NullService.h). Each is defined beside its null implementation
    // (ads/RecordingAds.cpp, ...), so the core names none of them.
    Ads& ads() const;
    Links& links() const;
    Share& share() const;
    SnapshotTaker& snapshots() const;
    const LinkSettings& linkSettings() const;
    // Any other service with a null implementation (Languages, ParentalGate, Cameras); defined in
    // Engine.h.
    template <class T>
    T& service() const;
    // The run's Graphics, or null where nothing is drawn (a headless test without pictures, an
    // object outside any engine's world).
    Graphics* graphics() const;
    Object* instantiate(const Object& original, Vec3 position);
    void destroy(Object& object, float delay = 0);

    bool started() const { return started_; }

private:
    friend class Engine;
    bool started_ = false;
};

}  // namespace sp
