// The built-in player's answer to the parental gate, as a grown-up gives it: it reads the
// question the gate shows ("Tap the number seven"), finds which of the gate's number words it
// ends with, and taps the button that shows that digit, pressed for a few frames and lifted. The
// finger is lifted for a frame first: one still down from the tap that opened the gate is
// ignored by it.
//
//   if (gate.shown()) touch = answer.next(engine, gate);
#pragma once

#include "core/Input.h"

namespace sp {

class Engine;
class ParentalGate;

class GateAnswer {
public:
    // The touch for the coming frame while the gate is shown.
    TouchState next(Engine& engine, const ParentalGate& gate);
    // The digit the shown question asks for, read from its words; -1 when none is named.
    static int digitAsked(const ParentalGate& gate);

private:
    static constexpr int kPressFrames = 4;
    int frames_ = -1;  // frames of the current answer; -1: the finger is not on the gate yet
    TouchState touch_;
};

}  // namespace sp
