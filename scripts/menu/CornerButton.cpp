/*
 * Turns a touch into one broadcast carrying the touched object, so a single receiver can serve
 * many buttons by reading their fields.
 */
#include "CornerButton.h"

#include "core/Engine.h"
#include "core/FieldCodecs.h"

namespace sp {

void CornerButton::describe(Fields<CornerButton>& f) {
    f.field("OnClick", &CornerButton::OnClick);
    f.field("Setting", &CornerButton::Setting);
    f.field("Value", &CornerButton::Value);
}

void CornerButton::onTouchDown() { engine().broadcast(*OnClick, "CornerButtonDown", &object(), /*requireReceiver=*/true); }

}  // namespace sp
