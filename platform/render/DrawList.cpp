#include "render/DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "render/PictureHull.h"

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

// A hull's corners as fractions of a sprite's texture rectangle, cut to the rectangle (one side
// of the square 0..1 at a time, each adding a corner at most).
constexpr size_t kMaxOutline = kMaxHullFilePoints + 8;
using OutlinePoints = std::array<Vec2, kMaxOutline>;

size_t cutToSide(const OutlinePoints& in, size_t n, int axis, float keep, bool below, OutlinePoints& out) {
    auto along = [axis](Vec2 p) { return axis == 0 ? p.x : p.y; };
    auto inside = [&](Vec2 p) { return below ? along(p) <= keep : along(p) >= keep; };
    size_t m = 0;
    for (size_t i = 0; i < n && m + 1 < kMaxOutline; ++i) {
        Vec2 p = in[i], q = in[(i + 1) % n];
        if (inside(p)) out[m++] = p;
        if (inside(p) != inside(q)) {
            float t = (keep - along(p)) / (along(q) - along(p));
            out[m++] = {p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
        }
    }
    return m;
}

size_t hullInRect(const std::vector<Vec2>& hull, const RectF& uv, OutlinePoints& out) {
    OutlinePoints other;
    size_t n = 0;
    for (Vec2 p : hull) {
        if (n == kMaxHullFilePoints) break;  // more the file reader refuses
        out[n++] = {(p.x - uv.x) / uv.width, (p.y - uv.y) / uv.height};
    }
    n = cutToSide(out, n, 0, 0, false, other);
    n = cutToSide(other, n, 0, 1, true, out);
    n = cutToSide(out, n, 1, 0, false, other);
    n = cutToSide(other, n, 1, 1, true, out);
    // A cut through a corner repeats it.
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i)
        if (kept == 0 || !(out[i] == out[kept - 1])) out[kept++] = out[i];
    while (kept > 1 && out[kept - 1] == out[0]) --kept;
    return kept;
}

bool insideTexture(const RectF& uv) {
    return std::min(uv.xMin(), uv.xMax()) >= 0 && std::max(uv.xMin(), uv.xMax()) <= 1 &&
           std::min(uv.yMin(), uv.yMax()) >= 0 && std::max(uv.yMin(), uv.yMax()) <= 1;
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
    outline_.clear();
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
    const size_t outlineSize = outline_.size();
    bool clip = clipSprite(item, pixelsPerUnit, clipped);
    if (!clip) outline_.resize(outlineSize);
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
// visible texels can land (the box, and the outline of its picture's hull when known) and, with
// an opaque tint and no rotation, where its opaque area does.
bool DrawListBuilder::clipSprite(const DrawItem& item, float pixelsPerUnit, Batch& batch) {
    const RectF& uv = item.uv;
    if (!areas_ || item.material != 0 || uv.width == 0 || uv.height == 0) return false;
    const Affine2& m = item.transform;
    const RectF& r = item.localRect;
    const float pixelArea = pixelsPerUnit * pixelsPerUnit;
    const float quadPixels = std::abs((m.a * m.d - m.b * m.c) * r.width * r.height) * pixelArea;
    if (quadPixels < kMinClipPixels) return false;  // neither saved nor opaque pixels can reach it
    batch = {Batch::Kind::Sprite, item.texture, item.material, 0, 1, item.color.a >= 1.0f, true, {}, {},
             item.color == Rgba{}};
    RectF seen = partOf(item, areas_->visibleArea(item.texture));
    if (!(seen.width > 0 && seen.height > 0)) return true;  // nothing to draw at all
    batch.visible = worldBoxOf(item, seen);
    float shown = batch.visible.width * batch.visible.height;
    const std::vector<Vec2>* hull = areas_->visibleHull(item.texture);
    if (hull && insideTexture(uv)) {
        shown = std::min(shown, addOutline(item, *hull, batch));
        if (batch.pointCount == 0) {  // the hull lies outside the sprite's part of the picture
            batch.visible = {};
            return true;
        }
    }
    float saved = quadPixels - shown * pixelArea;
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

// The hull's part inside the sprite, as world points appended to outline_; returns its area in
// world units. UVs are affine over the quad, so a texture point's fractions of the texture
// rectangle are its fractions of the quad.
float DrawListBuilder::addOutline(const DrawItem& item, const std::vector<Vec2>& hull, Batch& batch) {
    OutlinePoints cut;
    size_t n = hullInRect(hull, item.uv, cut);
    batch.firstPoint = static_cast<uint32_t>(outline_.size());
    batch.pointCount = n >= 3 ? static_cast<uint32_t>(n) : 0;
    if (batch.pointCount == 0) return 0;
    const RectF& r = item.localRect;
    double area = 0;
    for (size_t i = 0; i < n; ++i) {
        Vec3 p = item.transform.apply({r.x + cut[i].x * r.width, r.y + cut[i].y * r.height, 0});
        outline_.push_back({p.x, p.y});
    }
    for (size_t i = 0; i < n; ++i) {
        Vec2 p = outline_[batch.firstPoint + i], q = outline_[batch.firstPoint + (i + 1) % n];
        area += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(std::abs(area) * 0.5);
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
