/*
 * Plays keyframed clips on an object and its children, with a state machine choosing the clip.
 * Each frame advanceAnimators passes enabled animators on active objects to advance, which binds
 * the controller, enters a state or adds to its time, samples the tracks, and then takes at most
 * one transition. Bools and warning flags are indexed by the bound setup, so bindSetup must run
 * before they are written.
 */
#include "Animator.h"

#include <algorithm>
#include <cmath>

#include "AnimatorFile.h"
#include "Components.h"
#include "Engine.h"
#include "FieldCodecs.h"
#include "World.h"

namespace sp {
namespace {

// Index of the last key at or before t (the first key before the first key's time).
size_t keyAt(const std::vector<float>& times, float t) {
    // upper_bound gives the first key after t: with times 0, 0.5, 1 and t 0.5 that is index 2, so
    // key 1 is returned.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return it == times.begin() ? 0 : static_cast<size_t>(it - times.begin()) - 1;
}

// Component c of the track's value at t, linear between keys.
float linearAt(const AnimTrack& track, float t, int c) {
    size_t k = keyAt(track.times, t);
    float a = track.values[k * track.width + c];
    // The end values hold outside the keys. Past this line times[k] < t < times[k + 1], so the
    // divisor is above zero.
    if (k + 1 >= track.times.size() || t <= track.times[k]) return a;
    float b = track.values[(k + 1) * track.width + c];
    return lerp(a, b, (t - track.times[k]) / (track.times[k + 1] - track.times[k]));
}

// An empty path gives `from` itself; the first name not found ends the walk with null.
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

Json FieldCodec<AnimatorController>::dump(const AnimatorController& f) { return f.setup ? f.setup->source : Json(nullptr); }

void FieldCodec<AnimatorController>::load(AnimatorController& f, const Json& j, FieldLoader& loader) {
    if (j.is_null()) {
        f.setup.reset();
        return;
    }
    // A fresh setup, so an error thrown while reading leaves the old controller in place.
    auto setup = std::make_shared<AnimatorSetup>();
    if (j.is_string()) {
        const std::string& name = j.get_ref<const std::string&>();
        detail::expect(detail::isContentName(name), "expected a controller or the name of one in animators/");
        std::string error;
        if (!loadAnimatorFile(loader.contentPath("animators/" + name + ".json"), loader, *setup, &error))
            throw FieldError(error);
        // Puts the name in place of the file's contents, so a dump writes the reference back.
        setup->source = j;
    } else {
        readAnimatorController(j, loader, *setup);
    }
    f.setup = std::move(setup);
}

void Animator::describe(Fields<Animator>& f) { f.field("controller", &Animator::controller); }

// A changed controller resets everything that refers to the old one, the bools to their defaults;
// otherwise nothing happens.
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
    // Without binding here, a value set before the first step would be overwritten by the defaults
    // when that step binds.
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
    // Until the new controller is bound, bools_ belongs to the old one and the defaults answer.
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
    // With the state forgotten, the step below enters state 0; the bools stay.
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
        // Leftover time is dropped: when time_ passes a length of 1 and reaches 1.03, the next
        // clip still starts at 0.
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
        // Looked up once per entry: a child added under this path later is missed until the state
        // is entered again.
        Object* target = findPath(object(), clip.tracks[i].path);
        targets_[i] = target ? target->handle() : ObjectHandle();
    }
}

bool Animator::holds(const AnimTransition& t) const {
    // time_ is not wrapped, so for a looping clip this holds from the first full pass on. A clip
    // of length 0 passes at once.
    if (t.atEnd && time_ < bound_->states[static_cast<size_t>(state_)].clip.length) return false;
    for (auto& [b, value] : t.when) {
        if (bools_[static_cast<size_t>(b)] != value) return false;
    }
    return true;
}

int Animator::nextState() const {
    for (const AnimTransition& t : bound_->transitions) {
        // The first match in the list wins. A negative from means any state but the target itself,
        // which would otherwise restart on every step while the conditions hold.
        if ((t.from == state_ || (t.from < 0 && t.to != state_)) && holds(t)) return t.to;
    }
    return -1;
}

void Animator::sample() {
    const AnimClip& clip = bound_->states[static_cast<size_t>(state_)].clip;
    // At time_ 2.25 and length 1, a looping clip is sampled at 0.25 and any other at 1. The length
    // test avoids fmod by zero, which gives NaN.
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
            // Read first so that z is kept when the keys hold two numbers.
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
            // Degrees blend as plain numbers: from 350 to 10 the object turns back through 180.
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
    // One flag per track, whatever the message: after a missing object, a missing SpriteRenderer
    // on that track stays silent.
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
        // Disabled animators are put to sleep too; one disabled on an active object gets neither
        // call and so resumes where it stopped.
        if (!a->object().activeInHierarchy()) {
            a->sleep();
        } else if (a->enabled()) {
            a->advance(dt);
        }
    }
}

}  // namespace sp
