#include "KittyHandNFootManager.h"

namespace sp {

Ref<KittyHandNFootManager> KittyHandNFootManager::instance = Ref<KittyHandNFootManager>::named("KittyHandNFootManager", "instance");

void KittyHandNFootManager::describe(Fields<KittyHandNFootManager>& f) {
    f.field("NailPolishType", &KittyHandNFootManager::NailPolishType);
}

void KittyHandNFootManager::start() { instance = this; }

}  // namespace sp
