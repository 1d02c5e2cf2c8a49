/*
 * Shows and hides the closed-eyes picture twice, keeping the caller's flag raised throughout: 0.16
 * + 0.12 + 0.3 = 0.58 s.
 */
#include "HappyBlink.h"

namespace sp {
namespace {

constexpr float kBlinkShut = 0.16f, kBlinkOpen = 0.12f, kBlinkHold = 0.3f;

}  // namespace

Sequence happyBlink(Ref<Object> eyes, bool& blinking) {
    blinking = true;
    eyes->setActive(true);
    co_await seconds(kBlinkShut);
    eyes->setActive(false);
    co_await seconds(kBlinkOpen);
    eyes->setActive(true);
    co_await seconds(kBlinkHold);
    eyes->setActive(false);
    blinking = false;
}

}  // namespace sp
