// One button of the parents' corner (ParentsCorner.h): a touch on its collider sends
// "CornerButtonDown" with its own object to OnClick. Setting names what it changes (a key of
// CornerSettings.h, or "Open" for the gear and "Close" for the panel's close button) and Value
// the value it stores.
#pragma once

#include <string>

#include "core/Behaviour.h"
#include "core/Fields.h"
#include "core/Ref.h"

namespace sp {

class CornerButton : public Behaviour {
public:
    static constexpr const char* kTypeName = "CornerButton";
    static void describe(Fields<CornerButton>& f);
    static void bindMessages(MessageTable<CornerButton>&) {}

    Ref<Object> OnClick;
    std::string Setting;
    int Value = 0;

    void onTouchDown() override;
};

}  // namespace sp
