// The press look of a button whose own handlers only act on release (the spa's camera and share
// buttons): a touch that begins on it shrinks it to Pressed of its size, and the end of the touch
// springs it back, a little past its size and settled, in SpringSeconds. Its own scale is put back
// exactly, so pressing it many times never grows it. It changes nothing else; the button's sound
// is the one its handler plays.
//
//   { "type": "PressEffect" }   beside the button's collider and ToolButton
#pragma once

#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class PressEffect : public Behaviour {
public:
    static constexpr const char* kTypeName = "PressEffect";
    static void describe(Fields<PressEffect>& f);

    float Pressed = 0.75f;
    float SpringSeconds = 0.18f;

    void onTouchDown() override;
    void onTouchUp() override;
    void onDisable() override;

private:
    Sequence Spring();
    void settle();

    bool held_ = false;
    bool springing_ = false;
    int spring_ = 0;  // counts springs: a newer press ends the one under way
    Vec3 rest_{1, 1, 1};
};

}  // namespace sp
