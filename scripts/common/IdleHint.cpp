#include "IdleHint.h"

#include <algorithm>
#include <cmath>

#include "core/Components.h"
#include "core/Engine.h"
#include "core/FieldCodecs.h"

namespace sp {
namespace {

constexpr float kRest = 1.8f;          // seconds without the hand between two showings
constexpr float kHandScale = 1.0f;     // the hand's scale when up
constexpr float kPressedScale = 0.88f;  // and when pressing
constexpr float kGhostAlpha = 0.6f;     // how faint the dragged copy is
constexpr float kRingPeriod = 0.6f;    // seconds of one pulse of the ring
constexpr int kPulses = 3;             // pulses in one showing of a Pulse step
constexpr float kPullDepth = 0.8f;     // world units a Pull moves down
constexpr float kRub = 0.35f;          // world units a Drag rubs to each side at its end
constexpr float kDragLeg = 0.8f;       // seconds from one point of a drag to the next
const Vec3 kApproach{0.35f, -0.45f, 0};  // the hand comes in from below right

Vec3 flat(Vec3 p) { return {p.x, p.y, 0}; }
Vec3 plus(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 scaled(Vec3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float smooth(float t) { return t * t * (3 - 2 * t); }

}  // namespace

void IdleHint::describe(Fields<IdleHint>& f) {
    f.field("Hand", &IdleHint::Hand);
    f.field("Ring", &IdleHint::Ring);
    f.field("Ghost", &IdleHint::Ghost);
    f.field("IdleSeconds", &IdleHint::IdleSeconds);
}

void IdleHint::start() { hide(); }

// A touch hides the hint in the frame it begins, before anything is drawn. While the game is
// covered (the grown-ups' check before a link) the hint waits as if the child were touching.
void IdleHint::update() {
    if (asked_ && !input().touch().held) asked_ = false;  // the asking touch ended: on as after the wait
    if ((input().touch().held && !asked_) || input().gameCovered()) {
        idle_ = 0;
        shown_ = Ref<HintStep>();
        hide();
        return;
    }
    if (!asked_) idle_ += time().deltaTime;
    if (idle_ < IdleSeconds) return;
    HintStep* step = firstApplying();
    if (step != shown_.tryGet()) {
        shown_ = step;
        cycle_ = 0;
    } else {
        cycle_ += time().deltaTime;
    }
    if (!step) {
        hide();
        return;
    }
    pose(*step, cycle_);
}

void IdleHint::showNow() {
    asked_ = input().touch().held;
    idle_ = std::max(idle_, IdleSeconds);
}

HintStep* IdleHint::firstApplying() const {
    for (size_t i = 0; i < object().childCount(); ++i) {
        Object& child = *object().child(i);
        HintStep* step = child.get<HintStep>();
        if (step && step->enabled() && step->applies()) return step;
    }
    return nullptr;
}

// The fingertip's path through one showing of the step, from the scene as it is now.
std::vector<IdleHint::Key> IdleHint::keys(const HintStep& step) {
    const Vec3 p = flat(step.point());
    const Vec3 from = plus(p, kApproach), near = plus(p, scaled(kApproach, 0.3f));
    switch (step.Gesture) {
        case HintGesture::Tap:
            return {{0, from, 0, 0},   {0.3f, near, 0, 1}, {0.45f, p, 1, 1}, {0.65f, near, 0, 1},
                    {0.8f, p, 1, 1},   {1.0f, near, 0, 1}, {1.3f, from, 0, 0}};
        case HintGesture::Hold:
            return {{0, from, 0, 0}, {0.3f, near, 0, 1}, {0.45f, p, 1, 1}, {2.1f, p, 1, 1},
                    {2.3f, near, 0, 1}, {2.6f, from, 0, 0}};
        case HintGesture::Pull: {
            const Vec3 down = plus(p, {0, -kPullDepth, 0});
            return {{0, p, 0, 0}, {0.25f, p, 0, 1}, {0.4f, p, 1, 1}, {1.1f, down, 1, 1}, {1.3f, down, 0, 1},
                    {1.6f, down, 0, 0}};
        }
        case HintGesture::Drag: {
            std::vector<Key> k = {{0, p, 0, 0}, {0.25f, p, 0, 1}, {0.4f, p, 1, 1}};
            Vec3 last = p;
            for (Vec3 goal : step.goals()) {
                last = flat(goal);
                k.push_back({k.back().t + kDragLeg, last, 1, 1});
            }
            const Vec3 side{kRub, kRub * 0.5f, 0};
            float t = k.back().t;
            k.push_back({t + 0.3f, plus(last, side), 1, 1});
            k.push_back({t + 0.6f, plus(last, scaled(side, -1)), 1, 1});
            k.push_back({t + 0.9f, plus(last, side), 1, 1});
            k.push_back({t + 1.1f, last, 1, 1});
            k.push_back({t + 1.35f, last, 0, 1});
            k.push_back({t + 1.65f, last, 0, 0});
            return k;
        }
        case HintGesture::Pulse:
            break;
    }
    return {{0, p, 0, 0}, {kPulses * kRingPeriod, p, 0, 0}};
}

float IdleHint::showingFor() const {
    const HintStep* step = shown();
    return step ? std::fmod(cycle_, keys(*step).back().t + kRest) : -1;
}

void IdleHint::pose(const HintStep& step, float t) {
    const std::vector<Key> k = keys(step);
    const float length = k.back().t;
    t = std::fmod(t, length + kRest);
    if (step.Gesture == HintGesture::Pulse) {
        Hand->setActive(false);
        if (t < length) {
            poseRing(k.front().at, std::fmod(t, kRingPeriod) / kRingPeriod);
        } else {
            Ring->setActive(false);
        }
        return;
    }
    if (t >= length) {
        hide();
        return;
    }
    size_t i = 1;
    while (k[i].t <= t) ++i;
    const Key& a = k[i - 1];
    const Key& b = k[i];
    const float u = smooth(clamp01((t - a.t) / (b.t - a.t)));
    const Vec3 at = lerp(a.at, b.at, u);
    const float press = lerp(a.press, b.press, u);
    Hand->setActive(true);
    Hand->setPosition(at);
    const float s = lerp(kHandScale, kPressedScale, press);
    Hand->setLocalScale({s, s, 1});
    Hand->require<SpriteRenderer>().color.a = lerp(a.alpha, b.alpha, u);
    if (press > 0.99f) {
        poseRing(at, std::fmod(t, kRingPeriod) / kRingPeriod);
    } else {
        Ring->setActive(false);
    }
    if (step.Gesture == HintGesture::Drag && press > 0.99f) {
        poseGhost(step, at);
    } else if (Ghost) {
        Ghost->setActive(false);
    }
}

// The ghost takes the target's picture and size as they are now; the target is only read.
void IdleHint::poseGhost(const HintStep& step, Vec3 at) {
    if (!Ghost) return;
    const SpriteRenderer* picture = step.Target->get<SpriteRenderer>();
    if (!picture) return;
    SpriteRenderer& ghost = Ghost->require<SpriteRenderer>();
    ghost.sprite = picture->sprite;
    ghost.flipX = picture->flipX;
    ghost.color = {1, 1, 1, kGhostAlpha};
    Vec3 scale{1, 1, 1};
    for (const Object* o = &*step.Target; o; o = o->parent()) {
        scale = {scale.x * o->localScale().x, scale.y * o->localScale().y, 1};
    }
    Ghost->setActive(true);
    Ghost->setPosition(at);
    Ghost->setLocalScale(scale);
}

void IdleHint::poseRing(Vec3 at, float phase) {
    Ring->setActive(true);
    Ring->setPosition(at);
    const float s = 0.6f + 0.8f * phase;
    Ring->setLocalScale({s, s, 1});
    Ring->require<SpriteRenderer>().color.a = 0.85f * (1 - phase);
}

void IdleHint::hide() {
    if (Hand) Hand->setActive(false);
    if (Ring) Ring->setActive(false);
    if (Ghost) Ghost->setActive(false);
}

}  // namespace sp
