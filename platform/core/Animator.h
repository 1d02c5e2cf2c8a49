// Animators: keyframed clips that move, turn, scale, tint, show or hide and re-picture an object
// and its children, and a small state machine whose boolean parameters choose the clip.
//
// It does NOT blend between clips (a transition cuts to the next clip at its time 0), curve keys
// (linear between keys, a step for "active" and "sprite"), or fire events from clips.
//
// In a scene file the whole controller is one value:
//
//   { "type": "Animator", "controller": {
//       "bools": { "Down": false },
//       "states": [
//         { "name": "Idle", "clip": { "loop": true, "tracks": [
//             { "path": "Cord", "property": "rotation", "keys": [[0, -5], [0.5, 5], [1, -5]] } ] } },
//         { "name": "Pulled", "clip": { "tracks": [
//             { "property": "position", "keys": [[0, [0, 4]], [0.3, [0, 3.2]]] },
//             { "path": "Cord/Pom", "property": "tint", "keys": [[0, "#ffffff"], [0.3, "#ff99cc"]] } ] } } ],
//       "transitions": [ { "from": "Idle", "to": "Pulled", "when": { "Down": true } } ] } }
//
//   Animator* a = tassel->get<Animator>();
//   a->setBool("Down", true);     // the transition is taken at the next animation phase
//   a->setEnabled(false);         // stops where it is; setEnabled(true) goes on from there
//
// Clips: "tracks" (required), "loop" (default false), "length" in seconds (default: the last key's
// time). A track has a "property", an optional "path" of child names from the animator's object
// ("" or absent: the object itself) and "keys", [time, value] pairs in ascending time (seconds):
//   position  local position [x, y] (z kept) or [x, y, z], world units
//   rotation  local rotation about z, degrees
//   scale     local scale [x, y] (z kept) or [x, y, z]
//   tint      the SpriteRenderer's colour, [r, g, b(, a)] in 0..1 or "#rrggbb(aa)"
//   active    true / false, a step at each key
//   sprite    a sprite as SpriteRenderer takes it, a step at each key
// States: "name" (unique) and an optional "clip"; the first state is where the animator begins.
// Transitions, tried in order, at most one per frame: "from" (a state, or "*" for any other
// state), "to", and the conditions "when" (bool values that must all hold) and/or "atEnd": true
// (the clip has played to its length at least once).
//
// Each frame (the engine's animation phase) an enabled animator on an active object steps its
// time and sets every tracked property to the clip's value at that time; then, if a transition's
// conditions hold, it enters that state and sets the new clip's values at its time 0 (so a clip
// that ends into another state still shows its last keys). A looping clip wraps; any other clip holds its last values. When its object
// becomes active again after being inactive, the animator begins again from its first state
// (the bools keep their values).
//
// Errors: every key of the controller is checked while the scene loads; the first problem fails
// the load with its place ("states[1].clip.tracks[0].keys[2]: ..."). At run time a track whose
// object (or SpriteRenderer) is missing is skipped with one warning, and setBool with a name the
// controller does not declare logs a warning and changes nothing.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Assets.h"
#include "Component.h"
#include "Fields.h"
#include "Handle.h"

namespace sp {

class World;

enum class AnimProperty { Position, Rotation, Scale, Tint, Active, Sprite };

// One property of one object, keyed over time.
struct AnimTrack {
    std::string path;  // child names from the animator's object; empty = the object itself
    AnimProperty property = AnimProperty::Position;
    int width = 0;               // numbers per key: 2 or 3 (position, scale), 1 (rotation, active), 4 (tint)
    std::vector<float> times;    // seconds, ascending
    std::vector<float> values;   // `width` numbers per key (sprite tracks use `sprites`)
    std::vector<Sprite> sprites;
    int id = 0;  // index among all tracks of the controller, for one-time warnings
};

struct AnimClip {
    float length = 0;  // seconds
    bool loop = false;
    std::vector<AnimTrack> tracks;
};

struct AnimState {
    std::string name;
    AnimClip clip;
};

struct AnimTransition {
    int from = -1;  // state index; -1 = any state other than `to`
    int to = 0;
    std::vector<std::pair<int, bool>> when;  // bool index, value it must have
    bool atEnd = false;
};

// What a scene file describes; read-only once loaded, shared by clones.
struct AnimatorSetup {
    std::vector<std::string> boolNames;
    std::vector<bool> boolDefaults;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    int trackCount = 0;
    Json source;  // as written, for dumps

    int boolIndex(const std::string& name) const;
};

// The Animator's one scene field. Empty: the animator does nothing.
struct AnimatorController {
    std::shared_ptr<const AnimatorSetup> setup;
};

template <>
struct FieldCodec<AnimatorController> {
    static void load(AnimatorController& f, const Json& j, FieldLoader& loader);
    static Json dump(const AnimatorController& f) { return f.setup ? f.setup->source : Json(nullptr); }
    static void copy(const AnimatorController& from, AnimatorController& to, const CloneMap*) { to = from; }
};

class Animator : public Component {
public:
    static constexpr const char* kTypeName = "Animator";
    static void describe(Fields<Animator>& f);

    AnimatorController controller;

    void setBool(const std::string& name, bool value);
    // False for a name the controller does not declare.
    bool getBool(const std::string& name) const;
    // Every declared bool with its current value, in the order the scene wrote them.
    std::vector<std::pair<std::string, bool>> bools() const;

    // The current state's name ("" before the first step) and the seconds spent in it.
    const std::string& stateName() const;
    float stateTime() const { return time_; }

    // One step of `dt` seconds; the engine calls it for every animator in its animation phase.
    void advance(float dt);
    // Notes that the object is inactive this frame, so the next step begins again.
    void sleep() { asleep_ = true; }

private:
    void bindSetup();
    void enter(int state);
    int nextState() const;
    bool holds(const AnimTransition& t) const;
    void sample();
    void apply(const AnimTrack& track, Object& target, float t);
    void warnOnce(const AnimTrack& track, const std::string& what);

    const AnimatorSetup* bound_ = nullptr;  // the setup the state below belongs to
    std::vector<bool> bools_;
    std::vector<ObjectHandle> targets_;  // per track of the current clip
    std::vector<bool> warned_;           // per track id
    int state_ = -1;
    float time_ = 0;
    bool asleep_ = false;
};

// The engine's animation phase: steps every enabled animator whose object is active.
void advanceAnimators(World& world, float dt);

}  // namespace sp
