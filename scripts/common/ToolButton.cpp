#include "ToolButton.h"

#include "core/Engine.h"
#include "core/FieldCodecs.h"
#include "physics/Physics2D.h"

namespace sp {
namespace {

// How far a dragged tool moves toward the finger each frame: a fixed share, not scaled by time.
constexpr float kDragFollow = 0.8f;
constexpr float kGlideSpeed = 5.0f;
constexpr float kHomeDistance = 0.01f;

Camera& requireMainCamera(Engine& engine) {
    Camera* cam = engine.mainCamera();
    if (!cam) throw MissingReference("MissingReference: there is no main camera in the scene");
    return *cam;
}

}  // namespace

void ToolButton::describe(Fields<ToolButton>& f) {
    f.field("buttonType", &ToolButton::buttonType);
    f.field("OnClick", &ToolButton::OnClick);
    f.field("Draggable", &ToolButton::Draggable);
    f.field("DragPosOffset", &ToolButton::DragPosOffset);
    f.field("OnCollision", &ToolButton::OnCollision);
    f.field("InitialPos", &ToolButton::InitialPos);
    f.field("MousePositionOffsetZ", &ToolButton::MousePositionOffsetZ);
}

void ToolButton::start() {
    for (int e = 0; e < kToolEventCount; ++e) {
        messages_[e] = messageId(toolMessageName(buttonType, static_cast<ToolEvent>(e)));
    }
    Object& self = object();
    if (Draggable) {
        // A body the scene already gave the tool keeps its settings; only a new one floats.
        if (!self.get<Rigidbody2D>()) {
            auto* body = self.add<Rigidbody2D>();
            body->gravityScale = 0;
            body->freezeRotation = true;
        }
        if (!self.get<BoxCollider2D>() && !self.get<PolygonCollider2D>() && !self.get<CircleCollider2D>()) {
            self.add<BoxCollider2D>();
        }
    }
    if (!OnCollision) OnCollision = OnClick;
    InitialPos = self.localPosition();
    MousePositionOffsetZ = self.position().z - requireMainCamera(engine()).object().position().z;
}

// The touched tool goes with the message, for a handler that takes it (a bottle of polish says
// which it is); handlers without a parameter ignore it.
void ToolButton::onTouchDown() { engine().broadcast(*OnClick, message(ToolEvent::MouseDown), &object()); }

void ToolButton::onTouchDrag() {
    if (Draggable) {
        const TouchState& touch = input().touch();
        Vec3 w = input().screenToWorld(requireMainCamera(engine()), {touch.x, touch.y, MousePositionOffsetZ});
        Vec3 l = object().localPosition();
        object().setLocalPosition({lerp(l.x, w.x, kDragFollow) + DragPosOffset.x,
                                   lerp(l.y, w.y, kDragFollow) + DragPosOffset.y, 0});
    }
    engine().broadcast(*OnClick, message(ToolEvent::MouseDrag));
}

void ToolButton::onTouchUp() {
    if (Draggable) startSequence(ButtonBackOnPosition());
    engine().broadcast(*OnClick, message(ToolEvent::MouseUp));
}

void ToolButton::onContactBegin(Object& other) {
    engine().broadcast(*OnCollision, message(ToolEvent::CollisionEnter), &other);
}

void ToolButton::onContactStay(Object& other) {
    engine().broadcast(*OnCollision, message(ToolEvent::CollisionStay), &other);
}

// No final snap: the tool stays where the last step left it, within kHomeDistance of home.
Sequence ToolButton::ButtonBackOnPosition() {
    while (distance(object().localPosition(), InitialPos) >= kHomeDistance) {
        float t = clamp01(time().smoothDeltaTime * kGlideSpeed);
        object().setLocalPosition(lerp(object().localPosition(), InitialPos, t));
        co_await nextFrame();
    }
}

}  // namespace sp
