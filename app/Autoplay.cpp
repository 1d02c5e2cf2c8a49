#include "Autoplay.h"

#include <utility>

#include "common/IdleHint.h"
#include "core/Engine.h"
#include "core/SceneDump.h"
#include "gate/ParentalGate.h"

namespace sp {
namespace {

constexpr int kOpeningRest = 3 * AutoplayFinger::kRestFrames;  // let a new scene open
constexpr int kOpenPictureAt = 40;                             // frames after a scene opens
constexpr int kToolPictureAt = 45;                             // frames after a tool is first taken up
constexpr int kHoldFrames = 120;                               // a hold the plan gives no length

IdleHint* idleHint(Engine& e) {
    Object* holder = findByNameOrPath(e.world(), "IdleHint");
    return holder ? holder->get<IdleHint>() : nullptr;
}

// The hint's step of that name, whether it applies or not.
const HintStep* stepNamed(const IdleHint* hint, const std::string& name) {
    for (size_t i = 0; hint && !name.empty() && i < hint->object().childCount(); ++i) {
        Object& child = *hint->object().child(i);
        if (child.name() == name) return child.get<HintStep>();
    }
    return nullptr;
}

AutoplayPress::Kind kindOf(HintGesture g) {
    switch (g) {
        case HintGesture::Drag:
            return AutoplayPress::Kind::Drag;
        case HintGesture::Hold:
            return AutoplayPress::Kind::Hold;
        case HintGesture::Tap:
        case HintGesture::Pull:   // the pull cord answers the press
        case HintGesture::Pulse:  // the scene's own hand icon points at what to tap
            break;
    }
    return AutoplayPress::Kind::Tap;
}

}  // namespace

Autoplay::Autoplay(AutoplayPlan plan) : plan_(std::move(plan)) {}

bool Autoplay::backHome(Engine& e) const { return visitOver_ && e.scenes().buildIndex() == 0; }

// The plan's touches, with the hint pauses put in front of its presses: the plan is not asked
// during a pause, so it goes on from its press afterwards as if no time had passed.
TouchState Autoplay::next(Engine& e) {
    if (pauses_.pausing(e, scene_, pictures_)) return pauses_.lifted();
    TouchState t = pauses_.resuming() ? pauses_.resume() : play(e);
    if (hintPauses_ && t.held && !held_ && !answeringGate_ && pauses_.start(e, scene_, t)) t.held = false;
    held_ = t.held;
    return t;
}

void Autoplay::enterScene(Engine& e, const std::string& scene) {
    if (press_ && press_->made()) finishPress(e);  // a tap that opened the scene counts
    scene_ = scene;
    press_.reset();
    lastTaken_.clear();
    presses_.clear();
    then_ = nullptr;
    thenMade_ = 0;
    saidNoHints_ = false;
    finger_.lift(kOpeningRest);
    pictures_.clear();
    if (!hintPauses_ && plan_.picturesOpening(scene)) pictures_.note(scene + "-open", kOpenPictureAt);
}

// A grown-up answers the gate's question; the finger is lifted once it closes.
TouchState Autoplay::answerGate(Engine& e, bool shown) {
    answeringGate_ = shown;
    if (!shown) return finger_.lift();
    return gateAnswer_.next(e, *e.service<ParentalGate>());
}

TouchState Autoplay::play(Engine& e) {
    const std::string& scene = e.scenes().currentName();
    if (scene != scene_) enterScene(e, scene);
    ParentalGate* gate = e.service<ParentalGate>();
    bool gateShown = gate && gate->shown();
    if (gateShown || answeringGate_) return answerGate(e, gateShown);
    IdleHint* hint = idleHint(e);
    const HintStep* offered = hint ? hint->upcoming() : nullptr;
    if (!offered || offered->object().name() != lastTaken_) lastTaken_.clear();
    if (finger_.resting()) return finger_.stay();
    if (!press_ && !visitOver_) {
        if (!hint) {
            if (!saidNoHints_) e.log().info("autoplay: scene \"" + scene + "\" has no hint steps; not touching");
            saidNoHints_ = true;
            return finger_.stay();
        }
        if (then_) {
            begin(thenSetup(then_->then[thenMade_]));
        } else if (offered && takeUp(offered)) {
            begin(stepSetup(*offered));
        }
    }
    if (!press_) return finger_.stay();
    const HintStep* step = stepNamed(hint, press_->setup().step);
    TouchState t = press_->next(e, step, step && step == offered, finger_, pictures_);
    if (press_->state() == AutoplayPress::State::Over) finishPress(e);
    return t;
}

// A step is taken up when it comes on offer, and again at once while the plan has presses left
// for a step it marks InARow.
bool Autoplay::takeUp(const HintStep* offered) {
    const std::string& name = offered->object().name();
    if (name != lastTaken_) return true;
    const PlanStep* planned = plan_.step(scene_, name);
    return planned && planned->inARow && presses_[name] < planned->presses.size();
}

void Autoplay::begin(AutoplayPress::Setup setup) {
    if (!setup.step.empty()) lastTaken_ = setup.step;
    if (hintPauses_) setup.pictures.clear();  // the pictures are of the hints only
    press_ = std::make_unique<AutoplayPress>(std::move(setup), scene_);
}

AutoplayPress::Setup Autoplay::stepSetup(const HintStep& step) const {
    const std::string& name = step.object().name();
    const PlanStep* planned = plan_.step(scene_, name);
    auto made = presses_.find(name);
    const size_t index = made == presses_.end() ? 0 : made->second;
    const PlanPress* choice = planned && index < planned->presses.size() ? &planned->presses[index] : nullptr;
    AutoplayPress::Setup s;
    s.rest = AutoplayFinger::kRestFrames;
    s.kind = kindOf(step.Gesture);
    s.step = name;
    if (choice) s.target = choice->target;
    s.wait = choice && choice->wait >= 0 ? choice->wait : planned ? planned->wait : 0;
    s.hold = planned && planned->hold > 0 ? planned->hold : kHoldFrames;
    if (planned) {
        s.atLeast = planned->atLeast;
        if (planned->rest >= 0) s.rest = planned->rest;
        s.through = planned->through;
    }
    if (choice && choice->picturesGiven) {
        s.pictures = choice->pictures;
    } else if (s.kind == AutoplayPress::Kind::Drag && index == 0 && step.Target) {
        s.pictures.push_back({step.Target->name(), kToolPictureAt, false});  // a tool taken up
    }
    s.endsVisit = choice && choice->endsVisit;
    return s;
}

AutoplayPress::Setup Autoplay::thenSetup(const PlanPress& tap) const {
    AutoplayPress::Setup s;
    s.target = tap.target;
    s.wait = tap.wait >= 0 ? tap.wait : 0;
    s.pictures = tap.pictures;
    s.endsVisit = tap.endsVisit;
    return s;
}

void Autoplay::finishPress(Engine& e) {
    std::unique_ptr<AutoplayPress> done = std::move(press_);
    if (!done->made()) return;
    const AutoplayPress::Setup& s = done->setup();
    if (then_) {
        if (++thenMade_ == then_->then.size()) then_ = nullptr;
    } else if (!s.step.empty()) {
        const PlanStep* planned = plan_.step(scene_, s.step);
        size_t made = ++presses_[s.step];
        if (planned && !planned->then.empty() && made == planned->presses.size()) {
            then_ = planned;
            thenMade_ = 0;
        }
    }
    if (s.endsVisit) {
        visitOver_ = true;
        e.log().info("autoplay: the plan's last press is made; back to the home screen");
    }
}

}  // namespace sp
