// A behaviour without effect: its start-up and its per-frame step do nothing, so an object that
// carries it behaves as if it did not. Scenes may place it on the kitten's paws.
#pragma once

#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class HandLegAnim : public Behaviour {
public:
    static constexpr const char* kTypeName = "HandLegAnim";
    static void describe(Fields<HandLegAnim>&) {}
};

}  // namespace sp
