// Index-checked reads of a behaviour's scene-assigned lists and of an object's children. An index
// the scene does not provide is reported like a missing reference (MissingReference names the
// behaviour, the field and the index), so the engine logs one error and skips the rest of the
// callback instead of reading past the end.
#pragma once

#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Ref.h"

namespace sp {

[[noreturn]] void throwMissingItem(const char* owner, const char* field, size_t index, size_t size);

template <class V>
V& listItem(std::vector<V>& list, size_t index, const char* owner, const char* field) {
    if (index >= list.size()) throwMissingItem(owner, field, index, list.size());
    return list[index];
}

template <class V>
const V& listItem(const std::vector<V>& list, size_t index, const char* owner, const char* field) {
    if (index >= list.size()) throwMissingItem(owner, field, index, list.size());
    return list[index];
}

// Child `index` of `parent`; `what` says what the child is for ("nail", "picture").
Object& childItem(const Object& parent, size_t index, const char* owner, const char* what);

}  // namespace sp
