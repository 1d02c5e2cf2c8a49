/*
 * Each frame, update looks for the start of a touch, filters out touches that something else
 * answers, and asks lockedToolAt for a tool under the point. A hit sets off sound, hint and
 * wiggle, each of them optional or skipped on its own. The wiggle spans many frames, so the
 * turning tool and its rest angles are kept in members, where settle can restore them from either
 * the sequence or onDisable.
 */
#include "LockedToolNudge.h"

#include <cmath>

#include "IdleHint.h"
#include "OpaquePixels.h"
#include "core/Engine.h"
#include "core/FieldCodecs.h"
#include "physics/Physics2D.h"
#include "sound/SoundManager.h"

namespace sp {
namespace {

constexpr float kWiggleSeconds = 0.45f;
constexpr float kWiggleDegrees = 9;
constexpr float kWiggleHz = 6.5f;

// A tool with no collider at all does not count as locked, nor does a hidden one.
bool locked(const Object& tool) {
    auto* collider = tool.get<Collider2D>();
    return tool.activeInHierarchy() && collider && !collider->enabled();
}

}  // namespace

Ref<LockedToolNudge> LockedToolNudge::instance = Ref<LockedToolNudge>::named("LockedToolNudge", "instance");

bool answersTouches(const Object& hit) {
    for (const auto& c : hit.components()) {
        auto* b = dynamic_cast<const Behaviour*>(c.get());
        if (b && b->enabled()) return true;
    }
    return false;
}

void LockedToolNudge::describe(Fields<LockedToolNudge>& f) {
    f.field("Tools", &LockedToolNudge::Tools);
    f.field("Hint", &LockedToolNudge::Hint);
    f.field("NotYet", &LockedToolNudge::NotYet);
}

void LockedToolNudge::start() { instance = this; }

Object* LockedToolNudge::lockedToolAt(Vec2 worldPoint) {
    for (Ref<Object>& tool : Tools) {
        // The first match in list order wins where pictures overlap.
        if (tool && locked(*tool) && onOpaquePixels(engine(), *tool, worldPoint)) return &*tool;
    }
    return nullptr;
}

// The input phase has run: a touch that began this frame knows what it hit.
void LockedToolNudge::update() {
    const TouchState& touch = input().touch();
    bool began = touch.held && !wasHeld_;
    // Stored before the early returns, so a touch that began while the game was covered is not
    // taken for a new one once the cover goes.
    wasHeld_ = touch.held;
    if (!began || input().gameCovered()) return;
    Object* hit = engine().touchedObject();
    Camera* camera = engine().mainCamera();
    if ((hit && answersTouches(*hit)) || !camera) return;
    Vec3 w = input().screenToWorld(*camera, {touch.x, touch.y, 0});
    Object* tool = lockedToolAt({w.x, w.y});
    if (!tool) return;
    if (NotYet && SoundManager::instance) SoundManager::instance->PlayIfOn(*NotYet);
    if (Hint) {
        if (auto* hint = Hint->get<IdleHint>()) hint->showNow();
    }
    if (!wiggling_) startSequence(Wiggle(tool));  // one wiggle at a time
}

// A quick shake about the tool's own rotation, dying away; then exactly the rotation it had.
Sequence LockedToolNudge::Wiggle(Ref<Object> tool) {
    wiggling_ = tool;
    restAngles_ = tool->localEulerAngles();
    for (float t = 0; t < kWiggleSeconds; t += time().deltaTime) {
        // The last factor falls from 1 to 0, so the swing fades out: near t = 0.038 the sine peaks
        // and the tool leans about 8.2 degrees.
        float swing = kWiggleDegrees * std::sin(6.2831853f * kWiggleHz * t) * (1 - t / kWiggleSeconds);
        tool->setLocalEulerAngles({restAngles_.x, restAngles_.y, restAngles_.z + swing});
        co_await nextFrame();
        // The tool can be destroyed during the wait, so it is checked again before it is touched.
        if (!tool) co_return;
    }
    settle();
}

// With nothing wiggling this moves nothing, so onDisable may call it at any time.
void LockedToolNudge::settle() {
    if (Object* tool = wiggling_.tryGet()) tool->setLocalEulerAngles(restAngles_);
    wiggling_ = Ref<Object>();
}

void LockedToolNudge::onDisable() { settle(); }

}  // namespace sp
