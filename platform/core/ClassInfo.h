// What the engine knows about a component or behaviour class: its name (as scene files write
// it), how to make one, its field table and its method table. Built once per class from the
// class's own static describe(), bindMessages() and dumpState() (all optional):
//
//   struct ToolButton : Behaviour {
//       static constexpr const char* kTypeName = "ToolButton";
//       static void describe(Fields<ToolButton>& f);
//       static void bindMessages(MessageTable<ToolButton>& t);
//   };
//   registry.add<ToolButton>();        // scene files may now name "ToolButton"
//
// dumpState(const T&, nlohmann::json& j) adds what a component shows to its object's trace dump
// (SceneDump.h), for kinds that live outside the core.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Component.h"
#include "Fields.h"
#include "Messages.h"

namespace sp {

class Behaviour;
class Engine;
class Physics;

class ClassInfo {
public:
    const char* name = "";
    bool isBehaviour = false;
    std::vector<FieldInfo> fields;
    std::vector<MethodEntry> methods;  // sorted by id
    void (*dumpState)(const Component& c, nlohmann::json& j) = nullptr;

    // A fresh instance with its references named after their fields.
    std::unique_ptr<Component> make() const;
    const MethodEntry* method(MessageId id) const;
    const FieldInfo* field(std::string_view fieldName) const;
    // Copies every listed field from one instance to another (cloning).
    void copyFields(const Component& from, Component& to, const CloneMap* map) const;

    template <class T>
    static const ClassInfo& of();

private:
    std::unique_ptr<Component> (*create_)() = nullptr;
};

template <class T>
const ClassInfo& ClassInfo::of() {
    static const ClassInfo info = [] {
        ClassInfo c;
        c.name = T::kTypeName;
        c.isBehaviour = std::is_base_of_v<Behaviour, T>;
        c.create_ = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        if constexpr (requires(Fields<T>& f) { T::describe(f); }) {
            Fields<T> f(c.fields);
            T::describe(f);
        }
        if constexpr (requires(MessageTable<T>& t) { T::bindMessages(t); }) {
            MessageTable<T> t(c.methods);
            T::bindMessages(t);
            std::stable_sort(c.methods.begin(), c.methods.end(),
                             [](const MethodEntry& a, const MethodEntry& b) { return a.id < b.id; });
        }
        if constexpr (requires(const T& t, nlohmann::json& j) { T::dumpState(t, j); }) {
            c.dumpState = [](const Component& comp, nlohmann::json& j) {
                T::dumpState(static_cast<const T&>(comp), j);
            };
        }
        return c;
    }();
    return info;
}

// Component classes by the names scene files use, and the physics world that makes the
// collider kinds work (the physics library registers both; see Physics.h).
class ClassRegistry {
public:
    using PhysicsFactory = std::unique_ptr<Physics> (*)(Engine& engine);

    template <class T>
    void add() {
        const ClassInfo& info = ClassInfo::of<T>();
        byName_[info.name] = &info;
    }
    const ClassInfo* find(const std::string& name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : it->second;
    }
    void setPhysics(PhysicsFactory make) { physics_ = make; }
    PhysicsFactory physics() const { return physics_; }

private:
    std::map<std::string, const ClassInfo*, std::less<>> byName_;
    PhysicsFactory physics_ = nullptr;
};

// Components of the engine itself (sprites, text, cameras, audio sources, animators).
void addEngineComponents(ClassRegistry& registry);

}  // namespace sp
