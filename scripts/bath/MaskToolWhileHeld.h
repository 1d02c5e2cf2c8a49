// The playground's stand-in for the bath controller: while the soap is held it is the cleaning
// mask's active tool. Put it on the object the soap's ToolButton sends its messages to.
#pragma once

#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class MaskToolWhileHeld : public Behaviour {
public:
    static constexpr const char* kTypeName = "MaskToolWhileHeld";
    static void describe(Fields<MaskToolWhileHeld>& f);
    static void bindMessages(MessageTable<MaskToolWhileHeld>& t);

    Ref<Object> Soap;  // the tool made active while held

    void SoapMouseDown();
    void SoapMouseUp();
};

}  // namespace sp
