/*
 * Turns controller JSON, inline or from a shared file, into an AnimatorSetup. Both ways meet in
 * readAnimatorController, where a SetupReader fills the setup in one pass: bools, then states with
 * their clips and tracks, then transitions, which turn names into indexes of the first two.
 * Problems are thrown as FieldError with their place; loadAnimatorFile catches them and returns
 * false with a message. The reader enforces what playback relies on, such as at least one state
 * and keys in ascending time.
 */
#include "AnimatorFile.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "FieldCodecs.h"
#include "JsonText.h"
#include "Log.h"
#include "TextFile.h"

namespace sp {
namespace {

// Reads one controller, naming the place of the first problem in the FieldError it throws.
class SetupReader {
public:
    SetupReader(AnimatorSetup& out, FieldLoader& loader) : out_(out), loader_(loader) {}

    // The order matters: transitions look up bool and state names in the lists filled before them.
    // The source is stored last, once everything has been accepted.
    void read(const Json& j) {
        expectObject(j, "controller", {"bools", "states", "transitions"});
        if (j.contains("bools")) readBools(j["bools"]);
        if (!j.contains("states")) fail("controller", "needs \"states\"");
        readStates(j["states"]);
        if (j.contains("transitions")) readTransitions(j["transitions"]);
        out_.source = j;
    }

private:
    [[noreturn]] static void fail(const std::string& where, const std::string& what) {
        throw FieldError(where + ": " + what);
    }

    // Unknown keys are errors, so a misspelt "lop" is reported and not silently left at its
    // default.
    static void expectObject(const Json& j, const std::string& where, std::initializer_list<const char*> keys) {
        if (!j.is_object()) fail(where, "expected {...}");
        for (auto& item : j.items()) {
            const std::string& key = item.key();
            bool known = std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
            if (!known) fail(where, "unknown key \"" + key + "\"");
        }
    }

    void readBools(const Json& j) {
        if (!j.is_object()) fail("bools", "expected {\"Name\": false, ...}");
        for (auto& [name, value] : j.items()) {
            if (!value.is_boolean()) fail("bools." + name, "expected true or false");
            // Names and defaults grow together, so one index serves both lists.
            out_.boolNames.push_back(name);
            out_.boolDefaults.push_back(value.get<bool>());
        }
    }

