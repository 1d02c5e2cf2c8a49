// What the engine's frame loop asks of 2D physics. The physics library implements it and
// registers its component kinds with it (see ClassRegistry::setPhysics); an engine without one
// has no colliders, so nothing is touched and nothing meets.
//
//   physics.sync();                          // bodies follow components and transforms
//   physics.step(Engine::kFixedStep);        // one fixed step
//   physics.begunContacts(contacts);         // then the engine calls the behaviours
//   physics.stayingContacts(contacts);
//   Object* hit = physics.pick({x, y});      // top-most enabled collider under a world point
#pragma once

#include <vector>

#include "Handle.h"
#include "Math.h"

namespace sp {

class Object;

// One side of a contact: `self`'s behaviours hear that it touches `other`. Each contact gives a
// side for each collider's object and, where that differs, for the object of its rigid body.
struct Contact {
    ObjectHandle self;
    ObjectHandle other;
};

class Physics {
public:
    virtual ~Physics() = default;

    // Bodies and colliders follow their components, active flags and transforms.
    virtual void sync() = 0;
    // Syncs, then advances the simulation by one fixed step of `dt` seconds.
    virtual void step(float dt) = 0;
    // The sides of contacts that began in the last step, replacing `out`'s contents.
    virtual void begunContacts(std::vector<Contact>& out) = 0;
    // The sides of contacts still touching that began before the last step. Read after the
    // begun ones are delivered, so it reflects what their handlers changed.
    virtual void stayingContacts(std::vector<Contact>& out) = 0;
    // The object whose enabled collider is top-most under the point, or null.
    virtual Object* pick(Vec2 worldPoint) = 0;
    // Colliders on layers a and b (0..31) stop reporting contacts with each other, e.g. bubbles
    // among bubbles. Applies to colliders made from now on.
    virtual void ignoreLayerCollision(int a, int b, bool ignore = true) = 0;
};

}  // namespace sp
