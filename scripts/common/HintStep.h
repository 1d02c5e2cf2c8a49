// One way the idle hint can show the next action: a gesture on a target, offered while the target
// can be used. The IdleHint on the parent object tries its HintStep children in order and shows
// the first that applies. A step only reads the scene; it never changes it.
//
//   { "name": "DragSoap", "components": [ { "type": "HintStep", "Gesture": "Drag",
//       "Target": "Tools/Soap", "Path": ["Kitty"] } ] }
#pragma once

#include <vector>

#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

// Tap: presses the target twice. Drag: presses it, moves along Path and rubs around the last
// point. Hold: presses it and keeps pressing. Pull: presses it and pulls it down. Pulse: no
// hand; a ring pulses around the target (for the scene's own hand icons).
enum class HintGesture : int { Tap, Drag, Hold, Pull, Pulse };

template <>
struct EnumNames<HintGesture> {
    static std::vector<const char*> names() { return {"Tap", "Drag", "Hold", "Pull", "Pulse"}; }
};

class HintStep : public Behaviour {
public:
    static constexpr const char* kTypeName = "HintStep";
    static void describe(Fields<HintStep>& f);

    HintGesture Gesture = HintGesture::Tap;
    Ref<Object> Target;
    std::vector<Ref<Object>> Path;    // where a drag goes, in order
    Vec2 Offset{0, 0};                // world units from the target's position to the point pressed
    std::vector<Ref<Object>> Unless;  // the step waits while any of these is active

    // The target can be used now: it is active, its collider (if it has one) is enabled and its
    // picture at full colour, the point pressed is on screen, and nothing in Unless is active;
    // a drag also needs a point to go to (see goals()).
    bool applies() const;
    // The point pressed, in world units.
    Vec3 point() const;
    // Where a drag goes, in order: the objects of Path, leaving out a touch target (an object with
    // a collider) that is hidden or whose collider is off. So one step can name every paw and the
    // drag goes to the one that can be touched now.
    std::vector<Vec3> goals() const;
    // The objects of goals(), in the same order.
    std::vector<const Object*> goalObjects() const;
};

}  // namespace sp
