/*
 * Makes component instances from their class tables and looks up methods by id and fields by name;
 * cloning copies through the same field table.
 */
#include "ClassInfo.h"

#include "Component.h"

namespace sp {

const char* Component::typeName() const { return info_ ? info_->name : "Component"; }

std::unique_ptr<Component> ClassInfo::make() const {
    std::unique_ptr<Component> c = create_();
    c->info_ = this;
    for (const FieldInfo& f : fields) {
        if (f.bind) f.bind(*c, name);
    }
    return c;
}

const MethodEntry* ClassInfo::method(MessageId id) const {
    // Relies on methods being sorted by id, as of() leaves them; with duplicate ids the one bound
    // first is found, because that sort is stable.
    auto it = std::lower_bound(methods.begin(), methods.end(), id,
                               [](const MethodEntry& e, MessageId v) { return e.id < v; });
    return it != methods.end() && it->id == id ? &*it : nullptr;
}

const FieldInfo* ClassInfo::field(std::string_view fieldName) const {
    for (const FieldInfo& f : fields) {
        if (fieldName == f.name) return &f;
    }
    return nullptr;
}

void ClassInfo::copyFields(const Component& from, Component& to, const CloneMap* map) const {
    for (const FieldInfo& f : fields) f.copy(from, to, map);
}

}  // namespace sp
