// The spa scene's controller. So far it holds what the polish bottles report: the bottle the
// child last pressed.
#pragma once

#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class KittyHandNFootManager : public Behaviour {
public:
    static constexpr const char* kTypeName = "KittyHandNFootManager";
    static void describe(Fields<KittyHandNFootManager>& f);

    static Ref<KittyHandNFootManager> instance;

    Ref<Object> NailPolishType;  // the polish bottle last pressed

    void start() override;
};

}  // namespace sp
