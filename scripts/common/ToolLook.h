// The look of a tool that may be used (white tint, box collider on) or is done / not yet
// available (faded, collider off so it cannot be touched). Controllers switch it; tools never do.
#pragma once

namespace sp {

class Object;

// How faded a bath tool, or the nail cutter after a paw is cut, looks.
constexpr float kFadedAlpha = 0.45f;
// How faded the spa's tools look once their stage is over.
constexpr float kSpaFadedAlpha = 0.35f;

void setToolTint(Object& tool, float alpha);
void setToolCollider(Object& tool, bool enabled);
void makeToolUsable(Object& tool);
void fadeAndLockTool(Object& tool, float alpha = kFadedAlpha);

}  // namespace sp
