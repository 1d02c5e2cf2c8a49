// Whether a world point lies on the painted pixels of an object's picture: its sprite's opaque
// mask (core/OpaqueMask.h) from the engine's assets, with the object's position, rotation,
// scale and flip. A picture without a mask counts as opaque over its whole rectangle, as it is
// drawn; an object without a sprite, or a hidden one, covers nothing.
//
//   if (onOpaquePixels(engine(), *Kitty, {w.x, w.y})) ...   // the touch is on the kitten
//
// Callers that test many points a frame take the picture as it lies once (OpaquePicture) and
// keep its mask.
#pragma once

#include <memory>

#include "core/Math.h"

namespace sp {

class Engine;
class Object;
struct OpaqueMask;

std::shared_ptr<const OpaqueMask> opaqueMaskOf(Engine& engine, const Object& picture);

// A picture's painted pixels where the picture lies now.
class OpaquePicture {
public:
    OpaquePicture(const Object& picture, const OpaqueMask* mask);
    bool covers(Vec2 worldPoint) const;

private:
    bool shown_ = false;
    Affine2 toLocal_;
    RectF rect_, uv_;
    bool flipX_ = false;
    const OpaqueMask* mask_;
};

bool onOpaquePixels(Engine& engine, const Object& picture, Vec2 worldPoint);

}  // namespace sp
