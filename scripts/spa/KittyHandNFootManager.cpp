#include "KittyHandNFootManager.h"

namespace sp {

Ref<KittyHandNFootManager> KittyHandNFootManager::instance = [] {
    Ref<KittyHandNFootManager> r;
    r.bind("KittyHandNFootManager", "instance");
    return r;
}();

void KittyHandNFootManager::describe(Fields<KittyHandNFootManager>& f) {
    f.field("NailPolishType", &KittyHandNFootManager::NailPolishType);
}

void KittyHandNFootManager::start() { instance = this; }

}  // namespace sp
