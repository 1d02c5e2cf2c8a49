// Field tables: each component or behaviour class lists its scene-assigned fields once, by name:
//
//   void ToolButton::describe(Fields<ToolButton>& f) {
//       f.field("buttonType", &ToolButton::buttonType);
//       f.field("OnClick", &ToolButton::OnClick);
//   }
//
// From that one list the engine reads the fields from scene files (checking each value's type),
// copies them when a template is cloned (references into the template follow to the clone's own
// copies), names references for missing-reference errors, and writes them into trace dumps.
// Supported field types: bool, int, float, std::string, Vec2, Vec3, Rgba, RectF, enums that have
// an EnumNames specialisation, Ref<T>, Sprite, AudioClip, Material, and std::vector of these.
//
// This header only declares JSON (json_fwd.hpp), so every file that sees a behaviour does not
// also read the whole JSON library. The value codecs are in FieldCodecs.h: include it in the
// files that define a field table (describe()), and only there.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "Assets.h"
#include "Math.h"
#include "Ref.h"

namespace sp {

// Keys keep the order the file gives them (scene files, animator controllers, prefab overrides).
using Json = nlohmann::ordered_json;

// A value in a scene file that its field cannot take; the loader adds the file and object path.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Services that field values need while a scene file is read.
class FieldLoader {
public:
    virtual ~FieldLoader() = default;
    // Object references are resolved after every object of the file exists. A reference to a
    // component passes how to count components of its type (null for an object reference) and
    // the type's name: the loader refuses an object with more than one (see Ref.h).
    using ComponentCount = size_t (*)(const Object& object);
    virtual void deferReference(ObjectHandle* target, const std::string& path, ComponentCount count,
                                const char* typeName) = 0;
    virtual AssetSource& assets() = 0;
    // The path of a file in the content folder ("animators/Sway.json"), for fields that name one.
    virtual std::string contentPath(const std::string& relative) = 0;
};

// Maps objects of a template to their copies while it is cloned.
using CloneMap = std::unordered_map<const Object*, Object*>;

// Enumerations name their values for scene files and dumps:
//   template <> struct EnumNames<ButtonType> { static std::vector<const char*> names(); };
// Value i has the name names()[i].
template <class E>
struct EnumNames;

// How a field of type F is read, written and copied (FieldCodecs.h has them all).
template <class F, class = void>
struct FieldCodec;

// One field of a class, type-erased.
struct FieldInfo {
    const char* name;
    std::function<void(Component&, const Json&, FieldLoader&)> load;
    std::function<Json(const Component&)> dump;
    std::function<void(const Component& from, Component& to, const CloneMap*)> copy;
    std::function<void(Component&, const char* owner)> bind;
};

template <class T>
class Fields {
public:
    explicit Fields(std::vector<FieldInfo>& out) : out_(out) {}

    // `member` may belong to a base class of T (colliders share their offset).
    template <class F, class B>
    void field(const char* name, F B::*member) requires std::is_base_of_v<B, T> {
        FieldInfo info;
        info.name = name;
        // Loading and copying make new list elements: they are named after the field again.
        info.load = [member, name](Component& c, const Json& j, FieldLoader& l) {
            FieldCodec<F>::load(static_cast<T&>(c).*member, j, l);
            nameReferences(static_cast<T&>(c).*member, name);
        };
        info.dump = [member](const Component& c) { return FieldCodec<F>::dump(static_cast<const T&>(c).*member); };
        info.copy = [member, name](const Component& from, Component& to, const CloneMap* map) {
            FieldCodec<F>::copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, map);
            nameReferences(static_cast<T&>(to).*member, name);
        };
        if constexpr (requires(F& f) { FieldCodec<F>::bind(f, "", ""); }) {
            info.bind = [member, name](Component& c, const char* owner) {
                FieldCodec<F>::bind(static_cast<T&>(c).*member, owner, name);
            };
        }
        out_.push_back(std::move(info));
    }

private:
    // References (and lists of them) carry the class and field name for missing-reference errors.
    template <class F>
    static void nameReferences(F& f, const char* name) {
        if constexpr (requires { FieldCodec<F>::bind(f, T::kTypeName, name); }) FieldCodec<F>::bind(f, T::kTypeName, name);
    }

    std::vector<FieldInfo>& out_;
};

}  // namespace sp
