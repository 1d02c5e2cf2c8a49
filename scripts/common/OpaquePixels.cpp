#include "OpaquePixels.h"

#include "core/Engine.h"
#include "core/OpaqueMask.h"

namespace sp {

std::shared_ptr<const OpaqueMask> opaqueMaskOf(Engine& engine, const Object& picture) {
    auto* sr = picture.get<SpriteRenderer>();
    return sr && !sr->sprite.empty() ? engine.assets().opaqueMask(sr->sprite.name) : nullptr;
}

bool onOpaquePixels(const Object& picture, const OpaqueMask* mask, Vec2 worldPoint) {
    auto* sr = picture.get<SpriteRenderer>();
    if (!sr || !sr->enabled() || sr->sprite.empty() || !picture.activeInHierarchy()) return false;
    const Sprite& sprite = sr->sprite;
    Vec3 local = picture.localToWorld().inverse().apply({worldPoint.x, worldPoint.y, 0});
    RectF r = sprite.localRect();
    if (r.width <= 0 || r.height <= 0) return false;
    float u = (local.x - r.x) / r.width, v = (local.y - r.y) / r.height;
    if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) return false;
    if (sr->flipX) u = 1 - u;
    if (!mask) return true;
    return mask->opaqueAt(sprite.uv.x + u * sprite.uv.width, sprite.uv.y + v * sprite.uv.height);
}

bool onOpaquePixels(Engine& engine, const Object& picture, Vec2 worldPoint) {
    return onOpaquePixels(picture, opaqueMaskOf(engine, picture).get(), worldPoint);
}

}  // namespace sp
