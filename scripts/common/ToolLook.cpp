/*
 * Switches a tool's tint and box collider, together or one at a time.
 */
#include "ToolLook.h"

#include "core/Components.h"
#include "core/Object.h"
#include "physics/Physics2D.h"

namespace sp {

void setToolTint(Object& tool, float alpha) { tool.require<SpriteRenderer>().color = {1, 1, 1, alpha}; }

void setToolCollider(Object& tool, bool enabled) { tool.require<BoxCollider2D>().setEnabled(enabled); }

// StepRewards needs both: full alpha and the collider on make a tool count as unlocked.
void makeToolUsable(Object& tool) {
    setToolTint(tool, 1);
    setToolCollider(tool, true);
}

void fadeAndLockTool(Object& tool, float alpha) {
    setToolCollider(tool, false);
    setToolTint(tool, alpha);
}

}  // namespace sp
