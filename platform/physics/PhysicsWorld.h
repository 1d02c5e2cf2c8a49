// The physics world of an engine (see Physics2D.h for what it simulates and reports).
//   physics.sync();            // bodies and fixtures follow components and transforms
//   physics.step(1 / 60.0f);   // one fixed step, then contact callbacks
//   Object* hit = physics.pick({x, y});   // top-most enabled collider under a world point
#pragma once

#include <cstdint>
#include <memory>

#include "core/Math.h"

namespace sp {

class Engine;
class Object;
class Collider2D;
class Rigidbody2D;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void setGravity(Vec2 g);
    // Colliders on layers a and b (0..15) stop reporting contacts with each other, e.g. bubbles
    // among bubbles. Applies to colliders made from now on.
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    void sync();
    void step(float dt);
    // The object whose collider is top-most under the point: highest sorting order of its
    // sprite, then nearest to the camera (lowest z), then the one made last.
    Object* pick(Vec2 worldPoint);

    void colliderRemoved(Collider2D& c);
    void bodyRemoved(Rigidbody2D& b);
    int bodyCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sp
