// The kitten's happy blink, shared by the step rewards and the answer to a tap: the closed-eyes
// picture shows, hides, shows a little longer and hides (about 0.6 s in all). `blinking` is true
// while it runs; the behaviour that starts it owns both the flag and the sequence, so the
// sequence ends before the flag does.
#pragma once

#include "core/Behaviour.h"
#include "core/Components.h"

namespace sp {

Sequence happyBlink(Ref<Object> eyes, bool& blinking);

}  // namespace sp
