#include "render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace sp {

namespace {

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

// Texture coordinates this far beyond the texture: clamping repeats the edge texels out there.
constexpr float kBeyondEdge = 1e6f;

// The texture interval [a0, a1] along one side of a sprite whose texture coordinates run from
// uvStart by uvSize, as fractions of that side, clamped to it. An interval that reaches the
// texture's edge goes on past it, as clamped filtering does.
void sideFractions(float uvStart, float uvSize, float a0, float a1, float& t0, float& t1) {
    if (a0 <= 0) a0 = -kBeyondEdge;
    if (a1 >= 1) a1 = kBeyondEdge;
    t0 = (a0 - uvStart) / uvSize, t1 = (a1 - uvStart) / uvSize;
    if (t0 > t1) std::swap(t0, t1);
    t0 = clamp01(t0), t1 = clamp01(t1);
}

// The part of a sprite's texture rectangle inside `area`, as fractions of its sides.
RectF partOf(const DrawItem& item, RectF area) {
    float x0, x1, y0, y1;
    sideFractions(item.uv.x, item.uv.width, area.xMin(), area.xMax(), x0, x1);
    sideFractions(item.uv.y, item.uv.height, area.yMin(), area.yMax(), y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The world box around the part (fractions of the sides) of a sprite's quad.
RectF worldBoxOf(const DrawItem& item, RectF part) {
    const RectF& r = item.localRect;
    float xs[2] = {r.x + part.xMin() * r.width, r.x + part.xMax() * r.width};
    float ys[2] = {r.y + part.yMin() * r.height, r.y + part.yMax() * r.height};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (float x : xs) {
        for (float y : ys) {
            Vec3 p = item.transform.apply({x, y, 0});
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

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
            addSprite(item, pixelsPerUnit);
        } else if (glyphs) {
            addText(item, pixelsPerUnit, *glyphs);
        }
    }
}

void DrawListBuilder::addSprite(const DrawItem& item, float pixelsPerUnit) {
    Batch clipped;
    bool clip = clipSprite(item, pixelsPerUnit, clipped);
    if (clip && !(clipped.visible.width > 0 && clipped.visible.height > 0)) return;  // all transparent
    const RectF& r = item.localRect;
    const RectF& uv = item.uv;
    addQuad(item.transform, r.xMin(), r.yMin(), r.xMax(), r.yMax(), uv.xMin(), uv.yMin(), uv.xMax(), uv.yMax(),
            item.color);
    if (!clip) {
        extendBatch(Batch::Kind::Sprite, item.texture, item.material, 1, item.color.a >= 1.0f, item.color == Rgba{});
        return;
    }
    clipped.firstQuad = static_cast<uint32_t>(vertices_.size() / 4) - 1;
    batches_.push_back(clipped);
}

// Whether a plain sprite is worth clipping (kMinClipPixels), and its clipped batch: where its
// visible texels can land and, with an opaque tint and no rotation, where its opaque area does.
bool DrawListBuilder::clipSprite(const DrawItem& item, float pixelsPerUnit, Batch& batch) const {
    const RectF& uv = item.uv;
    if (!areas_ || item.material != 0 || uv.width == 0 || uv.height == 0) return false;
    const Affine2& m = item.transform;
    const RectF& r = item.localRect;
    const float pixelArea = pixelsPerUnit * pixelsPerUnit;
    batch = {Batch::Kind::Sprite, item.texture, item.material, 0, 1, item.color.a >= 1.0f, true, {}, {},
             item.color == Rgba{}};
    RectF seen = partOf(item, areas_->visibleArea(item.texture));
    if (!(seen.width > 0 && seen.height > 0)) return true;  // nothing to draw at all
    batch.visible = worldBoxOf(item, seen);
    float saved = std::abs((m.a * m.d - m.b * m.c) * r.width * r.height) * pixelArea -
                  batch.visible.width * batch.visible.height * pixelArea;
    RectF opaque = areas_->opaqueArea(item.texture);
    if (opaque.xMin() <= 0 && opaque.yMin() <= 0 && opaque.xMax() >= 1 && opaque.yMax() >= 1)
        return false;  // an opaque picture: its plain batch needs no blending already
    if (batch.opaqueTint && m.b == 0 && m.c == 0 && opaque.width > 0 && opaque.height > 0) {
        RectF part = partOf(item, opaque);
        if (part.width > 0 && part.height > 0) batch.opaque = worldBoxOf(item, part);
    }
    return saved >= kMinClipPixels || batch.opaque.width * batch.opaque.height * pixelArea >= kMinClipPixels;
}

// Lays the item's glyphs out into glyphQuads_.
int DrawListBuilder::pixelSizeOf(const DrawItem& item, float pixelsPerUnit) {
    const Affine2& m = item.transform;
    float scale = std::sqrt(m.c * m.c + m.d * m.d);  // how tall one local unit is in world units
    float pixels = item.fontSize * scale * pixelsPerUnit;
    if (!(pixels >= 1.0f)) return 0;
    return std::clamp(static_cast<int>(std::lround(pixels)), kMinTextPixels, kMaxTextPixels);
}

DrawListBuilder::Layout DrawListBuilder::layoutGlyphs(const DrawItem& item, float pixelsPerUnit,
                                                      GlyphAtlasSource& glyphs, TextureId& texture) {
    glyphQuads_.clear();
    const int pixelSize = pixelSizeOf(item, pixelsPerUnit);
    if (pixelSize == 0 || item.text.empty()) return Layout::Nothing;
    decodeLatin1(item.text, codes_);
    const GlyphAtlas* atlas = glyphs.atlasFor(pixelSize, needsLatin1(codes_), texture);
    if (!atlas) return Layout::NoAtlas;
    layoutText(*atlas, codes_, item.align, item.fontSize / static_cast<float>(pixelSize), glyphQuads_);
    return glyphQuads_.empty() ? Layout::Nothing : Layout::Glyphs;
}

bool DrawListBuilder::textBox(const DrawItem& item, float pixelsPerUnit, GlyphAtlasSource& glyphs, RectF& box) {
    TextureId texture = 0;
    box = {};
    Layout layout = layoutGlyphs(item, pixelsPerUnit, glyphs, texture);
    if (layout == Layout::Nothing) return true;
    float grow = 0;
    if (layout == Layout::NoAtlas) {
        // Glyph sizes and advances scale with the size but for rounding to whole pixels at each
        // size: a few percent of the line, a part of an em and two pixels hold it.
        const int pixelSize = pixelSizeOf(item, pixelsPerUnit);
        const GlyphAtlas* other = glyphs.nearestAtlas(pixelSize, needsLatin1(codes_));
        if (!other) return false;
        layoutText(*other, codes_, item.align, item.fontSize / static_cast<float>(other->pixelSize), glyphQuads_);
        if (glyphQuads_.empty()) return true;
        grow = item.fontSize * (0.25f + 2.0f / static_cast<float>(pixelSize));
    }
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const GlyphQuad& q : glyphQuads_) {
        x0 = std::min({x0, q.x0, q.x1}), y0 = std::min({y0, q.y0, q.y1});
        x1 = std::max({x1, q.x0, q.x1}), y1 = std::max({y1, q.y0, q.y1});
    }
    if (grow > 0) grow += (x1 - x0) * 0.08f;
    box = {x0 - grow, y0 - grow, x1 - x0 + 2 * grow, y1 - y0 + 2 * grow};
    return true;
}

void DrawListBuilder::addText(const DrawItem& item, float pixelsPerUnit, GlyphAtlasSource& glyphs) {
    const Affine2& m = item.transform;
    TextureId texture = 0;
    if (layoutGlyphs(item, pixelsPerUnit, glyphs, texture) != Layout::Glyphs) return;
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
                                  bool opaque, bool white) {
    if (quads == 0) return;
    if (!batches_.empty()) {
        Batch& last = batches_.back();
        if (!last.clipped && last.kind == kind && last.texture == texture && last.material == material) {
            last.quadCount += quads;
            last.opaqueTint = last.opaqueTint && opaque;
            last.whiteTint = last.whiteTint && white;
            return;
        }
    }
    uint32_t first = static_cast<uint32_t>(vertices_.size() / 4) - quads;
    batches_.push_back({kind, texture, material, first, quads, opaque, false, {}, {}, white});
}

}  // namespace sp
