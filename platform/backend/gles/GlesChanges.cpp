// GlesGraphics: what changed in textures and materials, for the cached layers and their patches.
#include <algorithm>

#include "backend/gles/GlesGraphics.h"

namespace sp {

void GlesGraphics::touch(TextureId id, RectF area) {
    if (!textureSlot(id)) return;
    drawHeldCalls();
    TextureSlot& slot = slotOf(id);
    slot.version = ++changes_;
    Change& kept = slot.changes[slot.nextChange];
    slot.forgotten = std::max(slot.forgotten, kept.version);
    kept = {slot.version, area};
    slot.nextChange = (slot.nextChange + 1) % kKeptChanges;
}

// True when all that changed for the item since `oldStamp` is drawing into textures that its
// material's file says are read only at the sprite's own texture coordinates, in areas still known;
// `area` is then where, in those coordinates, widened by a texel for filtering.
bool GlesGraphics::changedUvArea(const DrawItem& item, uint64_t oldStamp, RectF* area) const {
    const TextureSlot* own = textureSlot(item.texture ? item.texture : white_);
    const MaterialSlot* material = materialSlot(item.material);
    if (item.kind != DrawItem::Kind::Sprite || !own || own->version > oldStamp || !material ||
        material->version > oldStamp)
        return false;
    float x0 = 1, y0 = 1, x1 = 0, y1 = 0;
    for (const auto& [name, texture] : material->textures) {
        const TextureSlot* read = textureSlot(texture);
        if (!read || read->version <= oldStamp) continue;
        if (read->forgotten > oldStamp) return false;
        const std::vector<std::string>& atUv = material->readsOnlyAtUv;
        if (std::find(atUv.begin(), atUv.end(), name) == atUv.end()) return false;
        float tx = 1.0f / static_cast<float>(read->width), ty = 1.0f / static_cast<float>(read->height);
        for (const Change& c : read->changes) {
            if (c.version <= oldStamp) continue;
            x0 = std::min(x0, c.area.xMin() - tx), y0 = std::min(y0, c.area.yMin() - ty);
            x1 = std::max(x1, c.area.xMax() + tx), y1 = std::max(y1, c.area.yMax() + ty);
        }
    }
    if (area) *area = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    return true;
}

bool GlesGraphics::patchable(const DrawItem& item, uint64_t oldStamp) const {
    return changedUvArea(item, oldStamp, nullptr);
}

RectF GlesGraphics::opaqueArea(TextureId texture) const {
    const TextureSlot* slot = textureSlot(texture ? texture : white_);
    return slot ? slot->opaqueArea : RectF{};
}

RectF GlesGraphics::visibleArea(TextureId texture) const {
    const TextureSlot* slot = textureSlot(texture ? texture : white_);
    return slot ? slot->visibleArea : RectF{0, 0, 1, 1};
}

const std::vector<Vec2>* GlesGraphics::visibleHull(TextureId texture) const {
    const TextureSlot* slot = textureSlot(texture);
    return slot && slot->hullKnown && !slot->framebuffer ? &slot->hull : nullptr;
}

// Changes whenever something the item reads besides its own fields may have changed: its
// texture's pixels, its material, the textures the material reads, or the glyph atlases.
uint64_t GlesGraphics::stampOf(const DrawItem& item) const {
    if (item.kind == DrawItem::Kind::Text) return atlasVersion_;
    const TextureSlot* texture = textureSlot(item.texture ? item.texture : white_);
    uint64_t stamp = texture ? texture->version : 0;
    if (const MaterialSlot* material = materialSlot(item.material)) {
        stamp = std::max(stamp, material->version);
        for (const auto& entry : material->textures) {
            const TextureSlot* read = textureSlot(entry.second);
            stamp = std::max(stamp, read ? read->version : 0);
        }
    } else {
        stamp = ~stamp;  // a released material: not the same as while it lived
    }
    return stamp;
}

}  // namespace sp
