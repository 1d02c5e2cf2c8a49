// Gives a freshly cloned effect object its drift and its lifetime, chosen by its tag:
//   "Bubble"     floats (one in nine), or drifts slowly up or down; gone after 7.5 s
//   "WaterDrop"  sinks slowly; gone after 15.5 s
//   "Talk"       rises slowly; gone after 9.5 s
// Any other tag gets a plain rigid body and no end. The clone's tag must be set before this is
// added; it is read once, when the behaviour starts.
#pragma once

#include "core/Behaviour.h"

namespace sp {

class BubbleWaterTalkMoving : public Behaviour {
public:
    static constexpr const char* kTypeName = "BubbleWaterTalkMoving";
    void start() override;
};

}  // namespace sp
