// Whether a world point lies on the painted pixels of an object's picture: its
// sprite's opaque mask (core/OpaqueMask.h) from the engine's assets, with the
// object's position, rotation, scale and flip. A picture without a mask counts
// as opaque over its whole rectangle, as it is drawn; an object without a
// sprite, or a hidden one, covers nothing.
//
//   if (onOpaquePixels(engine(), *Kitty, {w.x, w.y})) ...   // the touch is on
//   the kitten
//
// Callers that test many points a frame keep the mask (opaqueMaskOf) and pass
// it.
#pragma once

#include <memory>

#include "core/Math.h"

namespace sp {

class Engine;
class Object;
struct OpaqueMask;

std::shared_ptr<const OpaqueMask> opaqueMaskOf(Engine& engine, const Object& picture);
bool onOpaquePixels(const Object& picture, const OpaqueMask* mask, Vec2 worldPoint);
bool onOpaquePixels(Engine& engine, const Object& picture, Vec2 worldPoint);

}  // namespace sp
