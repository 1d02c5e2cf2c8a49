/*
 * Implements the shared checks behind the field codecs and the loaders for colours, sprites,
 * sounds and materials. Each loader first tests the shape of the JSON value and throws a
 * FieldError when it does not match; asset names then go to the loader's AssetSource, which
 * supplies the value. The helpers keep no state, so a result depends only on the arguments and,
 * for references, on whether the target object is still alive.
 */
#include "FieldCodecs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Log.h"
#include "Object.h"

namespace sp {
namespace detail {

Json vec(std::initializer_list<float> v) {
    Json out = Json::array();
    for (float f : v) out.push_back(f);
    return out;
}

void expect(bool ok, const char* what) {
    if (!ok) throw FieldError(what);
}

float finiteFloat(const Json& j, const char* what) {
    expect(j.is_number(), what);
    double d = j.get<double>();
    // Written as a negated "at most" so that a NaN, which fails every comparison, is refused as
    // well.
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
        throw FieldError(excerpt(j.dump()) + " is too large for a number here (at most about 3.4e38)");
    }
    return static_cast<float>(d);
}

std::vector<float> floats(const Json& j, size_t minCount, size_t maxCount, const char* what) {
    // The array test comes first because size() also answers for objects and single values.
    expect(j.is_array() && j.size() >= minCount && j.size() <= maxCount, what);
    std::vector<float> out;
    for (auto& v : j) out.push_back(finiteFloat(v, what));
    return out;
}

// A reference to an object inside the template follows to its copy; one to an object outside it is
// not in the map and stays shared. A destroyed target or a null map also returns h unchanged.
ObjectHandle remapped(const ObjectHandle& h, const CloneMap* map) {
    if (map) {
        if (Object* o = h.get()) {
            auto it = map->find(o);
            if (it != map->end()) return it->second->handle();
        }
    }
    return h;
}

bool isContentName(const std::string& name) {
    // A control character would cut the path (a NUL) or reach the terminal in error lines.
    bool control = std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    // The ".." test matches anywhere in the name, so "a..b.png" is refused as well as "../b.png".
    return !name.empty() && name[0] != '/' && name.find("..") == std::string::npos &&
           name.find('\\') == std::string::npos && !control;
}

Json refName(const ObjectHandle& h) {
    if (Object* o = h.get()) return o->path();
    return h.assigned() ? Json("(destroyed)") : Json(nullptr);
}

}  // namespace detail

namespace {

// Reads two hex digits at the given position as 0 to 255. The caller must have checked the digits,
// since sscanf would also accept a space or a sign there.
int hexByte(const std::string& s, size_t at) {
    unsigned v = 0;
    if (std::sscanf(s.c_str() + at, "%2x", &v) != 1) throw FieldError("expected a colour like \"#ffcc00\"");
    return static_cast<int>(v);
}

}  // namespace

void FieldCodec<Rgba>::load(Rgba& f, const Json& j, FieldLoader&) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        detail::expect(!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9),
                       "expected a colour like \"#ffcc00\" or \"#ffcc0080\"");
        for (size_t i = 1; i < s.size(); ++i) detail::expect(std::isxdigit(static_cast<unsigned char>(s[i])), "bad hex digit in colour");
        // "#ffcc00" gives 255, 204 and 0, so (1.0, 0.8, 0.0), with alpha 1 because the string has
        // only 7 characters.
        f = {hexByte(s, 1) / 255.0f, hexByte(s, 3) / 255.0f, hexByte(s, 5) / 255.0f,
             s.size() == 9 ? hexByte(s, 7) / 255.0f : 1.0f};
        return;
    }
    auto v = detail::floats(j, 3, 4, "expected [r, g, b, a] in 0..1 or \"#rrggbb\"");
    f = {v[0], v[1], v[2], v.size() > 3 ? v[3] : 1.0f};
}

// A sprite is a texture name, or {"texture": name, "pivot": [x, y], "ppu": n}: the whole picture.
void FieldCodec<Sprite>::load(Sprite& f, const Json& j, FieldLoader& loader) {
    if (j.is_null()) {
        f = Sprite();
        return;
    }
    if (j.is_string()) {
        f = loader.assets().sprite(j.get<std::string>());
        return;
    }
    // The key must be known to exist before j["texture"] is read: on a const JSON object,
    // operator[] may not be used with a missing key.
    detail::expect(j.is_object() && j.contains("texture") && j["texture"].is_string(),
                   "expected a texture name or {\"texture\": name, ...}");
    // Fetched before the other keys are read, because this assignment replaces the whole sprite
    // and would undo a pivot or ppu set earlier.
    f = loader.assets().sprite(j["texture"].get<std::string>());
    for (auto& [key, value] : j.items()) {
        if (key == "texture") continue;
        if (key == "pivot") {
            auto v = detail::floats(value, 2, 2, "pivot: expected [x, y]");
            f.pivot = {v[0], v[1]};
        } else if (key == "ppu") {
            float ppu = detail::finiteFloat(value, "ppu: expected a positive number");
            detail::expect(ppu > 0, "ppu: expected a positive number");
            f.pixelsPerUnit = ppu;
        } else {
            // A misspelt key stops the load instead of being silently ignored.
            throw FieldError("unknown sprite key \"" + key + "\"");
        }
    }
}

void FieldCodec<AudioClip>::load(AudioClip& f, const Json& j, FieldLoader& loader) {
    if (j.is_null()) {
        // Null clears the field, unlike a null Ref, which keeps what it had.
        f = AudioClip();
        return;
    }
    detail::expect(j.is_string(), "expected a sound name");
    f = loader.assets().clip(j.get<std::string>());
}

void FieldCodec<Material>::load(Material& f, const Json& j, FieldLoader& loader) {
    if (j.is_null()) {
        f = Material();
        return;
    }
    detail::expect(j.is_string(), "expected a material name");
    f = loader.assets().material(j.get<std::string>());
}

}  // namespace sp
