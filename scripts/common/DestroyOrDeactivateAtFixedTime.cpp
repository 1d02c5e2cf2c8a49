/*
 * Each enable starts a sequence that waits, then destroys the target or disables one of its
 * components. Any other mode ends the sequence before the wait.
 */
#include "DestroyOrDeactivateAtFixedTime.h"

#include "core/Engine.h"
#include "core/FieldCodecs.h"

namespace sp {

void DestroyOrDeactivateAtFixedTime::describe(Fields<DestroyOrDeactivateAtFixedTime>& f) {
    f.field("function", &DestroyOrDeactivateAtFixedTime::function);
    f.field("WaitingTime", &DestroyOrDeactivateAtFixedTime::WaitingTime);
    f.field("Target", &DestroyOrDeactivateAtFixedTime::Target);
    f.field("ComponentToDeactive", &DestroyOrDeactivateAtFixedTime::ComponentToDeactive);
}

void DestroyOrDeactivateAtFixedTime::onEnable() { startSequence(DestroyOrDeactivate()); }

// The mode and the delay are read when the sequence starts; the target after the wait.
Sequence DestroyOrDeactivateAtFixedTime::DestroyOrDeactivate() {
    Function mode = function;
    if (mode != Function::Destroy && mode != Function::Deactivate) co_return;
    co_await seconds(WaitingTime);
    if (mode == Function::Destroy) {
        // The target may have gone during the wait; then this logs an error and destroys nothing.
        if (Target) {
            destroy(*Target);
        } else {
            log().error("The Target you trying to destroy is not assigned (Null Reference)--Manual Error Shown by Developer");
        }
        co_return;
    }
    Object& target = *Target;
    for (auto& c : target.components()) {
        // The type name must match exactly, and only the first match is disabled; a second
        // component of the same type stays as it was.
        if (ComponentToDeactive == c->typeName()) {
            c->setEnabled(false);
            co_return;
        }
    }
    log().warning("DestroyOrDeactivateAtFixedTime: '" + target.path() + "' has no component " + ComponentToDeactive);
}

}  // namespace sp
