// A behaviour's reference to a scene object, or to a component on one (an AudioSource, a
// SpriteRenderer, another behaviour). It knows whether it was never assigned or its object has
// been destroyed; using it then throws MissingReference, which the engine catches where it called
// into the behaviour: it logs one error naming the behaviour and the field, and skips the rest of
// that callback or sequence step. The game never crashes on a missing reference.
//
// A Ref to a component means the first component of that type on the object it names (the
// scene file names only the object). A scene file whose reference names an object with two or
// more components of the field's type is refused when it loads, since the reference could mean
// another of them; give each such component an object of its own.
//
//   Ref<Object> OnClick;              // a field; the scene assigns it
//   OnClick->setActive(true);         // throws MissingReference if unassigned or destroyed
//   if (OnClick) { ... }              // a test that never throws
#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>

#include "Handle.h"

namespace sp {

class Object;
class Component;

class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void throwMissingReference(const char* owner, const char* field, bool assigned, const char* what);

template <class T>
T* findComponentOn(Object& object);  // defined in Object.h
template <class T>
size_t countComponentsOn(const Object& object);  // how many findComponentOn chooses from; Object.h

template <class T = Object>
class Ref {
public:
    Ref() = default;
    Ref(Object* object);  // defined in Object.h
    Ref(T* component) requires(!std::is_same_v<T, Object>);
    Ref(const Ref&) = default;
    // Assignment changes the target only: the field keeps its own name for error messages.
    Ref& operator=(const Ref& o) {
        handle_ = o.handle_;
        return *this;
    }
    Ref& operator=(Object* object) { return *this = Ref(object); }
    Ref& operator=(T* component) requires(!std::is_same_v<T, Object>) { return *this = Ref(component); }

    // An empty reference already named, for fields the field table does not list (singletons):
    //   Ref<GameManager> GameManager::instance = Ref<GameManager>::named("GameManager", "instance");
    static Ref named(const char* owner, const char* field) {
        Ref r;
        r.bind(owner, field);
        return r;
    }
    // Names the field for error messages; the field table calls this when a behaviour is made.
    void bind(const char* owner, const char* field) {
        owner_ = owner;
        field_ = field;
    }

    // The target, or throws MissingReference.
    T* get() const {
        T* p = tryGet();
        if (!p) throwMissingReference(owner_, field_, handle_.assigned(), typeName());
        return p;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    // The target, or null: never throws.
    T* tryGet() const {
        Object* o = handle_.get();
        if constexpr (std::is_same_v<T, Object>) {
            return o;
        } else {
            return o ? findComponentOn<T>(*o) : nullptr;
        }
    }
    explicit operator bool() const { return tryGet() != nullptr; }
    bool assigned() const { return handle_.assigned(); }
    void reset() { handle_ = ObjectHandle(); }
    const ObjectHandle& handle() const { return handle_; }
    void setHandle(ObjectHandle h) { handle_ = h; }
    bool operator==(const Ref& o) const { return handle_ == o.handle_; }

private:
    static const char* typeName();
    ObjectHandle handle_;
    const char* owner_ = nullptr;
    const char* field_ = nullptr;
};

}  // namespace sp
