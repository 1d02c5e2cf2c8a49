// 2D physics on Box2D: colliders (box, circle, polygon) and rigid bodies as components, and the
// physics world the engine steps at a fixed rate (PhysicsWorld.h). One call makes both known:
//
//   addPhysicsComponents(registry);                   // scene files may name the kinds below
//   Engine engine(options, &registry);                // and the engine steps a PhysicsWorld
//   obj->add<Rigidbody2D>()->gravityScale = 0;
//   obj->add<CircleCollider2D>()->radius = 0.2f;      // world units, before the object's scale
//
// Contacts are reported, never resolved: every fixture is a Box2D sensor. A tool that the finger
// drags is placed by its transform each frame, and nothing it touches can push it away; effects
// drift through one another and through tools. Behaviours get onContactBegin(other) on the first
// step two colliders overlap and onContactStay(other) on every later step they still do. `other`
// is the object carrying the other side's rigid body where it has one, else the object of the
// other collider. As in Box2D, at least one side needs a dynamic (not kinematic) rigid body.
//
// Moving an object's transform moves its body on the next step (or touch test); a dynamic body's
// movement is written back to its transform after each step. A collider sizes itself from the
// object's sprite when the scene gives no size.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ClassInfo.h"
#include "core/Component.h"
#include "core/Fields.h"
#include "core/Math.h"

namespace sp {

// Registers the collider and rigid body kinds and the physics world that runs them.
void addPhysicsComponents(ClassRegistry& registry);

class Collider2D : public Component {
public:
    static void dumpState(const Collider2D& c, nlohmann::json& j);
    // The world rectangle the collider covers as of the last physics step (or touch test);
    // false while the physics world has not made it yet (a disabled or brand-new collider).
    bool worldBounds(RectF& out) const;
    Vec2 offset{0, 0};
    void detaching() override;
    void setEnabled(bool on) override;  // marks the object moved, so the physics sees it

    void* fixture = nullptr;     // b2Fixture, owned by the physics world
    void* staticBody = nullptr;  // b2Body made for a collider without a rigid body
    Vec3 syncedPosition;         // the static body's transform as last written
    float syncedRotation = 0;
    uint32_t layerBit = 0;       // the object's layer and the layers it meets, when the fixture was made
    uint32_t layerMask = 0;
};

class BoxCollider2D : public Collider2D {
public:
    static constexpr const char* kTypeName = "BoxCollider2D";
    static void describe(Fields<BoxCollider2D>& f);
    Vec2 size{-1, -1};  // world units before scale; negative: the sprite's size, else 1 x 1
};

class CircleCollider2D : public Collider2D {
public:
    static constexpr const char* kTypeName = "CircleCollider2D";
    static void describe(Fields<CircleCollider2D>& f);
    float radius = -1;  // negative: half the sprite's width, else 0.5
};

class PolygonCollider2D : public Collider2D {
public:
    static constexpr const char* kTypeName = "PolygonCollider2D";
    static void describe(Fields<PolygonCollider2D>& f);
    std::vector<Vec2> points;  // convex, 3 to 8 points; empty: the sprite's rectangle
};

class Rigidbody2D : public Component {
public:
    static constexpr const char* kTypeName = "Rigidbody2D";
    static void describe(Fields<Rigidbody2D>& f);
    static void dumpState(const Rigidbody2D& rb, nlohmann::json& j);
    float gravityScale = 1;
    bool isKinematic = false;
    bool freezeRotation = false;
    void detaching() override;

    Vec2 velocity() const;
    void* body = nullptr;  // b2Body, owned by the physics world
    Vec3 syncedPosition;   // the body's transform as last written to or read from it
    float syncedRotation = 0;
};

}  // namespace sp
