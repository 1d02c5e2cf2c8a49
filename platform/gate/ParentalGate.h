// A check for grown-ups before a request leaves the game (a link, a share): a button to hold
// for kHoldSeconds while a ring around it fills. No reading is needed, and a toddler's tap is
// far too short. While the gate is shown the game gets no touch at all.
//
//   ParentalGate gate(engine.log(), engine.trace());
//   gate.setEnabled(true);
//   engine.setTouchFilter(&gate);                       // it takes the touches while shown
//   gate.request("link https://x.org/", [&] { links.open("https://x.org/"); });
//
// Turned off, request() sends at once, inside the same call. Turned on, it holds the request
// and shows the gate; a newer request takes the place of one still waiting.
//   - a press on the button starts the hold; held for kHoldSeconds, the gate closes and the
//     request goes out, once;
//   - letting go (or sliding off the button) before that empties the ring; the gate stays;
//   - a press outside the panel, or on its close button, closes the gate and drops the request.
// A finger already down when the gate opens, or still down when it closes, reaches neither the
// gate nor the game until it is lifted. Each change is noted in the trace as
// {"kind":"gate","event":"shown"|"passed"|"dismissed","request":WHAT} and in the log.
//
// Layout (gateLayout below): in screen pixels with the origin at the top-left, sized from the
// portrait 9:16 layout of 1080 x 1920 design pixels that the screen shows whole.
#pragma once

#include <functional>
#include <string>

#include "core/Input.h"
#include "core/Math.h"

namespace sp {

class Log;
class Trace;

struct GateLayout {
    float scale = 1;          // screen pixels per design pixel
    Vec2 centre;              // of the panel and the button
    float panelHalf = 0;      // the panel is a square of twice this side
    float buttonRadius = 0;   // the part that takes the hold
    float ringRadius = 0;     // the middle of the ring that fills
    float ringWidth = 0;
    Vec2 close;               // the close button's centre
    float closeRadius = 0;
};

GateLayout gateLayout(int screenWidth, int screenHeight);

class ParentalGate : public TouchFilter {
public:
    static constexpr float kHoldSeconds = 2.0f;

    ParentalGate(Log& log, Trace& trace) : log_(log), trace_(trace) {}

    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

    // `what` names the request in the log and the trace ("link URL", "share PATH").
    void request(const std::string& what, std::function<void()> send);

    bool shown() const { return shown_; }
    // How full the ring is, 0 to 1.
    float progress() const { return static_cast<float>(held_ / kHoldSeconds); }
    bool holding() const { return pressing_; }
    // Requests let through by a completed hold so far.
    int passedCount() const { return passed_; }

    TouchState filter(const TouchState& raw, float dt, int screenWidth, int screenHeight) override;
    bool coversGame() const override { return shown_; }

private:
    void press(const TouchState& raw, const GateLayout& layout);
    void close(const char* event);
    void note(const char* event);

    Log& log_;
    Trace& trace_;
    bool enabled_ = false;
    bool shown_ = false;
    bool pressing_ = false;       // a hold on the button is under way
    bool waitForLift_ = false;    // the finger down now is ignored until it is lifted
    bool wasHeld_ = false;        // the device's touch last frame
    int passed_ = 0;
    double held_ = 0;             // seconds of the current hold
    std::string what_;
    std::function<void()> send_;
};

}  // namespace sp