    void readStates(const Json& j) {
        // An animator enters state 0 first, so an empty list could not be played.
        if (!j.is_array() || j.empty()) fail("states", "expected a list of at least one state");
        std::set<std::string> names;
        for (size_t i = 0; i < j.size(); ++i) {
            std::string where = "states[" + std::to_string(i) + "]";
            const Json& s = j[i];
            expectObject(s, where, {"name", "clip"});
            if (!s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
                fail(where + ".name", "expected non-empty text");
            AnimState state;
            state.name = s["name"].get<std::string>();
            // Transitions refer to states by name, so a second one of the same name could not be
            // reached.
            if (!names.insert(state.name).second) fail(where + ".name", "a second state named \"" + state.name + "\"");
            // Without a clip the state has no tracks and length 0: it changes nothing, and an
            // "atEnd" condition holds at the first check.
            if (s.contains("clip")) readClip(s["clip"], where + ".clip", state.clip);
            out_.states.push_back(std::move(state));
        }
    }

    void readClip(const Json& j, const std::string& where, AnimClip& clip) {
        expectObject(j, where, {"tracks", "loop", "length"});
        if (j.contains("loop")) {
            if (!j["loop"].is_boolean()) fail(where + ".loop", "expected true or false");
            clip.loop = j["loop"].get<bool>();
        }
        if (!j.contains("tracks") || !j["tracks"].is_array()) fail(where + ".tracks", "expected a list of tracks");
        float lastKey = 0;
        for (size_t i = 0; i < j["tracks"].size(); ++i) {
            AnimTrack track;
            readTrack(j["tracks"][i], where + ".tracks[" + std::to_string(i) + "]", track);
            // back() is valid because readTrack refuses an empty key list. Tracks ending at 0.3
            // and 1 seconds give a default length of 1.
            lastKey = std::max(lastKey, track.times.back());
            clip.tracks.push_back(std::move(track));
        }
        clip.length = lastKey;
        if (j.contains("length")) {
            // The size is checked as a double first, so a value beyond float's range is not
            // converted. Anything unsuitable becomes 0 and fails below, as does a number too small
            // for a float.
            float length = j["length"].is_number() && std::fabs(j["length"].get<double>()) <= 3.4e38
                               ? j["length"].get<float>() : 0.0f;
            if (!(length > 0)) fail(where + ".length", "expected a number of seconds above 0");
            // May differ from the last key's time: with keys up to 1, a length of 0.5 cuts the
            // clip short and 2 holds the last values for a second.
            clip.length = length;
        }
    }

    static AnimProperty property(const Json& j, const std::string& where) {
        static const std::pair<const char*, AnimProperty> names[] = {
            {"position", AnimProperty::Position}, {"rotation", AnimProperty::Rotation},
            {"scale", AnimProperty::Scale},       {"tint", AnimProperty::Tint},
            {"active", AnimProperty::Active},     {"sprite", AnimProperty::Sprite}};
        if (j.is_string()) {
            for (auto& [name, p] : names) {
                if (j.get<std::string>() == name) return p;
            }
        }
        fail(where, "expected one of position, rotation, scale, tint, active, sprite");
    }

    void readTrack(const Json& j, const std::string& where, AnimTrack& track) {
        expectObject(j, where, {"path", "property", "keys"});
        if (j.contains("path")) {
            if (!j["path"].is_string()) fail(where + ".path", "expected child names like \"Cord/Pom\"");
            track.path = j["path"].get<std::string>();
        }
        if (!j.contains("property")) fail(where, "needs \"property\"");
        // Read before the keys, since readValue decides by it what form each value takes.
        track.property = property(j["property"], where + ".property");
        if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
            fail(where + ".keys", "expected a list of [time, value], at least one");
        for (size_t i = 0; i < j["keys"].size(); ++i) {
            std::string at = where + ".keys[" + std::to_string(i) + "]";
            const Json& key = j["keys"][i];
            if (!key.is_array() || key.size() != 2 || !key[0].is_number()) fail(at, "expected [time, value]");
            if (!(std::fabs(key[0].get<double>()) <= 3.4e38)) fail(at, "time is too large");
            float t = key[0].get<float>();
            if (!(t >= 0)) fail(at, "time must be 0 or more seconds");
            // Equal times are accepted and make a jump: keys at 0, 0.5, 0.5 and 1 lead up to the
            // second value, and at 0.5 the third takes over. Animator's key search needs the
            // order.
            if (!track.times.empty() && t < track.times.back()) fail(at, "keys must be in ascending time");
            track.times.push_back(t);
            readValue(key[1], at, track);
        }
        // Numbered across all clips of the controller, so after reading trackCount is one above
        // the highest id and sizes the animator's warning flags.
        track.id = out_.trackCount++;
    }

    // Appends one key's value in the flat form Animator reads: number c of key k is at values[k *
    // width + c], so each key must add exactly width numbers. Sprites go to their own list
    // instead, one per key.
    void readValue(const Json& v, const std::string& at, AnimTrack& track) {
        try {
            switch (track.property) {
                case AnimProperty::Position:
                case AnimProperty::Scale: {
                    auto xyz = detail::floats(v, 2, 3, "expected [x, y] or [x, y, z]");
                    // Width is 0 until the first key sets it. After [0, 4], a key of [0, 3.2, 1]
                    // is refused, as it would shift the keys behind it.
                    if (track.width && track.width != static_cast<int>(xyz.size()))
                        throw FieldError("every key needs as many numbers as the first");
                    track.width = static_cast<int>(xyz.size());
                    track.values.insert(track.values.end(), xyz.begin(), xyz.end());
                    break;
                }
                case AnimProperty::Rotation:
                    track.width = 1;
                    track.values.push_back(detail::finiteFloat(v, "expected degrees"));
                    break;
                case AnimProperty::Tint: {
                    Rgba c;
                    // The colour's own codec reads the value; four numbers are stored even when
                    // alpha is not given.
                    FieldCodec<Rgba>::load(c, v, loader_);
                    track.width = 4;
                    track.values.insert(track.values.end(), {c.r, c.g, c.b, c.a});
                    break;
                }
                case AnimProperty::Active:
                    detail::expect(v.is_boolean(), "expected true or false");
                    track.width = 1;
                    track.values.push_back(v.get<bool>() ? 1.0f : 0.0f);
                    break;
                case AnimProperty::Sprite:
                    track.sprites.emplace_back();
                    FieldCodec<Sprite>::load(track.sprites.back(), v, loader_);
                    break;
            }
        } catch (const FieldError& e) {
            // The helpers and codecs above are not told the place, so it is put in front of their
            // message here.
            fail(at, e.what());
        }
    }

    int stateIndex(const Json& j, const std::string& where) const {
        if (j.is_string()) {
            for (size_t i = 0; i < out_.states.size(); ++i) {
                if (out_.states[i].name == j.get<std::string>()) return static_cast<int>(i);
            }
            fail(where, "no state named \"" + j.get<std::string>() + "\"");
        }
        fail(where, "expected a state name");
    }

    void readTransitions(const Json& j) {
        if (!j.is_array()) fail("transitions", "expected a list");
        for (size_t i = 0; i < j.size(); ++i) {
            std::string where = "transitions[" + std::to_string(i) + "]";
            const Json& t = j[i];
            expectObject(t, where, {"from", "to", "when", "atEnd"});
            AnimTransition tr;
            if (!t.contains("from") || !t.contains("to")) fail(where, "needs \"from\" and \"to\"");
            // "*" is tested before names, so a state really named "*" could not be picked as
            // "from".
            tr.from = t["from"] == "*" ? -1 : stateIndex(t["from"], where + ".from");
            tr.to = stateIndex(t["to"], where + ".to");
            // Does not concern "*", whose -1 equals no index; for that case Animator skips the
            // target state while playing.
            if (tr.from == tr.to) fail(where, "\"from\" and \"to\" are the same state");
            if (t.contains("when")) readConditions(t["when"], where + ".when", tr);
            if (t.contains("atEnd")) {
                if (!t["atEnd"].is_boolean()) fail(where + ".atEnd", "expected true or false");
                tr.atEnd = t["atEnd"].get<bool>();
            }
            // An empty "when" object counts as no condition. With none at all, the state would be
            // left at the first check.
            if (tr.when.empty() && !tr.atEnd) fail(where, "needs a condition: \"when\" or \"atEnd\": true");
            out_.transitions.push_back(std::move(tr));
        }
    }

    void readConditions(const Json& j, const std::string& where, AnimTransition& tr) const {
        if (!j.is_object()) fail(where, "expected {\"Name\": true, ...}");
        for (auto& [name, value] : j.items()) {
            int b = out_.boolIndex(name);
            if (b < 0) fail(where + "." + name, "not one of the controller's bools");
            if (!value.is_boolean()) fail(where + "." + name, "expected true or false");
            tr.when.emplace_back(b, value.get<bool>());
        }
    }

    AnimatorSetup& out_;
    FieldLoader& loader_;
};

}  // namespace

// The position found also indexes boolDefaults and the animator's own copy of the values; -1 means
// the name is not declared.
int AnimatorSetup::boolIndex(const std::string& name) const {
    for (size_t i = 0; i < boolNames.size(); ++i) {
        if (boolNames[i] == name) return static_cast<int>(i);
    }
    return -1;
}

void readAnimatorController(const Json& controller, FieldLoader& loader, AnimatorSetup& out) {
    SetupReader(out, loader).read(controller);
}

bool loadAnimatorFile(const std::string& path, FieldLoader& loader, AnimatorSetup& out, std::string* error) {
    // Cleared at the start because the reader appends to the lists, and again on a failed read so
    // that no half-read controller is left.
    out = AnimatorSetup();
    std::string text;
    if (!readTextFile(path, "animator controller", text, error)) return false;
    Json doc;
    std::string problem;
    if (!parseJsonText(text, doc, &problem)) {
        if (error) *error = path + ": " + problem;
        return false;
    }
    try {
        readAnimatorController(doc, loader, out);
        return true;
    } catch (const Json::exception& e) {
        if (error) *error = path + ": " + excerpt(e.what(), 300);
    } catch (const FieldError& e) {
        if (error) *error = path + ": " + e.what();
    }
    out = AnimatorSetup();
    return false;
}

}  // namespace sp
