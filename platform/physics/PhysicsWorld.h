// The physics world of an engine on Box2D: the core's Physics (core/Physics.h) for the
// components of Physics2D.h, which says what it simulates and reports.
#pragma once

#include <cstdint>
#include <memory>

#include "core/Math.h"
#include "core/Physics.h"

namespace sp {

class Engine;
class Object;
class Collider2D;
class Rigidbody2D;

class PhysicsWorld : public Physics {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The engine's physics world when it is this kind, else null.
    static PhysicsWorld* of(Engine& engine);

    void setGravity(Vec2 g);
    void ignoreLayerCollision(int a, int b, bool ignore = true) override;
    void sync() override;
    void step(float dt) override;
    void begunContacts(std::vector<Contact>& out) override;
    void stayingContacts(std::vector<Contact>& out) override;
    // The object whose collider is top-most under the point: highest sorting order of its
    // sprite, then nearest to the camera (lowest z), then the one made last.
    Object* pick(Vec2 worldPoint) override;

    void colliderRemoved(Collider2D& c);
    void bodyRemoved(Rigidbody2D& b);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sp
