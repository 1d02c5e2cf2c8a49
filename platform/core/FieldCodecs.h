// The value codecs of field tables: how each supported field type is read from a scene file,
// written into a dump and copied into a clone (Fields.h lists the types). Include this header
// in the files that define a describe() field table; it brings in the whole JSON library, which
// Fields.h and everything that only uses behaviours leave out.
#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "Fields.h"

namespace sp {

namespace detail {
// Builds a JSON array from the floats in order. Each one is widened to a double, so 0.1f dumps as
// 0.10000000149011612.
Json vec(std::initializer_list<float> v);
// Throws a FieldError with this text when ok is false. The codecs state each precondition through
// it before they read the value.
void expect(bool ok, const char* what);
// A JSON number as the engine's 32-bit float; a FieldError when it is not a number or is too
// large for a float (1e39 would become infinity, and positions must stay finite).
float finiteFloat(const Json& j, const char* what);
// A JSON whole number as I; a FieldError when it is not one or does not fit (4294967301 in an int).
template <class I>
I wholeNumber(const Json& j, const char* what) {
    // True for signed and unsigned storage alike, but 3.0 is parsed as a floating-point number and
    // is refused.
    expect(j.is_number_integer(), what);
    constexpr auto lo = std::numeric_limits<I>::min();
    constexpr auto hi = std::numeric_limits<I>::max();
    // The parser stores whole numbers without a minus sign as unsigned. Reading those as uint64_t
    // keeps values above the int64_t range from wrapping before the comparison.
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u <= static_cast<uint64_t>(hi)) return static_cast<I>(u);
    } else {
        int64_t i = j.get<int64_t>();
        bool aboveLow = std::is_signed_v<I> ? i >= static_cast<int64_t>(lo) : i >= 0;
        // A negative i skips the upper check, because its cast to uint64_t would be huge: -5 in an
        // int passes as above the minimum and is returned.
        if (aboveLow && (i < 0 || static_cast<uint64_t>(i) <= static_cast<uint64_t>(hi))) return static_cast<I>(i);
    }
    throw FieldError(j.dump() + " does not fit this whole number (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
}
// Reads an array of minCount to maxCount numbers, both ends included. A wrong shape or a
// non-number is reported with the given text, a number too large for a float with its own.
std::vector<float> floats(const Json& j, size_t minCount, size_t maxCount, const char* what);
// The handle a clone should hold: that of the copy when the map has the live target, otherwise h
// itself.
ObjectHandle remapped(const ObjectHandle& h, const CloneMap* map);
// The target's path, "(destroyed)" for a handle whose object is gone, or null when it was never
// assigned.
Json refName(const ObjectHandle& h);
// A name of a file below a content folder: not empty, relative, no "..", no backslash, no
// control character.
bool isContentName(const std::string& name);
}  // namespace detail

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_arithmetic_v<F>>> {
    static void load(F& f, const Json& j, FieldLoader&) {
        // bool comes first because it also counts as an integral type, and the whole-number branch
        // would then take 0 and 1 in place of true and false.
        if constexpr (std::is_same_v<F, bool>) {
            detail::expect(j.is_boolean(), "expected true or false");
            f = j.get<bool>();
        } else if constexpr (std::is_integral_v<F>) {
            f = detail::wholeNumber<F>(j, "expected a whole number");
        } else {
            f = static_cast<F>(detail::finiteFloat(j, "expected a number"));
        }
    }
    static Json dump(const F& f) { return f; }
    static void copy(const F& from, F& to, const CloneMap*) { to = from; }
};

template <>
struct FieldCodec<std::string> {
    static void load(std::string& f, const Json& j, FieldLoader&) {
        detail::expect(j.is_string(), "expected text");
        f = j.get<std::string>();
    }
    static Json dump(const std::string& f) { return f; }
    static void copy(const std::string& from, std::string& to, const CloneMap*) { to = from; }
};

template <>
struct FieldCodec<Vec2> {
    static void load(Vec2& f, const Json& j, FieldLoader&) {
        // The field is assigned only after the whole list has been checked, so a rejected value
        // leaves it as it was.
        auto v = detail::floats(j, 2, 2, "expected [x, y]");
        f = {v[0], v[1]};
    }
    static Json dump(const Vec2& f) { return detail::vec({f.x, f.y}); }
    static void copy(const Vec2& from, Vec2& to, const CloneMap*) { to = from; }
};

template <>
struct FieldCodec<Vec3> {
    static void load(Vec3& f, const Json& j, FieldLoader&) {
        auto v = detail::floats(j, 2, 3, "expected [x, y, z]");
        // A missing z becomes 0 whatever the field held before: [3, 4] loads as (3, 4, 0).
        f = {v[0], v[1], v.size() > 2 ? v[2] : 0.0f};
    }
    static Json dump(const Vec3& f) { return detail::vec({f.x, f.y, f.z}); }
    static void copy(const Vec3& from, Vec3& to, const CloneMap*) { to = from; }
};

template <>
struct FieldCodec<Rgba> {
    static void load(Rgba& f, const Json& j, FieldLoader&);  // [r, g, b(, a)] or "#rrggbb(aa)"
    // Always four numbers, whichever form was loaded: "#ff0000" dumps as [1, 0, 0, 1].
    static Json dump(const Rgba& f) { return detail::vec({f.r, f.g, f.b, f.a}); }
    static void copy(const Rgba& from, Rgba& to, const CloneMap*) { to = from; }
};

