// A fixed time after its object is enabled, destroys a target (often the object itself), or
// disables one of the target's components. Every value comes from the scene.
#pragma once

#include <string>

#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class DestroyOrDeactivateAtFixedTime : public Behaviour {
public:
    static constexpr const char* kTypeName = "DestroyOrDeactivateAtFixedTime";
    static void describe(Fields<DestroyOrDeactivateAtFixedTime>& f);

    enum class Function : int { none = 0, Destroy = 1, Deactivate = 2 };

    Function function = Function::none;
    float WaitingTime = 0;  // seconds, counted from each enable
    Ref<Object> Target;
    std::string ComponentToDeactive;  // the type name of the component the Deactivate mode disables

    void onEnable() override;

private:
    Sequence DestroyOrDeactivate();
};

template <>
struct EnumNames<DestroyOrDeactivateAtFixedTime::Function> {
    static std::vector<const char*> names() { return {"none", "Destroy", "Deactivate"}; }
};

}  // namespace sp
