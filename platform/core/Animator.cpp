#include "Animator.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Components.h"
#include "Engine.h"
#include "World.h"

namespace sp {
namespace {

// Reads a controller, naming the place of the first problem in the FieldError it throws.
class SetupReader {
public:
    SetupReader(AnimatorSetup& out, FieldLoader& loader) : out_(out), loader_(loader) {}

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
            out_.boolNames.push_back(name);
            out_.boolDefaults.push_back(value.get<bool>());
        }
    }

    void readStates(const Json& j) {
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
            if (!names.insert(state.name).second) fail(where + ".name", "a second state named \"" + state.name + "\"");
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
            lastKey = std::max(lastKey, track.times.back());
            clip.tracks.push_back(std::move(track));
        }
        clip.length = lastKey;
        if (j.contains("length")) {
            if (!j["length"].is_number() || !(j["length"].get<float>() > 0))
                fail(where + ".length", "expected a number of seconds above 0");
            clip.length = j["length"].get<float>();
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
        track.property = property(j["property"], where + ".property");
        if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
            fail(where + ".keys", "expected a list of [time, value], at least one");
        for (size_t i = 0; i < j["keys"].size(); ++i) {
            std::string at = where + ".keys[" + std::to_string(i) + "]";
            const Json& key = j["keys"][i];
            if (!key.is_array() || key.size() != 2 || !key[0].is_number()) fail(at, "expected [time, value]");
            float t = key[0].get<float>();
            if (!(t >= 0)) fail(at, "time must be 0 or more seconds");
            if (!track.times.empty() && t < track.times.back()) fail(at, "keys must be in ascending time");
            track.times.push_back(t);
            readValue(key[1], at, track);
        }
        track.id = out_.trackCount++;
    }

