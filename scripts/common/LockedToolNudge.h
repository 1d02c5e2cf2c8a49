// Answers a touch on a tool that cannot be used now (faded, its collider off: not yet unlocked,
// or done): the tool wiggles, a soft "not yet" sound plays and the scene's hint shows the right
// action at once. For the game the tool stays untouchable: its collider stays off and no
// message is sent, so nothing the game keeps changes; the wiggle gives the rotation back exactly.
//
//   { "type": "LockedToolNudge", "Tools": ["Tools/Soap", "Tools/Towel"], "Hint": "IdleHint",
//     "NotYet": "Nudge/NotYet" }
//
// A touch counts when it begins on the painted pixels of a listed tool that is shown with its
// collider off, and on nothing that answers touches itself. The sound goes through the sound
// manager (silent while sound is off).
#pragma once

#include <vector>

#include "core/Behaviour.h"
#include "core/Components.h"
#include "core/Fields.h"

namespace sp {

class LockedToolNudge : public Behaviour {
public:
    static constexpr const char* kTypeName = "LockedToolNudge";
    static void describe(Fields<LockedToolNudge>& f);

    static Ref<LockedToolNudge> instance;

    std::vector<Ref<Object>> Tools;
    Ref<Object> Hint;  // the object with the scene's IdleHint
    Ref<AudioSource> NotYet;

    void start() override;
    void update() override;
    void onDisable() override;  // a wiggle cut short gives the rotation back

    // The listed tool that cannot be used now and is painted at this world point, or null.
    Object* lockedToolAt(Vec2 worldPoint);

private:
    Sequence Wiggle(Ref<Object> tool);
    void settle();

    bool wasHeld_ = false;
    Ref<Object> wiggling_;
    Vec3 restAngles_{0, 0, 0};
};

// Whether a touch that began on this object (the engine's hit test) is answered by it: it
// carries a behaviour that is on. A collider alone (a mud spot, a glow) answers nothing.
bool answersTouches(const Object& hit);

}  // namespace sp
