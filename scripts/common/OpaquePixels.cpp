/*
 * Takes a world point into the picture's own rectangle, then into its place on the texture, and
 * asks the mask there.
 */
#include "OpaquePixels.h"

#include "core/Engine.h"
#include "core/OpaqueMask.h"

namespace sp {

std::shared_ptr<const OpaqueMask> opaqueMaskOf(Engine& engine, const Object& picture) {
    auto* sr = picture.get<SpriteRenderer>();
    return sr && !sr->sprite.empty() ? engine.assets().opaqueMask(sr->sprite.name) : nullptr;
}

OpaquePicture::OpaquePicture(const Object& picture, const OpaqueMask* mask) : mask_(mask) {
    auto* sr = picture.get<SpriteRenderer>();
    if (!sr || !sr->enabled() || sr->sprite.empty() || !picture.activeInHierarchy()) return;
    rect_ = sr->sprite.localRect();
    // An empty rectangle counts as hidden, which also keeps covers from dividing by zero.
    shown_ = rect_.width > 0 && rect_.height > 0;
    toLocal_ = picture.localToWorld().inverse();
    uv_ = sr->sprite.uv;
    flipX_ = sr->flipX;
}

bool OpaquePicture::covers(Vec2 worldPoint) const {
    if (!shown_) return false;
    Vec3 local = toLocal_.apply({worldPoint.x, worldPoint.y, 0});
    float u = (local.x - rect_.x) / rect_.width, v = (local.y - rect_.y) / rect_.height;
    if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) return false;
    if (flipX_) u = 1 - u;
    // u and v run from 0 to 1 over the sprite; with uv_.x 0.5 and width 0.25, u = 0.4 reads the
    // mask at 0.6.
    return !mask_ || mask_->opaqueAt(uv_.x + u * uv_.width, uv_.y + v * uv_.height);
}

bool onOpaquePixels(Engine& engine, const Object& picture, Vec2 worldPoint) {
    std::shared_ptr<const OpaqueMask> mask = opaqueMaskOf(engine, picture);
    // The local shared pointer keeps the mask alive while OpaquePicture holds it raw.
    return OpaquePicture(picture, mask.get()).covers(worldPoint);
}

}  // namespace sp
