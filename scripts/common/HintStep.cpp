/*
 * Decides whether one hint step can be shown, and where its gesture presses and drags. applies()
 * runs the tests, using point() for the screen test and goals() for a drag; goals() takes its
 * positions from goalObjects(), which filters Path. No result is kept between calls, so each
 * answer follows the scene as it is at that moment.
 */
#include "HintStep.h"

#include "core/Components.h"
#include "core/Engine.h"
#include "core/FieldCodecs.h"
#include "physics/Physics2D.h"

namespace sp {
namespace {

// A tool fades below this alpha when it is done or not yet available.
constexpr float kFullColour = 0.99f;

bool onScreen(Engine& engine, Vec3 world) {
    const Camera* camera = engine.mainCamera();
    // Without a main camera no step applies.
    if (!camera) return false;
    const Input& input = engine.input();
    Vec2 s = input.worldToScreen(*camera, world);
    return s.x >= 0 && s.y >= 0 && s.x <= static_cast<float>(input.screenWidth()) &&
           s.y <= static_cast<float>(input.screenHeight());
}

// A point a drag can go to: any object, but a touch target only while it can be touched.
bool reachable(const Object& o) {
    const Collider2D* collider = o.get<Collider2D>();
    return !collider || (o.activeInHierarchy() && collider->enabled());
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
    // A drag with an empty Path can still apply and rubs around the target itself; one whose goals
    // are all out of reach cannot.
    if (Gesture == HintGesture::Drag && !Path.empty() && goals().empty()) return false;
    for (const Ref<Object>& blocker : Unless) {
        const Object* b = blocker.tryGet();
        if (b && b->activeInHierarchy()) return false;
    }
    if (const Collider2D* collider = target->get<Collider2D>()) {
        if (!collider->enabled()) return false;
        // The fade test is made only for a target with a collider: at alpha 0.5 that one fails,
        // while a target without a collider goes on to the screen test.
        const SpriteRenderer* picture = target->get<SpriteRenderer>();
        if (picture && picture->color.a < kFullColour) return false;
    }
    return onScreen(engine(), point());
}

Vec3 HintStep::point() const {
    Vec3 p = Target->position();
    return {p.x + Offset.x, p.y + Offset.y, p.z};
}

std::vector<Vec3> HintStep::goals() const {
    std::vector<Vec3> out;
    for (const Object* o : goalObjects()) out.push_back(o->position());
    return out;
}

std::vector<const Object*> HintStep::goalObjects() const {
    std::vector<const Object*> out;
    for (const Ref<Object>& goal : Path) {
        const Object* o = goal.tryGet();
        if (o && reachable(*o)) out.push_back(o);
    }
    return out;
}

}  // namespace sp
