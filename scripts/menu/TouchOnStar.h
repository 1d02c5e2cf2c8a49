// A touchable element of the rating panel (a star, the action button, the close button): a touch
// that begins on its collider sends "ClickedOnStar" to OnClick and its children, with this
// element's object as the argument. A receiver is required: none is logged as an error.
#pragma once

#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class TouchOnStar : public Behaviour {
public:
    static constexpr const char* kTypeName = "TouchOnStar";
    static void describe(Fields<TouchOnStar>& f);

    Ref<Object> OnClick;  // the object that carries the RatePanel

    void onTouchDown() override;
};

}  // namespace sp
