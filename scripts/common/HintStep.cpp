#include "HintStep.h"

#include "core/Components.h"
#include "core/Engine.h"
#include "physics/Physics2D.h"

namespace sp {
namespace {

// A tool fades below this alpha when it is done or not yet available.
constexpr float kFullColour = 0.99f;

bool onScreen(Engine& engine, Vec3 world) {
    const Camera* camera = engine.mainCamera();
    if (!camera) return false;
    const Input& input = engine.input();
    Vec2 s = input.worldToScreen(*camera, world);
    return s.x >= 0 && s.y >= 0 && s.x <= static_cast<float>(input.screenWidth()) &&
           s.y <= static_cast<float>(input.screenHeight());
}

}  // namespace

void HintStep::describe(Fields<HintStep>& f) {
    f.field("Gesture", &HintStep::Gesture);
    f.field("Target", &HintStep::Target);
    f.field("Path", &HintStep::Path);
    f.field("Offset", &HintStep::Offset);
    f.field("Unless", &HintStep::Unless);
}

bool HintStep::applies() const {
    const Object* target = Target.tryGet();
    if (!target || !target->activeInHierarchy()) return false;
    for (const Ref<Object>& blocker : Unless) {
        const Object* b = blocker.tryGet();
        if (b && b->activeInHierarchy()) return false;
    }
    if (const Collider2D* collider = target->get<Collider2D>()) {
        if (!collider->enabled()) return false;
        const SpriteRenderer* picture = target->get<SpriteRenderer>();
        if (picture && picture->color.a < kFullColour) return false;
    }
    return onScreen(engine(), point());
}

Vec3 HintStep::point() const {
    Vec3 p = Target->position();
    return {p.x + Offset.x, p.y + Offset.y, p.z};
}

}  // namespace sp
