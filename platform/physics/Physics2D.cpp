/*
 * Ties the physics components to Box2D: describes their fields, dumps their state, reads bounds
 * and velocity from the Box2D objects, and tells the PhysicsWorld when a component is detached.
 * `fixture` and `body` are untyped pointers, cast back to Box2D types here, and may be null, which
 * each query checks first.
 */
#include "Physics2D.h"

#include <box2d/box2d.h>

#include "PhysicsWorld.h"
#include "core/Engine.h"
#include "core/FieldCodecs.h"

namespace sp {

void BoxCollider2D::describe(Fields<BoxCollider2D>& f) {
    f.field("size", &BoxCollider2D::size);
    f.field("offset", &BoxCollider2D::offset);
}

void CircleCollider2D::describe(Fields<CircleCollider2D>& f) {
    f.field("radius", &CircleCollider2D::radius);
    f.field("offset", &CircleCollider2D::offset);
}

void PolygonCollider2D::describe(Fields<PolygonCollider2D>& f) {
    f.field("points", &PolygonCollider2D::points);
    f.field("offset", &PolygonCollider2D::offset);
}

void Rigidbody2D::describe(Fields<Rigidbody2D>& f) {
    f.field("gravityScale", &Rigidbody2D::gravityScale);
    f.field("isKinematic", &Rigidbody2D::isKinematic);
    f.field("freezeRotation", &Rigidbody2D::freezeRotation);
}

// The first collider of an object says whether it can be touched.
void Collider2D::dumpState(const Collider2D& c, nlohmann::json& j) {
    if (!j.contains("colliderEnabled")) j["colliderEnabled"] = c.enabled();
}

void Rigidbody2D::dumpState(const Rigidbody2D& rb, nlohmann::json& j) {
    if (j.contains("kinematic")) return;  // an object's first body
    j["gravityScale"] = rb.gravityScale;
    j["kinematic"] = rb.isKinematic;
}

bool Collider2D::worldBounds(RectF& out) const {
    // Without a fixture, `out` is left as it was.
    if (!fixture) return false;
    auto* f = static_cast<const b2Fixture*>(fixture);
    const b2AABB& box = f->GetAABB(0);
    // Box2D gives two corners, RectF takes a corner and a size: (1, 2) to (4, 6) becomes {1, 2, 3,
    // 4}.
    out = {box.lowerBound.x, box.lowerBound.y, box.upperBound.x - box.lowerBound.x, box.upperBound.y - box.lowerBound.y};
    return true;
}

void Collider2D::detaching() {
    // Both the engine and its PhysicsWorld may be absent; then there is nobody to tell.
    if (Engine* e = object().world().engine()) {
        if (PhysicsWorld* w = PhysicsWorld::of(*e)) w->colliderRemoved(*this);
    }
}

void Collider2D::setEnabled(bool on) {
    // Compared before the base class stores the new value; afterwards the two would be equal and
    // no change would be marked.
    if (on != enabled()) object().markMoved();
    Component::setEnabled(on);
}

void Rigidbody2D::detaching() {
    if (Engine* e = object().world().engine()) {
        if (PhysicsWorld* w = PhysicsWorld::of(*e)) w->bodyRemoved(*this);
    }
}

void addPhysicsComponents(ClassRegistry& registry) {
    registry.add<BoxCollider2D>();
    registry.add<CircleCollider2D>();
    registry.add<PolygonCollider2D>();
    registry.add<Rigidbody2D>();
    registry.setPhysics([](Engine& engine) -> std::unique_ptr<Physics> { return std::make_unique<PhysicsWorld>(engine); });
}

Vec2 Rigidbody2D::velocity() const {
    auto* b = static_cast<b2Body*>(body);
    // Zero while no Box2D body is attached.
    if (!b) return {0, 0};
    b2Vec2 v = b->GetLinearVelocity();
    return {v.x, v.y};
}

}  // namespace sp
