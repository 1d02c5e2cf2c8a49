#include "PressEffect.h"

#include <algorithm>
#include <cmath>

#include "core/Engine.h"
#include "core/FieldCodecs.h"

namespace sp {
namespace {

constexpr float kOvershoot = 0.1f;  // the spring goes this part past the button's size

}  // namespace

void PressEffect::describe(Fields<PressEffect>& f) {
    f.field("Pressed", &PressEffect::Pressed);
    f.field("SpringSeconds", &PressEffect::SpringSeconds);
}

void PressEffect::onTouchDown() {
    if (held_) return;
    if (springing_) {
        ++spring_;  // the spring under way stops at its next step
        springing_ = false;
    } else {
        rest_ = object().localScale();
    }
    held_ = true;
    object().setLocalScale({rest_.x * Pressed, rest_.y * Pressed, rest_.z});
}

void PressEffect::onTouchUp() {
    if (!held_) return;
    held_ = false;
    springing_ = true;
    startSequence(Spring());
}

// A hidden button is left at its own size (its sequences have stopped).
void PressEffect::onDisable() {
    if (held_ || springing_) settle();
}

Sequence PressEffect::Spring() {
    const int mine = ++spring_;
    const double begun = time().time;
    for (float t = 0; t < SpringSeconds; t = float(time().time - begun)) {
        if (mine != spring_) co_return;
        float u = t / SpringSeconds;
        float s = Pressed + (1 - Pressed) * std::sin(1.5707963f * std::min(1.0f, u * 1.5f)) +
                  kOvershoot * std::sin(3.14159265f * u) * u;
        object().setLocalScale({rest_.x * s, rest_.y * s, rest_.z});
        co_await nextFrame();
    }
    if (mine == spring_) settle();
}

void PressEffect::settle() {
    held_ = springing_ = false;
    object().setLocalScale(rest_);
}

}  // namespace sp
