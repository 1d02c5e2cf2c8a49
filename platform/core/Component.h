// The base of everything attached to a scene object: the engine's own components (sprite
// renderer, collider, camera, ...) and the game's behaviours. Each class describes its
// scene-assigned fields once (see Fields.h); scene loading, cloning and dumps all use that table.
#pragma once

namespace sp {

class Object;
class ClassInfo;

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& object() const { return *object_; }
    const ClassInfo& classInfo() const { return *info_; }
    const char* typeName() const;

    // Whether the component takes part (a disabled collider cannot be touched, a disabled
    // animator stops playing, a disabled behaviour gets no per-frame call).
    bool enabled() const { return enabled_; }
    virtual void setEnabled(bool on) { enabled_ = on; }

    // Called by the engine once the component's object is wired into a world.
    virtual void attached() {}
    virtual void detaching() {}

private:
    friend class Object;
    friend class ClassInfo;
    Object* object_ = nullptr;
    const ClassInfo* info_ = nullptr;
    bool enabled_ = true;
};

}  // namespace sp
