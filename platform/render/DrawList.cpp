#include "render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace sp {

namespace {

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

uint64_t orderKey(int sortingOrder, size_t index) {
    // Flipping the sign bit makes signed orders compare correctly as unsigned.
    auto order = static_cast<uint32_t>(sortingOrder) ^ 0x80000000u;
    return (static_cast<uint64_t>(order) << 32) | static_cast<uint32_t>(index);
}

}  // namespace

Vertex packVertex(float x, float y, float u, float v, Rgba c) {
    float a = clamp01(c.a);
    return {x, y, u, v, toByte(c.r * a), toByte(c.g * a), toByte(c.b * a), toByte(a)};
}

void DrawListBuilder::build(const std::vector<DrawItem>& items, float pixelsPerUnit, GlyphAtlasSource* glyphs) {
    sort(items);
    build(items, 0, sorted_.size(), pixelsPerUnit, glyphs);
}

void DrawListBuilder::sort(const std::vector<DrawItem>& items) {
    order_.clear();
    for (size_t i = 0; i < items.size(); ++i) order_.push_back(orderKey(items[i].sortingOrder, i));
    std::sort(order_.begin(), order_.end());  // in place, and the index makes equal orders stable
    sorted_.clear();
    for (uint64_t key : order_) sorted_.push_back(static_cast<uint32_t>(key & 0xFFFFFFFFu));
}

void DrawListBuilder::build(const std::vector<DrawItem>& items, size_t first, size_t last, float pixelsPerUnit,
                            GlyphAtlasSource* glyphs, const std::vector<uint8_t>* skip) {
    vertices_.clear();
    batches_.clear();
    last = std::min(last, sorted_.size());
    for (size_t i = first; i < last; ++i) {
        if (skip && i < skip->size() && (*skip)[i]) continue;
        const DrawItem& item = items[sorted_[i]];
        if (item.kind == DrawItem::Kind::Sprite) {
            addSprite(item);
        } else if (glyphs) {
            addText(item, pixelsPerUnit, *glyphs);
        }
    }
}

void DrawListBuilder::addSprite(const DrawItem& item) {
    const RectF& r = item.localRect;
    const RectF& uv = item.uv;
    addQuad(item.transform, r.xMin(), r.yMin(), r.xMax(), r.yMax(), uv.xMin(), uv.yMin(), uv.xMax(), uv.yMax(),
            item.color);
    extendBatch(Batch::Kind::Sprite, item.texture, item.material, 1, item.color.a >= 1.0f);
}

void DrawListBuilder::addText(const DrawItem& item, float pixelsPerUnit, GlyphAtlasSource& glyphs) {
    const Affine2& m = item.transform;
    float scale = std::sqrt(m.c * m.c + m.d * m.d);  // how tall one local unit is in world units
    float pixels = item.fontSize * scale * pixelsPerUnit;
    if (!(pixels >= 1.0f) || item.text.empty()) return;
    int pixelSize = std::clamp(static_cast<int>(std::lround(pixels)), kMinTextPixels, kMaxTextPixels);
    decodeLatin1(item.text, codes_);
    TextureId texture = 0;
    const GlyphAtlas* atlas = glyphs.atlasFor(pixelSize, needsLatin1(codes_), texture);
    if (!atlas) return;
    glyphQuads_.clear();
    layoutText(*atlas, codes_, item.align, item.fontSize / static_cast<float>(pixelSize), glyphQuads_);
    for (const GlyphQuad& q : glyphQuads_) addQuad(m, q.x0, q.y0, q.x1, q.y1, q.u0, q.v1, q.u1, q.v0, item.color);
    extendBatch(Batch::Kind::Text, texture, 0, static_cast<uint32_t>(glyphQuads_.size()), false);
}

// Corners bottom-left, bottom-right, top-right, top-left; (u0, v0) belongs to the bottom-left.
void DrawListBuilder::addQuad(const Affine2& m, float x0, float y0, float x1, float y1, float u0, float v0,
                              float u1, float v1, Rgba color) {
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        Vec3 p = m.apply({xs[i], ys[i], 0});
        vertices_.push_back(packVertex(p.x, p.y, us[i], vs[i], color));
    }
}

void DrawListBuilder::extendBatch(Batch::Kind kind, TextureId texture, MaterialId material, uint32_t quads,
                                  bool opaque) {
    if (quads == 0) return;
    if (!batches_.empty()) {
        Batch& last = batches_.back();
        if (last.kind == kind && last.texture == texture && last.material == material) {
            last.quadCount += quads;
            last.opaqueTint = last.opaqueTint && opaque;
            return;
        }
    }
    uint32_t first = static_cast<uint32_t>(vertices_.size() / 4) - quads;
    batches_.push_back({kind, texture, material, first, quads, opaque});
}

}  // namespace sp
