// A check for grown-ups before a request leaves the game (a link, a share): a question that
// needs reading, "Tap the number seven" in words, over kChoices digit buttons in a random order.
// A child who cannot read yet guesses, and a guess is right one time in kChoices; one wrong
// answer closes the gate. While the gate is shown the game gets no touch at all.
//
//   ParentalGate gate(engine.log(), engine.trace());
//   gate.setEnabled(true);
//   gate.setWording({"Toca el número", {"cero", "uno", ...}});   // the game's language
//   engine.setTouchFilter(&gate);                       // it takes the touches while shown
//   gate.request("link https://x.org/", [&] { links.open("https://x.org/"); });
//
// Turned off, request() sends at once, inside the same call. Turned on, it holds the request
// and shows the gate with a new question (another digit, the buttons in another order); a newer
// request takes the place of one still waiting, with a new question.
//   - a tap on the right digit (pressed and lifted on it within kTapSeconds) closes the gate
//     and the request goes out, once;
//   - a tap on a wrong digit closes the gate and drops the request;
//   - a press held longer than kTapSeconds, or sliding off its button, answers nothing: the
//     finger is ignored until it is lifted and the gate stays (a hold or a wobble never passes);
//   - a press outside the panel, or on its close button, closes the gate and drops the request.
// A finger already down when the gate opens, or still down when it closes, reaches neither the
// gate nor the game until it is lifted. Each change is noted in the trace as
// {"kind":"gate","event":"shown"|"passed"|"wrong"|"dismissed","request":WHAT} and in the log.
//
// Layout (gateLayout below): in screen pixels with the origin at the top-left, sized from the
// portrait 9:16 layout of 1080 x 1920 design pixels that the screen shows whole.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/Input.h"
#include "core/Math.h"
#include "core/NullService.h"
#include "core/Random.h"

namespace sp {

class Log;
class Trace;

constexpr int kGateChoices = 5;

struct GateLayout {
    float scale = 1;          // screen pixels per design pixel
    Vec2 centre;              // of the panel
    float panelHalf = 0;      // the panel is a square of twice this side
    Vec2 prompt;              // the centre of the question's first line ("Tap the number")
    Vec2 word;                // the centre of its second line, the number in words
    float promptSize = 0;     // text heights
    float wordSize = 0;
    std::array<Vec2, kGateChoices> choice{};  // the digit buttons' centres, left to right
    float choiceRadius = 0;
    float digitSize = 0;
    Vec2 close;               // the close button's centre
    float closeRadius = 0;
};

GateLayout gateLayout(int screenWidth, int screenHeight);

// The question's words in the game's language: the words before the number, and the numbers
// 0 to 9 written out.
struct GateWording {
    std::string prompt = "Tap the number";
    std::vector<std::string> numbers = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
};

class ParentalGate : public TouchFilter {
public:
    static constexpr int kChoices = kGateChoices;
    static constexpr float kTapSeconds = 1.0f;  // a press held longer is no answer

    ParentalGate(Log& log, Trace& trace) : log_(log), trace_(trace) {}

    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }
    // The words of the next questions; ten numbers are needed, else the English ones stay.
    void setWording(const GateWording& wording);
    const GateWording& wording() const { return wording_; }
    void seed(uint64_t seed) { random_.seed(seed); }

    // `what` names the request in the log and the trace ("link URL", "share PATH").
    void request(const std::string& what, std::function<void()> send);

    bool shown() const { return shown_; }
    // The question shown: its first line, its second (the number in words), and the digit on
    // each button, left to right.
    const std::string& prompt() const { return wording_.prompt; }
    const std::string& numberWord() const { return wording_.numbers[static_cast<size_t>(answer_)]; }
    std::string question() const { return prompt() + " " + numberWord(); }
    const std::array<int, kChoices>& choices() const { return choices_; }
    // The button pressed now (its index in choices()), or -1.
    int pressedChoice() const { return pressed_; }
    // Requests let through by a right answer so far.
    int passedCount() const { return passed_; }

    TouchState filter(const TouchState& raw, float dt, int screenWidth, int screenHeight) override;
    bool coversGame() const override { return shown_; }

private:
    void ask();
    void press(const TouchState& raw, const GateLayout& layout);
    void answer(int choice);
    void close(const char* event, const char* why);
    void note(const char* event);

    Log& log_;
    Trace& trace_;
    GateWording wording_;
    Random random_{1};
    bool enabled_ = false;
    bool shown_ = false;
    bool waitForLift_ = false;    // the finger down now is ignored until it is lifted
    bool wasHeld_ = false;        // the device's touch last frame
    int passed_ = 0;
    int answer_ = 1;              // the digit asked for
    std::array<int, kChoices> choices_{};
    int pressed_ = -1;            // the button under the press under way
    double pressedFor_ = 0;       // seconds of that press
    std::string what_;
    std::function<void()> send_;
};

// A run that attaches no gate gets one of its own that is turned off, so every request goes out
// at once. It takes no touches (it is not the engine's touch filter): turned on, it would hold
// requests that nobody can answer.
template <>
struct NullService<ParentalGate> {
    using Type = ParentalGate;
    static std::unique_ptr<ParentalGate> make(Engine& engine);
};

}  // namespace sp
