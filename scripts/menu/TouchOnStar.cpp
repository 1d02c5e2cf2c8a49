/*
 * Passes the start of a touch on, with its own object as the sender's identity.
 */
#include "TouchOnStar.h"

#include "core/Engine.h"
#include "core/FieldCodecs.h"

namespace sp {

void TouchOnStar::describe(Fields<TouchOnStar>& f) { f.field("OnClick", &TouchOnStar::OnClick); }

void TouchOnStar::onTouchDown() { engine().broadcast(*OnClick, "ClickedOnStar", &object(), /*requireReceiver=*/true); }

}  // namespace sp