template <>
struct FieldCodec<RectF> {
    static void load(RectF& f, const Json& j, FieldLoader&) {
        auto v = detail::floats(j, 4, 4, "expected [x, y, width, height]");
        f = {v[0], v[1], v[2], v[3]};
    }
    static Json dump(const RectF& f) { return detail::vec({f.x, f.y, f.width, f.height}); }
    static void copy(const RectF& from, RectF& to, const CloneMap*) { to = from; }
};

// The position in names() is the value, so the enumerators must count up from 0 in the same order
// as the names. Inserting a name in the middle shifts the meaning of all later ones.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void load(E& f, const Json& j, FieldLoader&) {
        detail::expect(j.is_string(), "expected the name of a value");
        auto names = EnumNames<E>::names();
        for (size_t i = 0; i < names.size(); ++i) {
            if (j.get<std::string>() == names[i]) {
                f = static_cast<E>(i);
                return;
            }
        }
        throw FieldError("unknown value \"" + j.get<std::string>() + "\"");
    }
    static Json dump(const E& f) {
        auto names = EnumNames<E>::names();
        size_t i = static_cast<size_t>(f);
        // A value beyond the names is dumped as its number. A negative one becomes a very large
        // size_t and takes that path too.
        return i < names.size() ? Json(names[i]) : Json(static_cast<int>(f));
    }
    static void copy(const E& from, E& to, const CloneMap*) { to = from; }
};

// Loading a reference only queues it: the loader fills the handle later, once the objects of the
// file exist. Copying and dumping work on the handle as it stands.
template <class T>
struct FieldCodec<Ref<T>> {
    static void load(Ref<T>& f, const Json& j, FieldLoader& loader) {
        // Null leaves the reference as it is and queues nothing.
        if (j.is_null()) return;
        detail::expect(j.is_string(), "expected an object path, \"@Template\", or null");
        // Both stay at these defaults for a Ref<Object>, which names the object itself and has no
        // components to count. A component type without kTypeName keeps the empty name.
        FieldLoader::ComponentCount count = nullptr;
        const char* typeName = "";
        if constexpr (!std::is_same_v<T, Object>) {
            count = [](const Object& o) { return countComponentsOn<T>(o); };
            if constexpr (requires { T::kTypeName; }) typeName = T::kTypeName;
        }
        // The loader receives the address of the handle inside the field, so the field must not
        // move or be destroyed before references are resolved.
        loader.deferReference(const_cast<ObjectHandle*>(&f.handle()), j.get<std::string>(), count, typeName);
    }
    static Json dump(const Ref<T>& f) { return detail::refName(f.handle()); }
    static void copy(const Ref<T>& from, Ref<T>& to, const CloneMap* map) {
        to.setHandle(detail::remapped(from.handle(), map));
    }
    // Fields::field and nameReferences test whether a codec has a bind, so only codecs that hold
    // references need to define one.
    static void bind(Ref<T>& f, const char* owner, const char* field) { f.bind(owner, field); }
};

template <>
struct FieldCodec<Sprite> {
    static void load(Sprite& f, const Json& j, FieldLoader& loader);
    // Only the name is written, or null for an empty sprite. The clip and material codecs below
    // dump the same way.
    static Json dump(const Sprite& f) { return f.empty() ? Json(nullptr) : Json(f.name); }
    static void copy(const Sprite& from, Sprite& to, const CloneMap*) { to = from; }
};

template <>
struct FieldCodec<AudioClip> {
    static void load(AudioClip& f, const Json& j, FieldLoader& loader);
    static Json dump(const AudioClip& f) { return f.empty() ? Json(nullptr) : Json(f.name); }
    static void copy(const AudioClip& from, AudioClip& to, const CloneMap*) { to = from; }
};

template <>
struct FieldCodec<Material> {
    static void load(Material& f, const Json& j, FieldLoader& loader);
    static Json dump(const Material& f) { return f.empty() ? Json(nullptr) : Json(f.name); }
    static void copy(const Material& from, Material& to, const CloneMap*) { to = from; }
};

// Lists hand each element to the codec of V, so lists of references are deferred, remapped and
// bound like single ones.
template <class V>
struct FieldCodec<std::vector<V>> {
    static void load(std::vector<V>& f, const Json& j, FieldLoader& loader) {
        detail::expect(j.is_array(), "expected a list");
        // The scene's list replaces the existing elements; it is not appended to them.
        f.clear();
        f.reserve(j.size());  // element addresses must stay put: references resolve later
        for (size_t i = 0; i < j.size(); ++i) {
            // The element is created in its final place before it is loaded, so a reference in it
            // passes on an address that stays valid. A null reference leaves it
            // default-constructed.
            f.emplace_back();
            try {
                FieldCodec<V>::load(f.back(), j[i], loader);
            } catch (const FieldError& e) {
                // Adds the position, counted from 0, to the element's message: a bad third number
                // reads "item 2: expected a number".
                throw FieldError("item " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    static Json dump(const std::vector<V>& f) {
        Json out = Json::array();
        for (const V& v : f) out.push_back(FieldCodec<V>::dump(v));
        return out;
    }
    static void copy(const std::vector<V>& from, std::vector<V>& to, const CloneMap* map) {
        to.resize(from.size());
        // Copies element by element instead of assigning the vector, because references must go
        // through their codec to be remapped to the clone's objects.
        for (size_t i = 0; i < from.size(); ++i) FieldCodec<V>::copy(from[i], to[i], map);
    }
    static void bind(std::vector<V>& f, const char* owner, const char* field) {
        // For element types without a bind, such as int, this function compiles to nothing.
        if constexpr (requires(V& v) { FieldCodec<V>::bind(v, owner, field); })
            for (V& v : f) FieldCodec<V>::bind(v, owner, field);
    }
};

}  // namespace sp
