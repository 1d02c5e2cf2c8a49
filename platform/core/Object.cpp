/*
 * Keeps a tree in which parents own their children, and works out active state and world
 * transforms by walking the parent links on demand, so there is no cached result to refresh when
 * an ancestor changes. Operations that can alter the active state read it before the change and
 * compare afterwards, and the engine hears only of a real difference. A component is registered
 * and started on being added only if the object is already in its world.
 */
#include "Object.h"

#include <algorithm>
#include <cmath>

#include "Engine.h"
#include "World.h"

namespace sp {
namespace {

// fmod keeps the sign, so -90 becomes 270. A tiny negative angle plus 360 can round to 360 itself,
// which the last test turns into 0.
float normalizeDegrees(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

uint64_t nextSerial() {
    static uint64_t next = 0;
    return ++next;
}

}  // namespace

Object::Object(World& world, std::string name)
    : world_(&world), slot_(acquireObjectSlot(this)), serial_(nextSerial()), name_(std::move(name)) {
    world_->objectCreated();
}

Object::~Object() {
    // Children and components go while the slot is still held, so handle() on this object works
    // during their destruction. Left to the members' own destruction, they would go after the
    // slot's release.
    children_.clear();
    components_.clear();
    releaseObjectSlot(slot_);
    world_->objectDestroyed();
}

std::string Object::path() const {
    std::string p = name_;
    for (const Object* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return isTemplate() ? "@" + p : p;
}

bool Object::isTemplate() const {
    const Object* o = this;
    while (o->parent_) o = o->parent_;
    return o->template_;
}

bool Object::activeInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_) {
        if (!o->activeSelf_) return false;
        // Only the root's flags count here: a tree that is a template or still being built is
        // inactive throughout.
        if (!o->parent_ && (o->template_ || !o->inWorld_)) return false;
    }
    return true;
}

void Object::setActive(bool active) {
    if (active == activeSelf_) return;
    // Read before the flag changes. Under an inactive parent both readings are false, and the
    // engine is not told.
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    markMoved();
    notifyActiveChanged(wasActive);
}

void Object::notifyActiveChanged(bool wasActive) {
    bool isActive = activeInHierarchy();
    Engine* engine = world_->engine();
    if (!engine || wasActive == isActive) return;
    if (isActive) {
        engine->objectActivated(*this);
    } else {
        engine->objectDeactivated(*this);
    }
}

Object* Object::findChild(const std::string& name) const {
    for (auto& c : children_) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

void Object::setParent(Object* parent) {
    if (parent == parent_ || parent == this) return;
    bool wasActive = activeInHierarchy();
    std::unique_ptr<Object> self = world_->detach(*this);
    if (parent) {
        parent_ = parent;
        inWorld_ = parent->inWorld_;
        parent->children_.push_back(std::move(self));
    } else {
        // A new root keeps parent_ and inWorld_ as detach() left them.
        world_->roots_.push_back(std::move(self));
    }
    markMoved();
    notifyActiveChanged(wasActive);
}

void Object::adoptChild(std::unique_ptr<Object> child) {
    child->parent_ = this;
    child->inWorld_ = inWorld_;
    children_.push_back(std::move(child));
}

void Object::setLocalEulerAngles(Vec3 d) {
    localEuler_ = {normalizeDegrees(d.x), normalizeDegrees(d.y), normalizeDegrees(d.z)};
    markMoved();
}

void Object::markMoved() {
    // moved_ keeps an object from being listed twice, however many setters run.
    if (moved_ || !world_->trackMoves_) return;
    moved_ = true;
    world_->moved_.push_back(handle());
}

Affine2 Object::localToWorld() const {
    Affine2 m = Affine2::trs(localPosition_, localEuler_.z, localScale_);
    for (const Object* o = parent_; o; o = o->parent_) {
        // The parent goes on the left because the product applies its right side first. A child at
        // (1, 0) under a parent at (5, 0), turned 90 degrees and scaled by 2, has its origin at
        // (5, 2).
        m = Affine2::trs(o->localPosition_, o->localEuler_.z, o->localScale_) * m;
    }
    return m;
}

Vec3 Object::position() const {
    if (!parent_) return localPosition_;
    return parent_->localToWorld().apply(localPosition_);
}

void Object::setPosition(Vec3 world) {
    // Undoes the parent chain: in that example (5, 2) gives back (1, 0). If the chain's
    // determinant is zero, inverse() yields zeros and local x and y become 0.
    localPosition_ = parent_ ? parent_->localToWorld().inverse().apply(world) : world;
    markMoved();
}

// The sum is not wrapped: 270 under 180 gives 450.
float Object::worldRotationZ() const {
    float z = 0;
    for (const Object* o = this; o; o = o->parent_) z += o->localEuler_.z;
    return z;
}

void throwMissingComponent(const Object& object, const char* type) {
    throw MissingReference("MissingReference: '" + object.path() + "' has no " + type);
}

Component* Object::add(const ClassInfo& info) {
    std::unique_ptr<Component> c = info.make();
    Component* raw = c.get();
    // Set before attached() and onEnable() run, so both can reach their object. Registration comes
    // first, then attached(), then onEnable() for an active behaviour.
    raw->object_ = this;
    components_.push_back(std::move(c));
    if (inWorld_) {
        world_->registerComponent(*raw);
        raw->attached();
        if (raw->classInfo().isBehaviour && activeInHierarchy() && world_->engine()) {
            auto* b = static_cast<Behaviour*>(raw);
            world_->engine()->guard(*b, "onEnable", [&] { b->onEnable(); });
        }
    }
    return raw;
}

}  // namespace sp
