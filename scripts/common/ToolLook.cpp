#include "ToolLook.h"

#include "core/Components.h"
#include "core/Object.h"
#include "physics/Physics2D.h"

namespace sp {
namespace {

template <class T>
T& required(Object& o) {
    T* c = o.get<T>();
    if (!c) throw MissingReference("MissingReference: '" + o.path() + "' has no " + T::kTypeName);
    return *c;
}

}  // namespace

void setToolTint(Object& tool, float alpha) { required<SpriteRenderer>(tool).color = {1, 1, 1, alpha}; }

void setToolCollider(Object& tool, bool enabled) { required<BoxCollider2D>(tool).setEnabled(enabled); }

void makeToolUsable(Object& tool) {
    setToolTint(tool, 1);
    setToolCollider(tool, true);
}

void fadeAndLockTool(Object& tool, float alpha) {
    setToolCollider(tool, false);
    setToolTint(tool, alpha);
}

}  // namespace sp
