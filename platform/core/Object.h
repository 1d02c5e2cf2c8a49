// Scene objects: a name, a tag, an active flag, a place in the hierarchy, a transform and a list
// of components. Objects live in a World, which owns them; everything else refers to them through
// handles or Ref<> fields.
//
//   Object* soap = world.create("Soap");
//   soap->setLocalPosition({1, 2, 0});
//   soap->add<BoxCollider2D>();
//   soap->setActive(false);            // its sequences stop; its scheduled calls go on
//
// Transform: local position (world units), local rotation as Euler angles in degrees (read back
// in 0..360; only z turns the picture, since scenes are 2D), local scale. World position goes
// through the parent chain.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ClassInfo.h"
#include "Component.h"
#include "Handle.h"
#include "Math.h"
#include "Ref.h"

namespace sp {

class World;

class Object {
public:
    Object(World& world, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    // "Parent/Child" from the scene root; templates start with "@".
    std::string path() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    Object* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    Object* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    Object* findChild(const std::string& name) const;
    // Keeps the local transform values. A null parent makes the object a root of its world.
    void setParent(Object* parent);
    // Appends a child to an object that is still being built (not yet in its world).
    void adoptChild(std::unique_ptr<Object> child);

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        markMoved();
    }
    Vec3 localEulerAngles() const { return localEuler_; }
    void setLocalEulerAngles(Vec3 degrees);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        markMoved();
    }
    Vec3 position() const;
    void setPosition(Vec3 world);
    // Sum of z rotations up the chain, in degrees.
    float worldRotationZ() const;
    Affine2 localToWorld() const;
    // Lists the object in its world's moved objects (World::takeMoved): the setters above do it,
    // and so does anything else that changes what the physics reads from the object's subtree.
    void markMoved();

    template <class T>
    T* get() const;
    // The component, or throws MissingReference naming this object and the component's type.
    template <class T>
    T& require() const;
    template <class T>
    T* add() {
        return static_cast<T*>(add(ClassInfo::of<T>()));
    }
    Component* add(const ClassInfo& info);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    ObjectHandle handle() const { return ObjectHandle(slot_, slot_->generation); }
    // Rises with every object made: later objects have larger serials.
    uint64_t serial() const { return serial_; }
    World& world() const { return *world_; }
    bool isTemplate() const;
    // Adopted into its world's scene or templates (not a tree still being built).
    bool inWorld() const { return inWorld_; }
    bool destroyPending() const { return destroyPending_; }

private:
    friend class World;
    void notifyActiveChanged(bool wasActive);

    World* world_;
    ObjectSlot* slot_;
    uint64_t serial_;
    std::string name_, tag_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool template_ = false;
    bool inWorld_ = false;
    bool moved_ = false;  // listed in the world's moved objects
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{0, 0, 0};
    Vec3 localEuler_{0, 0, 0};
    Vec3 localScale_{1, 1, 1};
};

// What require<T>() throws when the object has no T: a MissingReference naming both.
[[noreturn]] void throwMissingComponent(const Object& object, const char* type);

// Concrete classes (those with a kTypeName) are matched by their class record, which is cheap;
// base classes such as Collider2D or Behaviour need a dynamic_cast.
template <class T>
T* findComponentOn(Object& object) {
    if constexpr (requires { T::kTypeName; }) {
        const ClassInfo* want = &ClassInfo::of<T>();
        for (auto& c : object.components()) {
            if (&c->classInfo() == want) return static_cast<T*>(c.get());
        }
        return nullptr;
    } else {
        for (auto& c : object.components()) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
}

template <class T>
size_t countComponentsOn(const Object& object) {
    size_t n = 0;
    for (auto& c : object.components()) {
        if constexpr (requires { T::kTypeName; }) {
            n += &c->classInfo() == &ClassInfo::of<T>() ? 1 : 0;
        } else {
            n += dynamic_cast<const T*>(c.get()) ? 1 : 0;
        }
    }
    return n;
}

template <class T>
T* Object::get() const {
    return findComponentOn<T>(const_cast<Object&>(*this));
}

template <class T>
T& Object::require() const {
    T* c = get<T>();
    if (!c) throwMissingComponent(*this, T::kTypeName);
    return *c;
}

template <class T>
Ref<T>::Ref(Object* object) : handle_(object ? object->handle() : ObjectHandle()) {}

template <class T>
Ref<T>::Ref(T* component) requires(!std::is_same_v<T, Object>)
    : handle_(component ? component->object().handle() : ObjectHandle()) {}

template <class T>
const char* Ref<T>::typeName() {
    if constexpr (std::is_same_v<T, Object>) {
        return "Object";
    } else {
        return T::kTypeName;
    }
}

}  // namespace sp
