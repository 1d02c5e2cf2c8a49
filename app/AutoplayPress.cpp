#include "AutoplayPress.h"

#include <cmath>
#include <utility>

#include "AutoplayFinger.h"
#include "AutoplayPictures.h"
#include "common/HintStep.h"
#include "core/Engine.h"
#include "core/SceneDump.h"
#include "physics/Physics2D.h"

namespace sp {
namespace {

Object* shown(Engine& e, const std::string& path) {
    Object* o = findByNameOrPath(e.world(), path);
    return o && o->activeInHierarchy() ? o : nullptr;
}

// Shown, and its collider (if it has one) on: a touch there reaches it.
bool touchable(const Object& o) {
    const Collider2D* collider = o.get<Collider2D>();
    return o.activeInHierarchy() && (!collider || collider->enabled());
}

Vec2 xy(Vec3 p) { return {p.x, p.y}; }

}  // namespace

AutoplayPress::AutoplayPress(Setup setup, std::string scene) : setup_(std::move(setup)), scene_(std::move(scene)) {}

// Pictures before the press are noted as the player starts looking, due as many frames before
// the press as they say: the press comes after the wait, when the target is ready by then.
void AutoplayPress::notePictures(AutoplayPictures& pictures, bool beforePress, bool afterRelease) const {
    for (const PlanPicture& p : setup_.pictures) {
        if (p.afterRelease != afterRelease || (p.at < 0) != beforePress) continue;
        pictures.note(scene_ + "-" + p.name, beforePress ? setup_.wait + p.at : p.at);
    }
}

bool AutoplayPress::ready(Engine& e, const HintStep* step) const {
    if (setup_.target.empty()) return step != nullptr;
    Object* target = shown(e, setup_.target);
    if (!target) return false;
    return setup_.step.empty() || touchable(*target);  // the plan's own taps need it only shown
}

TouchState AutoplayPress::look(Engine& e, const HintStep* step, bool offered, AutoplayFinger& finger,
                               AutoplayPictures& pictures) {
    if (!setup_.step.empty() && (!step || !offered)) {  // the scene moved on: nothing to press
        state_ = State::Over;
        return finger.stay();
    }
    if (looked_ == 0) notePictures(pictures, true, false);
    if (looked_ < setup_.wait) {
        ++looked_;
        return finger.stay();
    }
    return ready(e, step) ? press(e, step, finger, pictures) : finger.stay();
}

TouchState AutoplayPress::press(Engine& e, const HintStep* step, AutoplayFinger& finger, AutoplayPictures& pictures) {
    Vec3 at = setup_.target.empty() ? step->point() : shown(e, setup_.target)->position();
    state_ = State::Pressing;
    made_ = true;
    notePictures(pictures, false, false);
    return finger.pressAt(e, at);
}

TouchState AutoplayPress::release(AutoplayFinger& finger, AutoplayPictures& pictures) {
    state_ = State::Over;
    notePictures(pictures, false, true);
    return finger.lift(setup_.rest);
}

TouchState AutoplayPress::next(Engine& e, const HintStep* step, bool offered, AutoplayFinger& finger,
                               AutoplayPictures& pictures) {
    if (state_ == State::Over) return finger.stay();
    if (state_ == State::Looking) return look(e, step, offered, finger, pictures);
    ++pressed_;
    switch (setup_.kind) {
        case Kind::Tap:
            return release(finger, pictures);
        case Kind::Hold:
            return pressed_ < setup_.hold ? finger.stay() : release(finger, pictures);
        case Kind::Drag:
            break;
    }
    if (!step || (!offered && moves_ >= setup_.atLeast)) return release(finger, pictures);
    Vec2 goal = dragGoal(e, *step);
    ++moves_;
    return finger.moveToward(e, goal);
}

Vec2 AutoplayPress::dragGoal(Engine& e, const HintStep& step) const {
    std::vector<const Object*> goals = step.goalObjects();
    if (!setup_.through.empty()) {
        Object* parent = shown(e, setup_.through);
        for (size_t i = 0; parent && i < parent->childCount(); ++i) {
            const Object* child = parent->child(i);
            if (!child->destroyPending() && child->activeInHierarchy()) return xy(child->position());
        }
        if (!goals.empty()) return xy(goals.back()->position());  // none left: rest on the last goal
    }
    if (goals.empty()) return xy(step.point());
    const float s = static_cast<float>(moves_);
    if (goals.size() == 1) {
        Vec2 c = xy(goals.front()->position());
        if (goals.front()->get<Collider2D>()) return c;  // a touch target: straight onto it
        // Back and forth over the picture, sweeping down and up.
        float t = s * 0.05f;
        return {c.x + 1.4f * std::sin(t * 2.3f), c.y + 1.3f * std::sin(t * 0.7f)};
    }
    Vec2 a = xy(goals.front()->position()), b = xy(goals.back()->position());
    float t = 0.5f + 0.5f * std::sin(s * 0.06f);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t + 0.12f * std::sin(s * 0.3f)};
}

}  // namespace sp
