// A built-in player that plays as a child would, through the same touch input as a finger. It
// does whichever action the scene's idle hint would show next (the first HintStep of its IdleHint
// that applies: tap Play, drag the newest bath tool over the kitten, pull the tassel, ...), so the
// flow of the game is written once, in the scenes. A short plan kept with the content
// (AutoplayPlan.h) adds its few deliberate choices: the right leg first, the polish panel closed
// once unpainted, a different bottle per paw, how long to look, the gallery pictures, and the
// taps that no hint shows (the snapshot, the share, Done, four stars and the rate button, which
// leads home, where the visit is over: backHome()).
//
// Each step is taken up once while it stays on offer (Play is pressed once), and again when it
// comes back after another; a step the plan marks InARow is pressed again at once while the plan
// has presses for it (each dress-up button in turn). Whenever the parental gate is shown (before
// a share or a link) the player answers the gate's question, read from the gate (GateAnswer.h).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "AutoplayFinger.h"
#include "AutoplayHintPauses.h"
#include "AutoplayPictures.h"
#include "AutoplayPlan.h"
#include "AutoplayPress.h"
#include "GateAnswer.h"
#include "core/Input.h"

namespace sp {

class Engine;
class HintStep;
class IdleHint;

class Autoplay {
public:
    explicit Autoplay(AutoplayPlan plan = {});

    // The touch for the coming frame.
    TouchState next(Engine& engine);
    // The name of the moment just played worth a picture ("Sudhollow-Soap", ...), or empty.
    std::string milestone() { return pictures_.take(); }
    // milestone() after the coming frame will name a moment.
    bool milestoneDue() const { return pictures_.due(); }
    // The visit is over and the home screen is back: nothing more to play.
    bool backHome(Engine& engine) const;
    // With pauses on, the player waits for the idle hint before its first press at each step
    // (AutoplayHintPauses.h); the pictures are then only of those hints.
    void setHintPauses(bool on) { hintPauses_ = on; }

private:
    TouchState play(Engine& engine);
    void enterScene(Engine& engine, const std::string& scene);
    TouchState answerGate(Engine& engine, bool shown);
    TouchState carryOn(Engine& engine, IdleHint* hint);
    void finishPress(Engine& engine);
    bool takeUp(const HintStep* offered);
    AutoplayPress::Setup stepSetup(const HintStep& step) const;
    AutoplayPress::Setup thenSetup(const PlanPress& tap) const;
    void begin(AutoplayPress::Setup setup);

    AutoplayPlan plan_;
    AutoplayFinger finger_;
    AutoplayPictures pictures_;
    AutoplayHintPauses pauses_;
    GateAnswer gateAnswer_;
    std::unique_ptr<AutoplayPress> press_;
    std::string scene_;
    std::string lastTaken_;                  // the step last taken up, while it stays on offer
    std::map<std::string, size_t> presses_;  // presses made of each step of this scene
    const PlanStep* then_ = nullptr;         // the plan's taps after a step's presses, under way
    size_t thenMade_ = 0;                    // of them, made so far
    bool answeringGate_ = false;
    bool saidNoHints_ = false;
    bool visitOver_ = false;
    bool hintPauses_ = false;
    bool held_ = false;  // the touch last returned was held
};

}  // namespace sp
