/*
 * Turns the soap's press and release messages into setting and clearing the mask camera's active
 * tool.
 */
#include "MaskToolWhileHeld.h"

#include "MaskCamera.h"
#include "core/FieldCodecs.h"

namespace sp {

void MaskToolWhileHeld::describe(Fields<MaskToolWhileHeld>& f) { f.field("Soap", &MaskToolWhileHeld::Soap); }

// These are the names toolMessageName builds for a Soap tool's press and release.
void MaskToolWhileHeld::bindMessages(MessageTable<MaskToolWhileHeld>& t) {
    t.on("SoapMouseDown", &MaskToolWhileHeld::SoapMouseDown);
    t.on("SoapMouseUp", &MaskToolWhileHeld::SoapMouseUp);
}

void MaskToolWhileHeld::SoapMouseDown() { MaskCamera::instance->CurrentCleaningTools = Soap.get(); }

void MaskToolWhileHeld::SoapMouseUp() { MaskCamera::instance->CurrentCleaningTools.reset(); }

}  // namespace sp
