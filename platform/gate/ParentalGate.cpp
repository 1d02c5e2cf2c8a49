#include "ParentalGate.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/Time.h"
#include "core/Trace.h"

namespace sp {
namespace {

constexpr float kDesignWidth = 1080, kDesignHeight = 1920;
constexpr float kPanelHalf = 330;     // design pixels
constexpr float kButtonRadius = 150;
constexpr float kRingRadius = 212;
constexpr float kRingWidth = 34;
constexpr float kCloseRadius = 62;
constexpr float kCloseInset = 40;     // the close button's centre, in from the panel's corner
constexpr float kSlideMargin = 1.25f; // a hold survives the finger drifting this far out

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

GateLayout gateLayout(int screenWidth, int screenHeight) {
    GateLayout l;
    l.scale = std::min(screenWidth / kDesignWidth, screenHeight / kDesignHeight);
    l.centre = {screenWidth * 0.5f, screenHeight * 0.5f};
    l.panelHalf = kPanelHalf * l.scale;
    l.buttonRadius = kButtonRadius * l.scale;
    l.ringRadius = kRingRadius * l.scale;
    l.ringWidth = kRingWidth * l.scale;
    float corner = (kPanelHalf - kCloseInset) * l.scale;
    l.close = {l.centre.x + corner, l.centre.y - corner};
    l.closeRadius = kCloseRadius * l.scale;
    return l;
}

void ParentalGate::request(const std::string& what, std::function<void()> send) {
    if (!enabled_) {
        send();
        return;
    }
    if (shown_) log_.info("ParentalGate: " + what + " takes the place of " + what_);
    what_ = what;
    send_ = std::move(send);
    pressing_ = false;
    held_ = 0;
    waitForLift_ = wasHeld_;
    if (!shown_) {
        shown_ = true;
        log_.info("ParentalGate: " + what + " waits for a grown-up to hold the button");
        note("shown");
    }
}

TouchState ParentalGate::filter(const TouchState& raw, float dt, int screenWidth, int screenHeight) {
    const bool down = raw.held && !wasHeld_;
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
    if (!pressing_) return lifted;
    bool onButton = distance({raw.x, raw.y}, layout.centre) <= layout.buttonRadius * kSlideMargin;
    if (!raw.held || !onButton) {
        pressing_ = false;  // too early: the ring empties, the gate stays
        held_ = 0;
        waitForLift_ = raw.held;
        return lifted;
    }
    held_ = std::min<double>(kHoldSeconds, held_ + dt);
    if (held_ >= kHoldSeconds - kTimeSlack) {
        std::function<void()> send = std::move(send_);
        close("passed");
        ++passed_;
        send();
    }
    return lifted;
}

void ParentalGate::press(const TouchState& raw, const GateLayout& layout) {
    Vec2 p{raw.x, raw.y};
    if (distance(p, layout.centre) <= layout.buttonRadius) {
        pressing_ = true;
        held_ = 0;
        return;
    }
    bool onPanel = std::fabs(p.x - layout.centre.x) <= layout.panelHalf && std::fabs(p.y - layout.centre.y) <= layout.panelHalf;
    if (!onPanel || distance(p, layout.close) <= layout.closeRadius) close("dismissed");
}

void ParentalGate::close(const char* event) {
    bool passed = std::string(event) == "passed";
    log_.info("ParentalGate: " + what_ + (passed ? " goes out: the button was held" : " is dropped: the gate was closed"));
    note(event);
    shown_ = false;
    pressing_ = false;
    held_ = 0;
    waitForLift_ = wasHeld_;
    what_.clear();
    send_ = nullptr;
}

void ParentalGate::note(const char* event) {
    if (trace_.enabled()) trace_.event("gate", {{"event", event}, {"request", what_}});
}

}  // namespace sp
