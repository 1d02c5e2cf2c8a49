// Animator controllers: the states, clips, tracks and bools an Animator plays (see Animator.h
// for how they play). A controller is written inline as the Animator's "controller" value, or
// shared as content/animators/NAME.json and named: { "type": "Animator", "controller": "Sway" }.
// Either way it is one JSON object:
//
//   { "bools": { "Down": false },
//     "states": [
//       { "name": "Idle", "clip": { "loop": true, "tracks": [
//           { "path": "Cord", "property": "rotation", "keys": [[0, -5], [0.5, 5], [1, -5]] } ] } },
//       { "name": "Pulled", "clip": { "tracks": [
//           { "property": "position", "keys": [[0, [0, 4]], [0.3, [0, 3.2]]] },
//           { "path": "Cord/Pom", "property": "tint", "keys": [[0, "#ffffff"], [0.3, "#ff99cc"]] } ] } } ],
//     "transitions": [ { "from": "Idle", "to": "Pulled", "when": { "Down": true } } ] }
//
// "bools": the parameters with their starting values, kept in the order the file gives them.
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
// Only translation happens here. Every key is checked; the first problem is reported with its
// place ("states[1].clip.tracks[0].keys[2]: ..."), after the file's name for a shared controller.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Assets.h"
#include "Fields.h"

namespace sp {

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

// A controller as read; read-only once loaded, shared by clones.
struct AnimatorSetup {
    std::vector<std::string> boolNames;  // in the file's order
    std::vector<bool> boolDefaults;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    int trackCount = 0;
    Json source;  // as the scene wrote it (the controller, or the shared file's name), for dumps

    int boolIndex(const std::string& name) const;
};

// Reads a controller object into `out`; throws FieldError naming the place of the first problem.
// The loader supplies the sprites of sprite tracks.
void readAnimatorController(const Json& controller, FieldLoader& loader, AnimatorSetup& out);

// Reads a shared controller file. False, with one line naming the file and the problem, when it is
// missing, not JSON or not a valid controller.
bool loadAnimatorFile(const std::string& path, FieldLoader& loader, AnimatorSetup& out, std::string* error);

}  // namespace sp
