// Turns one camera's DrawItems into vertices and batches for a backend: stable sorting by
// sortingOrder, sprite quads transformed to world space, text laid out from glyph atlases, and
// consecutive items with the same texture and material merged into one batch (one draw call
// per material pass). Buffers are reused, so a steady frame allocates nothing.
//
// Given the textures' areas (setAreas), a large plain sprite (material 0) gets a clipped batch
// of its own: its quad is to be drawn only where its visible texels can land (inside its
// picture's hull, when known: a convex outline in world units), and its opaque area (with an
// opaque tint, unrotated) without blending. The quad itself is never cut, so every pixel drawn
// is the one the whole quad would give (OutlineBands.h says why).
//
// It does NOT touch the GPU, resolve material textures or cull off-screen items.
//
//   DrawListBuilder list;                       // keep one per renderer
//   list.setAreas(&textureAreas);               // optional
//   list.build(items, pixelsPerUnit, &atlases);
//   // or in parts: sort once, then build ranges of the drawing order, leaving some items out
//   list.sort(items);
//   list.build(items, first, list.sorted().size(), pixelsPerUnit, &atlases, &skipped);
//   upload(list.vertices());
//   for (const Batch& b : list.batches()) draw(b.texture, b.material, b.firstQuad, b.quadCount);
//
// Units: vertex positions in world units, texture coordinates 0..1, colours premultiplied bytes.
// Quads are 4 vertices (bottom-left, bottom-right, top-right, top-left) drawn as 0-1-2, 0-2-3.
#pragma once

#include <cstdint>
#include <vector>

#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Occlusion.h"

namespace sp {

struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;  // premultiplied by a
};

Vertex packVertex(float x, float y, float u, float v, Rgba straight);

struct Batch {
    enum class Kind { Sprite, Text };
    Kind kind = Kind::Sprite;
    TextureId texture = 0;    // the sprite's texture, or the glyph atlas
    MaterialId material = 0;  // sprites only
    uint32_t firstQuad = 0, quadCount = 0;
    bool opaqueTint = true;  // every item's colour alpha is 1: with an opaque texture, no blending
    // One sprite that draws only the target pixels whose centres lie inside `visible` (world
    // units, axis-aligned), those inside `opaque` (when not empty) without blending: outside
    // `visible` its texels are all transparent, inside `opaque` all opaque.
    bool clipped = false;
    RectF visible, opaque;
    bool whiteTint = false;  // every item's colour is white: the texture's own pixels, untinted
    // A clipped sprite's outline, when its picture's hull is known: outline()[firstPoint ...],
    // counter-clockwise or clockwise (a mirrored sprite), inside `visible`; no pixel whose centre
    // lies outside it changes.
    uint32_t firstPoint = 0, pointCount = 0;
};

// Where text gets its glyphs: the atlas for a pixel size and the texture it was uploaded to.
class GlyphAtlasSource {
public:
    virtual ~GlyphAtlasSource() = default;
    // Null: no text. An atlas without Latin-1 is fine when `latin1` is false.
    virtual const GlyphAtlas* atlasFor(int pixelSize, bool latin1, TextureId& texture) = 0;
    // An atlas of another size to estimate a layout from when `pixelSize` has none (null: none).
    virtual const GlyphAtlas* nearestAtlas(int /*pixelSize*/, bool /*latin1*/) { return nullptr; }
};

class DrawListBuilder {
public:
    static constexpr int kMinTextPixels = 4, kMaxTextPixels = 256;
    // A sprite is clipped from this many target pixels saved or drawn without blending on (each
    // clipped sprite costs draw calls of its own).
    static constexpr float kMinClipPixels = 4096;

    // The textures' visible and opaque areas (kept, not owned); null: no clipped sprites.
    void setAreas(const OpaqueAreaSource* areas) { areas_ = areas; }

    // pixelsPerUnit: target pixels per world unit, so text is baked at the size it appears.
    void build(const std::vector<DrawItem>& items, float pixelsPerUnit, GlyphAtlasSource* glyphs);
    // Sorts the items; sorted() then lists their indices in drawing order.
    void sort(const std::vector<DrawItem>& items);
    const std::vector<uint32_t>& sorted() const { return sorted_; }
    // The same, for a caller that reorders items which share no pixel (before build()).
    std::vector<uint32_t>& drawingOrder() { return sorted_; }
    // Vertices and batches for the sorted items at positions [first, last), without those whose
    // flag in `skip` (by sorted position, if given) is set. Call sort() with the same items first.
    void build(const std::vector<DrawItem>& items, size_t first, size_t last, float pixelsPerUnit,
               GlyphAtlasSource* glyphs, const std::vector<uint8_t>* skip = nullptr);
    // The box of a text item's glyph quads in its local units, as build() lays them out (empty
    // when it draws no glyph). Without an atlas of its size, the box is estimated from the
    // nearest atlas `glyphs` has, scaled and grown to hold what rounding at either size moves.
    // False when `glyphs` has no atlas at all.
    bool textBox(const DrawItem& item, float pixelsPerUnit, GlyphAtlasSource& glyphs, RectF& box);
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<Batch>& batches() const { return batches_; }
    const std::vector<Vec2>& outline() const { return outline_; }  // world units

private:
    void addSprite(const DrawItem& item, float pixelsPerUnit);
    bool clipSprite(const DrawItem& item, float pixelsPerUnit, Batch& batch);
    float addOutline(const DrawItem& item, const std::vector<Vec2>& hull, Batch& batch);
    void addText(const DrawItem& item, float pixelsPerUnit, GlyphAtlasSource& glyphs);
    enum class Layout { Glyphs, Nothing, NoAtlas };
    // The atlas size a text item is drawn from (0: under a pixel, not drawn).
    static int pixelSizeOf(const DrawItem& item, float pixelsPerUnit);
    Layout layoutGlyphs(const DrawItem& item, float pixelsPerUnit, GlyphAtlasSource& glyphs, TextureId& texture);
    void addQuad(const Affine2& m, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                 Rgba color);
    void extendBatch(Batch::Kind kind, TextureId texture, MaterialId material, uint32_t quads, bool opaque,
                     bool white = false);

    std::vector<uint64_t> order_;  // (sortingOrder, index) packed: sorting it is stable
    std::vector<uint32_t> sorted_;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    std::vector<Vec2> outline_;
    std::vector<GlyphQuad> glyphQuads_;
    std::vector<unsigned char> codes_;
    const OpaqueAreaSource* areas_ = nullptr;
};

}  // namespace sp