    void readValue(const Json& v, const std::string& at, AnimTrack& track) {
        try {
            switch (track.property) {
                case AnimProperty::Position:
                case AnimProperty::Scale: {
                    auto xyz = detail::floats(v, 2, 3, "expected [x, y] or [x, y, z]");
                    if (track.width && track.width != static_cast<int>(xyz.size()))
                        throw FieldError("every key needs as many numbers as the first");
                    track.width = static_cast<int>(xyz.size());
                    track.values.insert(track.values.end(), xyz.begin(), xyz.end());
                    break;
                }
                case AnimProperty::Rotation:
                    detail::expect(v.is_number(), "expected degrees");
                    track.width = 1;
                    track.values.push_back(v.get<float>());
                    break;
                case AnimProperty::Tint: {
                    Rgba c;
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
            tr.from = t["from"] == "*" ? -1 : stateIndex(t["from"], where + ".from");
            tr.to = stateIndex(t["to"], where + ".to");
            if (tr.from == tr.to) fail(where, "\"from\" and \"to\" are the same state");
            if (t.contains("when")) readConditions(t["when"], where + ".when", tr);
            if (t.contains("atEnd")) {
                if (!t["atEnd"].is_boolean()) fail(where + ".atEnd", "expected true or false");
                tr.atEnd = t["atEnd"].get<bool>();
            }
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

// Index of the last key at or before t (the first key before the first key's time).
size_t keyAt(const std::vector<float>& times, float t) {
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return it == times.begin() ? 0 : static_cast<size_t>(it - times.begin()) - 1;
}

// Component c of the track's value at t, linear between keys.
float linearAt(const AnimTrack& track, float t, int c) {
    size_t k = keyAt(track.times, t);
    float a = track.values[k * track.width + c];
    if (k + 1 >= track.times.size() || t <= track.times[k]) return a;
    float b = track.values[(k + 1) * track.width + c];
    return lerp(a, b, (t - track.times[k]) / (track.times[k + 1] - track.times[k]));
}

Object* findPath(Object& from, const std::string& path) {
    Object* o = &from;
    size_t begin = 0;
    while (o && begin < path.size()) {
        size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        o = o->findChild(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return o;
}

}  // namespace

int AnimatorSetup::boolIndex(const std::string& name) const {
    for (size_t i = 0; i < boolNames.size(); ++i) {
        if (boolNames[i] == name) return static_cast<int>(i);
    }
    return -1;
}

void FieldCodec<AnimatorController>::load(AnimatorController& f, const Json& j, FieldLoader& loader) {
    if (j.is_null()) {
        f.setup.reset();
        return;
    }
    auto setup = std::make_shared<AnimatorSetup>();
    SetupReader(*setup, loader).read(j);
    f.setup = std::move(setup);
}

void Animator::describe(Fields<Animator>& f) { f.field("controller", &Animator::controller); }

void Animator::bindSetup() {
    if (controller.setup.get() == bound_) return;
    bound_ = controller.setup.get();
    bools_ = bound_ ? bound_->boolDefaults : std::vector<bool>();
    warned_.assign(bound_ ? static_cast<size_t>(bound_->trackCount) : 0, false);
    targets_.clear();
    state_ = -1;
    time_ = 0;
}

void Animator::setBool(const std::string& name, bool value) {
    bindSetup();
    int i = bound_ ? bound_->boolIndex(name) : -1;
    if (i < 0) {
        if (Engine* e = object().world().engine())
            e->log().warning("Animator on '" + object().path() + "' has no bool \"" + name + "\"");
        return;
    }
    bools_[static_cast<size_t>(i)] = value;
}

bool Animator::getBool(const std::string& name) const {
    const AnimatorSetup* s = controller.setup.get();
    int i = s ? s->boolIndex(name) : -1;
    if (i < 0) return false;
    return s == bound_ ? bools_[static_cast<size_t>(i)] : s->boolDefaults[static_cast<size_t>(i)];
}

std::vector<std::pair<std::string, bool>> Animator::bools() const {
    std::vector<std::pair<std::string, bool>> out;
    if (const AnimatorSetup* s = controller.setup.get()) {
        for (const std::string& name : s->boolNames) out.emplace_back(name, getBool(name));
    }
    return out;
}

const std::string& Animator::stateName() const {
    static const std::string none;
    return bound_ && state_ >= 0 ? bound_->states[static_cast<size_t>(state_)].name : none;
}

void Animator::advance(float dt) {
    bindSetup();
    if (!bound_) return;
    if (asleep_) {
        asleep_ = false;
        state_ = -1;
    }
    if (state_ < 0) {
        enter(0);
    } else {
        time_ += dt;
    }
    sample();
    // The clip that is left still shows its pose at this time (its last keys when it ended).
    if (int next = nextState(); next >= 0) {
        enter(next);
        sample();
    }
}

void Animator::enter(int state) {
    state_ = state;
    time_ = 0;
    const AnimClip& clip = bound_->states[static_cast<size_t>(state)].clip;
    targets_.resize(clip.tracks.size());
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        Object* target = findPath(object(), clip.tracks[i].path);
        targets_[i] = target ? target->handle() : ObjectHandle();
    }
}

bool Animator::holds(const AnimTransition& t) const {
    if (t.atEnd && time_ < bound_->states[static_cast<size_t>(state_)].clip.length) return false;
    for (auto& [b, value] : t.when) {
        if (bools_[static_cast<size_t>(b)] != value) return false;
    }
    return true;
}

int Animator::nextState() const {
    for (const AnimTransition& t : bound_->transitions) {
        if ((t.from == state_ || (t.from < 0 && t.to != state_)) && holds(t)) return t.to;
    }
    return -1;
}

void Animator::sample() {
    const AnimClip& clip = bound_->states[static_cast<size_t>(state_)].clip;
    float t = clip.loop && clip.length > 0 ? std::fmod(time_, clip.length) : std::min(time_, clip.length);
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        Object* target = targets_[i].get();
        if (!target) {
            warnOnce(clip.tracks[i], "no object \"" + clip.tracks[i].path + "\"");
            continue;
        }
        apply(clip.tracks[i], *target, t);
    }
}

void Animator::apply(const AnimTrack& track, Object& target, float t) {
    switch (track.property) {
        case AnimProperty::Position:
        case AnimProperty::Scale: {
            bool position = track.property == AnimProperty::Position;
            Vec3 v = position ? target.localPosition() : target.localScale();
            v.x = linearAt(track, t, 0);
            v.y = linearAt(track, t, 1);
            if (track.width > 2) v.z = linearAt(track, t, 2);
            if (position) {
                target.setLocalPosition(v);
            } else {
                target.setLocalScale(v);
            }
            return;
        }
        case AnimProperty::Rotation: {
            Vec3 e = target.localEulerAngles();
            target.setLocalEulerAngles({e.x, e.y, linearAt(track, t, 0)});
            return;
        }
        case AnimProperty::Active: {
            bool on = track.values[keyAt(track.times, t)] != 0;
            if (target.activeSelf() != on) target.setActive(on);
            return;
        }
        case AnimProperty::Tint:
        case AnimProperty::Sprite: break;
    }
    auto* sprite = target.get<SpriteRenderer>();
    if (!sprite) {
        warnOnce(track, "no SpriteRenderer on \"" + target.path() + "\"");
        return;
    }
    if (track.property == AnimProperty::Tint) {
        sprite->color = {linearAt(track, t, 0), linearAt(track, t, 1), linearAt(track, t, 2), linearAt(track, t, 3)};
        return;
    }
    const Sprite& want = track.sprites[keyAt(track.times, t)];
    if (sprite->sprite.texture != want.texture || sprite->sprite.name != want.name) sprite->sprite = want;
}

void Animator::warnOnce(const AnimTrack& track, const std::string& what) {
    if (warned_[static_cast<size_t>(track.id)]) return;
    warned_[static_cast<size_t>(track.id)] = true;
    if (Engine* e = object().world().engine())
        e->log().warning("Animator on '" + object().path() + "', state \"" + stateName() + "\": " + what +
                         ", track skipped");
}

void advanceAnimators(World& world, float dt) {
    const std::vector<Component*>& all = world.componentsOf<Animator>();
    // Index loop: a track that shows an object may start behaviours that add animators.
    for (size_t i = 0; i < all.size(); ++i) {
        auto* a = static_cast<Animator*>(all[i]);
        if (!a->object().activeInHierarchy()) {
            a->sleep();
        } else if (a->enabled()) {
            a->advance(dt);
        }
    }
}

}  // namespace sp
