// A wordless hint for a child who does not know what to do next: after IdleSeconds without a
// touch, a hand shows the next action (its HintStep children, the first that applies) and
// repeats it every few seconds; a touch hides it at once and starts the wait again. The hint
// reads the scene and moves only its own Hand, Ring and Ghost; it changes nothing the game uses.
//
//   { "name": "IdleHint", "components": [ { "type": "IdleHint", "Hand": "IdleHint/Hand",
//       "Ring": "IdleHint/Ring" } ], "children": [ Hand, Ring, steps... ] }
#pragma once

#include <vector>

#include "HintStep.h"
#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class IdleHint : public Behaviour {
public:
    static constexpr const char* kTypeName = "IdleHint";
    static void describe(Fields<IdleHint>& f);

    Ref<Object> Hand;  // a picture whose pivot is the fingertip
    Ref<Object> Ring;  // a ring that pulses where the hand presses
    Ref<Object> Ghost;  // a faint copy of the dragged target's picture under the finger
    float IdleSeconds = 4;

    void start() override;
    void update() override;

    // The step on show, or null while the hint is hidden.
    const HintStep* shown() const { return shown_.tryGet(); }
    // Seconds into the current showing of that step (each repeat starts from 0), or -1.
    float showingFor() const;
    // The step the hint would show now if the wait were over, or null.
    const HintStep* upcoming() const { return firstApplying(); }
    // Shows the next action at once, also while the touch that asked for it is held (a touch on
    // a tool that cannot be used yet); from then on as after the wait, until the next touch.
    void showNow();

private:
    struct Key {
        float t;      // seconds into the gesture
        Vec3 at;      // where the fingertip is
        float press;  // 0 up, 1 pressed
        float alpha;
    };
    HintStep* firstApplying() const;
    static std::vector<Key> keys(const HintStep& step);
    void pose(const HintStep& step, float t);
    void poseRing(Vec3 at, float phase);
    void poseGhost(const HintStep& step, Vec3 at);
    void hide();

    float idle_ = 0;   // seconds since the last touch ended (or the scene began)
    float cycle_ = 0;  // seconds since the step on show began
    bool asked_ = false;  // shown at once for the touch still held
    Ref<HintStep> shown_;
};

}  // namespace sp
