#include "Autoplay.h"

#include <cmath>
#include <utility>

#include "common/IdleHint.h"
#include "core/Animator.h"
#include "core/Components.h"
#include "core/Engine.h"
#include "core/SceneDump.h"
#include "gate/ParentalGate.h"
#include "physics/Physics2D.h"

namespace sp {
namespace {

constexpr int kRestFrames = 12;      // a child lifts the finger for a moment between tools
constexpr float kFingerSpeed = 0.09f;  // world units a frame: a brisk scrub

Object* find(Engine& e, const char* name) {
    Object* o = findByNameOrPath(e.world(), name);
    return o && o->activeInHierarchy() ? o : nullptr;
}

Vec2 xy(const Object& o) { return {o.position().x, o.position().y}; }

// The spa's nail care: a paw and the bottle to paint it with (-1: close the panel unpainted).
struct SpaStep {
    const char* paw;
    int bottle;
};
constexpr SpaStep kSpaPlan[] = {{"RightLeg", 0}, {"LeftHand", -1}, {"LeftHand", 1}, {"RightHand", 2}, {"LeftLeg", 3}};
constexpr int kPanelInFrames = 30;  // the panel has slid in
constexpr int kFirstLook = 180, kLook = 20;
constexpr int kHintPauseFrames = 300;     // 5 s at least: the hint comes after 4 s untouched
constexpr int kHintPauseMost = 900;       // a hint that does not come is not waited for longer
constexpr float kHintPictureAt = 0.75f;   // seconds into a showing: the gesture is well under way
constexpr float kHintPictureWithin = 0.1f;  // a frame's step into that moment, at most

bool talkSays(Engine& e, const std::string& first) {
    for (Object* bubble : e.world().findAllWithTag("Talk")) {
        Object* line = bubble->child(0);
        auto* label = line ? line->get<TextLabel>() : nullptr;
        if (label && label->text == first) return true;
    }
    return false;
}

}  // namespace

bool Autoplay::usable(const Object& tool) {
    auto* box = tool.get<BoxCollider2D>();
    return tool.activeInHierarchy() && box && box->enabled();
}

Vec2 Autoplay::toScreen(Engine& e, Vec2 w) const {
    Camera* cam = e.mainCamera();
    return cam ? e.input().worldToScreen(*cam, {w.x, w.y, 0}) : Vec2{touch_.x, touch_.y};
}

void Autoplay::noteMilestone(const std::string& what, int afterFrames) {
    if (hintPauses_) return;  // the pictures are of the hints only
    pendingMilestone_ = scene_ + "-" + what;
    milestoneIn_ = afterFrames;
}

std::string Autoplay::milestone() {
    if (milestoneIn_ < 0 || milestoneIn_-- > 0) return "";
    return std::exchange(pendingMilestone_, "");
}

TouchState Autoplay::release() {
    touch_.held = false;
    holding_.clear();
    step_ = 0;
    rest_ = kRestFrames;
    return touch_;
}

TouchState Autoplay::tap(Engine& e, Object& target) {
    Vec2 p = toScreen(e, xy(target));
    if (touch_.held) return release();
    touch_ = {true, p.x, p.y};
    rest_ = kRestFrames;  // lifted again on the next call, then a pause
    holding_ = "tap";
    return touch_;
}

// Presses on the tool, then moves the finger toward `target` at a steady speed.
TouchState Autoplay::drag(Engine& e, Object& tool, Vec2 target, bool picture) {
    if (holding_ != tool.name()) {
        Vec2 p = toScreen(e, xy(tool));
        holding_ = tool.name();
        if (picture) noteMilestone(tool.name(), 45);
        step_ = 0;
        touch_ = {true, p.x, p.y};
        return touch_;
    }
    ++step_;
    Camera* cam = e.mainCamera();
    if (!cam) return touch_;
    Vec3 finger = e.input().screenToWorld(*cam, {touch_.x, touch_.y, 0});
    Vec2 d{target.x - finger.x, target.y - finger.y};
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    Vec2 next = len <= kFingerSpeed ? target : Vec2{finger.x + d.x / len * kFingerSpeed, finger.y + d.y / len * kFingerSpeed};
    Vec2 p = toScreen(e, next);
    touch_ = {true, p.x, p.y};
    return touch_;
}

// A grown-up answers the gate's question (GateAnswer.h); the finger is lifted once it closes.
TouchState Autoplay::holdGate(Engine& e, bool shown) {
    holdingGate_ = shown;
    if (!shown) return release();
    holding_ = "gate";
    touch_ = gateAnswer_.next(e, *e.service<ParentalGate>());
    return touch_;
}

bool Autoplay::backHome(Engine& e) const { return visitOver_ && e.scenes().buildIndex() == 0; }

TouchState Autoplay::home(Engine& e) {
    Object* play = find(e, "PlayButton");
    if (!play || pressedPlay_ || visitOver_) return touch_;
    pressedPlay_ = true;
    return tap(e, *play);
}

TouchState Autoplay::bath(Engine& e) {
    Object* tassel = find(e, "CurtainTassel");
    if (tassel && usable(*tassel)) {
        if (!holding_.empty()) return release();
        if (pulledTassel_) return touch_;  // once is enough: the curtain is closing
        pulledTassel_ = true;
        noteMilestone("Curtain", 80);
        return tap(e, *tassel);
    }
    Object* tool = nullptr;
    for (const char* name : {"Dryer", "Towel", "Shower", "Soap"}) {
        Object* t = find(e, name);
        if (t && usable(*t)) {
            tool = t;
            break;
        }
    }
    if (!tool) return touch_.held ? release() : touch_;
    if (!holding_.empty() && holding_ != tool->name()) return release();  // a newer tool unlocked
    Object* kitty = find(e, "KittyClean");
    Vec2 centre = kitty ? xy(*kitty) : Vec2{0, 0};
    Vec2 target = centre;
    if (tool->name() == "Soap") {
        Object* spots = find(e, "BubbleOnKitty");
        for (size_t i = 0; spots && i < spots->childCount(); ++i) {
            Object* s = spots->child(i);
            if (!s->destroyPending() && s->activeInHierarchy()) {
                target = xy(*s);
                break;
            }
        }
    } else {
        // Scrub back and forth over the kitten, sweeping down and up.
        float t = static_cast<float>(step_) * 0.05f;
        target = {centre.x + 1.4f * std::sin(t * 2.3f), centre.y + 1.3f * std::sin(t * 0.7f)};
    }
    return drag(e, *tool, target);
}

TouchState Autoplay::spa(Engine& e) {
    if (announced_) return finale(e);
    if (talkSays(e, "Brush my")) {
        announced_ = true;
        e.log().info("autoplay: nail care done; the powder stage is announced");
        noteMilestone("Powder", 20);
        return touch_.held ? release() : touch_;
    }
    if (spaStep_ >= std::size(kSpaPlan)) return touch_.held ? release() : touch_;
    const SpaStep& step = kSpaPlan[spaStep_];
    Object* paw = find(e, (std::string("Paws/") + step.paw).c_str());
    if (!paw) return touch_.held ? release() : touch_;  // hidden while another paw is worked on
    return spaStep(e, *paw, step.bottle);
}

// One frame of a plan step, chosen from what the scene shows.
TouchState Autoplay::spaStep(Engine& e, Object& paw, int bottle) {
    const bool first = spaStep_ == 0;
    Object* cutter = find(e, "NailCutter");
    Object* icon = find(e, "NailPolishIcon");
    Object* panel = find(e, "NailPolishPanel");
    Object* hint = find(e, "HandIconTap");
    auto* panelAnim = panel ? panel->get<Animator>() : nullptr;
    bool panelOpen = panelAnim && !panelAnim->getBool("Exit");
    if (holding_ == "NailCutter") {
        if (usable(paw)) return drag(e, *cutter, xy(paw), false);
        if (first) noteMilestone("Cutting", 70);
        return release();  // the cutting has taken the cutter over
    }
    if (panelOpen && panelOpenFor_ >= 0 && ++panelOpenFor_ > kPanelInFrames) {
        Object* target = find(e, bottle < 0 ? "NailPolishPanel/CloseButton"
                                            : ("NailPolishPanel/Bottle" + std::to_string(bottle)).c_str());
        if (!target) return touch_;
        panelOpenFor_ = -1;
        if (first) noteMilestone("Painted", 50);
        if (bottle < 0) noteMilestone("Closed", 50);
        ++spaStep_;
        return tap(e, *target);
    }
    if (!panelOpen && icon && usable(*icon)) {
        panelOpenFor_ = 0;
        if (first) noteMilestone("Polish", kPanelInFrames - 2);
        return tap(e, *icon);
    }
    if (cutter && usable(*cutter) && usable(paw)) {
        if (lookAtHint_ > 0 && lookAtHint_--) return touch_;
        return drag(e, *cutter, xy(paw), false);
    }
    if (hint && usable(paw)) {
        // A look at the tap hint first; longer at the start, when the first bubble comes at 2.7 s.
        if (hintShownFor_ == 0 && first) noteMilestone("open", kFirstLook - 10);
        if (hintShownFor_ == 0 && spaStep_ == 1) noteMilestone("Next", kLook - 8);
        if (++hintShownFor_ < (first ? kFirstLook : kLook)) return touch_;
        hintShownFor_ = 0;
        if (first) noteMilestone("Paw", 30);
        lookAtHint_ = kLook * 2;  // the paw grows and the hand points at the cutter
        return tap(e, paw);
    }
    return touch_;
}

// The plan's touches, with the hint pauses put in front of its presses: the plan is not asked
// during a pause, so it goes on from its press afterwards as if no time had passed.
TouchState Autoplay::next(Engine& e) {
    if (pausing(e)) {
        TouchState lifted = resume_;
        lifted.held = false;
        return lifted;
    }
    TouchState t = resume_.held ? std::exchange(resume_, TouchState{}) : play(e);
    if (hintPauses_ && t.held && !held_ && !holdingGate_ && startHintPause(e, t)) t.held = false;
    held_ = t.held;
    return t;
}

namespace {

IdleHint* idleHint(Engine& e) {
    Object* holder = findByNameOrPath(e.world(), "IdleHint");
    return holder ? holder->get<IdleHint>() : nullptr;
}

}  // namespace

bool Autoplay::startHintPause(Engine& e, const TouchState& press) {
    IdleHint* hint = idleHint(e);
    const HintStep* step = hint ? hint->upcoming() : nullptr;
    if (!step || !pausedFor_.insert(scene_ + "/" + step->object().name()).second) return false;
    resume_ = press;
    pausedFrames_ = 0;
    pictured_ = false;
    pauseStep_ = step->object().name();
    return true;
}

// The picture is due as a showing of the hint passes kHintPictureAt (the hint may have been showing
// for a while before the pause, when the player was waiting for an animation); the pause ends
// once it is taken and kHintPauseFrames have passed.
bool Autoplay::pausing(Engine& e) {
    if (pausedFrames_ < 0) return false;
    ++pausedFrames_;
    IdleHint* hint = idleHint(e);
    const HintStep* shown = hint ? hint->shown() : nullptr;
    if (!pictured_ && shown && shown->object().name() == pauseStep_ && hint->showingFor() >= kHintPictureAt &&
        hint->showingFor() < kHintPictureAt + kHintPictureWithin) {
        pendingMilestone_ = scene_ + "-hint-" + pauseStep_;
        milestoneIn_ = 0;
        pictured_ = true;
    }
    bool waiting = pausedFrames_ < kHintPauseFrames || (!pictured_ && pausedFrames_ < kHintPauseMost);
    if (!waiting) pausedFrames_ = -1;
    return waiting;
}

TouchState Autoplay::play(Engine& e) {
    const std::string& scene = e.scenes().currentName();
    if (scene != scene_) {
        scene_ = scene;
        touch_.held = false;
        holding_.clear();
        rest_ = kRestFrames * 3;  // let the new scene open
        saidUnknown_ = false;
        pulledTassel_ = false;
        pressedPlay_ = false;
        spaStep_ = 0;
        panelOpenFor_ = -1;
        announced_ = false;
        hintShownFor_ = 0;
        lookAtHint_ = 0;
        finale_ = Finale::Brush;
        finaleFrames_ = 0;
        presses_ = 0;
        noteMilestone("open", 40);
    }
    ParentalGate* gate = e.service<ParentalGate>();
    bool gateShown = gate && gate->shown();
    if (gateShown || holdingGate_) return holdGate(e, gateShown);
    if (holding_ == "tap" && touch_.held) return release();
    if (rest_ > 0) {
        --rest_;
        touch_.held = false;
        return touch_;
    }
    int index = e.scenes().buildIndex();
    if (index == 0) return home(e);
    if (scene == "Sudhollow") return bath(e);
    if (scene == "Velvetnook") return spa(e);
    if (!saidUnknown_) {
        e.log().info("autoplay: no plan for scene \"" + scene + "\"; not touching");
        saidUnknown_ = true;
    }
    touch_.held = false;
    return touch_;
}

}  // namespace sp
