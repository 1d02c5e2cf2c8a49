/*
 * Holds one outgoing request behind a number question and takes over touch input while the
 * question is up. request() stores the callback and ask() picks the digits; filter() then turns
 * raw touches into presses, slides and lifts, and gives the game a lifted finger meanwhile. A
 * press on a digit is only remembered, and answer() judges it when the finger lifts. Every way out
 * goes through close(), which drops the callback, so answer() takes it out first. wasHeld_ and
 * waitForLift_ keep one touch from acting on both the game and the gate.
 */
#include "ParentalGate.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/Trace.h"

namespace sp {
namespace {

constexpr float kDesignWidth = 1080, kDesignHeight = 1920;
constexpr float kPanelHalf = 440;     // design pixels
constexpr float kPromptY = -250;      // from the panel's centre, down
constexpr float kWordY = -140;
constexpr float kPromptSize = 62;
constexpr float kWordSize = 96;
constexpr float kChoicesY = 140;
constexpr float kChoiceSpacing = 144;
constexpr float kChoiceRadius = 62;
constexpr float kDigitSize = 84;
constexpr float kCloseRadius = 62;
constexpr float kCloseInset = 53;     // the close button's centre, in from the panel's corner
constexpr float kSlideMargin = 1.25f; // a press survives the finger drifting this far out

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

GateLayout gateLayout(int screenWidth, int screenHeight) {
    GateLayout l;
    // The smaller ratio makes the whole design fit: 1920 by 1080 gives min(1.78, 0.5625) = 0.5625,
    // so panelHalf is 247.5 pixels.
    l.scale = std::min(screenWidth / kDesignWidth, screenHeight / kDesignHeight);
    l.centre = {screenWidth * 0.5f, screenHeight * 0.5f};
    l.panelHalf = kPanelHalf * l.scale;
    l.prompt = {l.centre.x, l.centre.y + kPromptY * l.scale};
    l.word = {l.centre.x, l.centre.y + kWordY * l.scale};
    l.promptSize = kPromptSize * l.scale;
    l.wordSize = kWordSize * l.scale;
    for (int i = 0; i < kGateChoices; ++i) {
        // Centres the row on the panel. Neighbours are 144 apart with a radius of 62, which leaves
        // a gap of 20 design pixels.
        float offset = (static_cast<float>(i) - (kGateChoices - 1) * 0.5f) * kChoiceSpacing;
        l.choice[static_cast<size_t>(i)] = {l.centre.x + offset * l.scale, l.centre.y + kChoicesY * l.scale};
    }
    l.choiceRadius = kChoiceRadius * l.scale;
    l.digitSize = kDigitSize * l.scale;
    float corner = (kPanelHalf - kCloseInset) * l.scale;
    l.close = {l.centre.x + corner, l.centre.y - corner};
    l.closeRadius = kCloseRadius * l.scale;
    return l;
}

void ParentalGate::setWording(const GateWording& wording) {
    // An incomplete wording is ignored as a whole and the one in force stays.
    if (wording.numbers.size() != 10 || wording.prompt.empty()) return;
    wording_ = wording;
}

void ParentalGate::request(const std::string& what, std::function<void()> send) {
    if (!enabled_) {
        send();
        return;
    }
    // The gate holds a single request: a newer one replaces the callback, and the older one is
    // never sent.
    if (shown_) log_.info("ParentalGate: " + what + " takes the place of " + what_);
    what_ = what;
    send_ = std::move(send);
    ask();
    // The finger that caused the request may still be down, and it must not press a button that
    // appears under it.
    waitForLift_ = wasHeld_;
    if (!shown_) {
        shown_ = true;
        log_.info("ParentalGate: " + what + " waits for a grown-up to answer \"" + question() + "\"");
        note("shown");
    }
}

// A new digit from 1 to 9 among kChoices different ones, shuffled.
void ParentalGate::ask() {
    std::array<int, 9> digits{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Each slot swaps with itself or an earlier one, so the digits stay distinct. The upper bounds
    // are used as exclusive, and kChoices must not exceed 9.
    for (int i = 8; i > 0; --i) std::swap(digits[static_cast<size_t>(i)], digits[static_cast<size_t>(random_.range(0, i + 1))]);
    std::copy_n(digits.begin(), kChoices, choices_.begin());
    answer_ = choices_[static_cast<size_t>(random_.range(0, kChoices))];
    pressed_ = -1;
    pressedFor_ = 0;
}

TouchState ParentalGate::filter(const TouchState& raw, float dt, int screenWidth, int screenHeight) {
    const bool down = raw.held && !wasHeld_;
    // Updated before anything below can call close(), which copies it to decide whether to wait
    // for a lift.
    wasHeld_ = raw.held;
    if (!raw.held) waitForLift_ = false;
    const TouchState lifted{false, raw.x, raw.y};
    if (waitForLift_) return lifted;
    if (!shown_) return raw;

    GateLayout layout = gateLayout(screenWidth, screenHeight);
    if (down) {
        press(raw, layout);
        return lifted;
    }
    if (pressed_ < 0) return lifted;
    // A lift answers before any distance or time check, so the last held frame decides whether the
    // press still counted.
    if (!raw.held) {
        answer(pressed_);
        return lifted;
    }
    pressedFor_ += dt;
    // At scale 1 a press is lost beyond 62 * 1.25 = 77.5 pixels from the button's centre.
    bool onButton = distance({raw.x, raw.y}, layout.choice[static_cast<size_t>(pressed_)]) <= layout.choiceRadius * kSlideMargin;
    if (!onButton || pressedFor_ > kTapSeconds) {
        pressed_ = -1;  // held or slid: no answer, and nothing until the finger is lifted
        waitForLift_ = true;
    }
    return lifted;
}

void ParentalGate::press(const TouchState& raw, const GateLayout& layout) {
    Vec2 p{raw.x, raw.y};
    pressedFor_ = 0;
    for (int i = 0; i < kChoices; ++i) {
        if (distance(p, layout.choice[static_cast<size_t>(i)]) > layout.choiceRadius) continue;
        pressed_ = i;
        return;
    }
    bool onPanel = std::fabs(p.x - layout.centre.x) <= layout.panelHalf && std::fabs(p.y - layout.centre.y) <= layout.panelHalf;
    // A touch on an empty part of the panel does nothing. The close button's centre is 387 from
    // the middle on each axis, so it reaches 449, past the panel's edge at 440; both tests lead to
    // the same result there.
    if (!onPanel || distance(p, layout.close) <= layout.closeRadius) close("dismissed", " is dropped: the gate was closed");
}

void ParentalGate::answer(int choice) {
    pressed_ = -1;
    if (choices_[static_cast<size_t>(choice)] != answer_) {
        close("wrong", " is dropped: a wrong answer");
        return;
    }
    // Moved out because close() clears send_. The callback runs last, with the gate already reset,
    // so it may call request() again.
    std::function<void()> send = std::move(send_);
    close("passed", " goes out: the question was answered");
    ++passed_;
    send();
}

void ParentalGate::close(const char* event, const char* why) {
    log_.info("ParentalGate: " + what_ + why);
    // The log line and the trace event read what_, so both come before it is cleared.
    note(event);
    shown_ = false;
    pressed_ = -1;
    pressedFor_ = 0;
    // If a press closed the gate, the finger is still down, and the game sees nothing of it until
    // it lifts.
    waitForLift_ = wasHeld_;
    what_.clear();
    send_ = nullptr;
}

void ParentalGate::note(const char* event) {
    if (trace_.enabled()) trace_.event("gate", {{"event", event}, {"request", what_}});
}

std::unique_ptr<ParentalGate> NullService<ParentalGate>::make(Engine& engine) {
    return std::make_unique<ParentalGate>(engine.log(), engine.trace());
}

}  // namespace sp
