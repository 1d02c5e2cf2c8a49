// A touchable tool or button. It turns touches and contacts on its collider into messages named
// after its buttonType ("SoapMouseDown", "SoapCollisionEnter", ...), broadcast to the controller
// objects the scene assigns, with no receiver required. MouseDown carries the touched object,
// the contact messages the other object. A Draggable tool follows the finger while
// held and glides back to where it started when released.
#pragma once

#include "ButtonType.h"
#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class ToolButton : public Behaviour {
public:
    static constexpr const char* kTypeName = "ToolButton";
    static void describe(Fields<ToolButton>& f);

    ButtonType buttonType = ButtonType::None;
    Ref<Object> OnClick;       // receives the touch messages
    bool Draggable = false;
    Vec2 DragPosOffset{0, 0};  // added to the local x and y on every drag frame
    Ref<Object> OnCollision;   // receives the contact messages; OnClick when the scene leaves it empty
    Vec3 InitialPos{0, 0, 0};  // the local position at start: where the glide goes
    float MousePositionOffsetZ = 0;

    void start() override;
    void onTouchDown() override;
    void onTouchDrag() override;
    void onTouchUp() override;
    void onContactBegin(Object& other) override;
    void onContactStay(Object& other) override;

private:
    Sequence ButtonBackOnPosition();
    MessageId message(ToolEvent e) const { return messages_[static_cast<int>(e)]; }

    MessageId messages_[kToolEventCount] = {};
};

}  // namespace sp
