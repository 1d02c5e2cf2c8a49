// Animators: keyframed clips that move, turn, scale, tint, show or hide and re-picture an object
// and its children, and a small state machine whose boolean parameters choose the clip.
//
// It does NOT blend between clips (a transition cuts to the next clip at its time 0), curve keys
// (linear between keys, a step for "active" and "sprite"), or fire events from clips.
//
// The controller, inline or named after a shared file (its format: AnimatorFile.h):
//
//   { "type": "Animator", "controller": "TasselSway" }       content/animators/TasselSway.json
//   { "type": "Animator", "controller": { "states": [ ... ] } }
//
//   Animator* a = tassel->get<Animator>();
//   a->setBool("Down", true);     // the transition is taken at the next animation phase
//   a->setEnabled(false);         // stops where it is; setEnabled(true) goes on from there
//
// Each frame (the engine's animation phase) an enabled animator on an active object steps its
// time and sets every tracked property to the clip's value at that time; then, if a transition's
// conditions hold, it enters that state and sets the new clip's values at its time 0 (so a clip
// that ends into another state still shows its last keys). A looping clip wraps; any other clip
// holds its last values. When its object becomes active again after being inactive, the animator
// begins again from its first state (the bools keep their values).
//
// Errors: every key of the controller is checked while the scene loads; the first problem fails
// the load with its place. At run time a track whose object (or SpriteRenderer) is missing is
// skipped with one warning, and setBool with a name the controller does not declare logs a
// warning and changes nothing.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Component.h"
#include "Fields.h"
#include "Handle.h"

namespace sp {

class World;
struct AnimatorSetup;  // AnimatorFile.h
struct AnimTrack;
struct AnimTransition;

// The Animator's one scene field. Empty: the animator does nothing.
struct AnimatorController {
    std::shared_ptr<const AnimatorSetup> setup;
};

template <>
struct FieldCodec<AnimatorController> {
    static void load(AnimatorController& f, const Json& j, FieldLoader& loader);
    static Json dump(const AnimatorController& f);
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
    // Every declared bool with its current value, in the order the controller lists them.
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
