// Finds the items of a sorted draw list that nobody would see: every pixel they touch is
// painted over, later in the list, by a fully opaque part of a plain picture. Such pictures know
// their opaque area (a rectangle of the texture, found when the content is built, see
// OpaqueArea.h), and an item drawn after them cannot change what they paint, so leaving out what
// they cover (the camera's clear included) gives the same pixels for less work.
//
//   std::vector<uint8_t> covered;
//   bool clearCovered = findCovered(items, list.sorted(), opaqueAreas, viewRect, pixelsPerUnit, covered);
//   list.build(items, 0, items.size(), pixelsPerUnit, glyphs, &covered);
//
// Only plain sprites (material 0) whose tint alpha is 1, neither rotated nor skewed, hide what is
// under them; texts are never left out.
#pragma once

#include <cstdint>
#include <vector>

#include "render/Graphics.h"

namespace sp {

class OpaqueAreaSource {
public:
    virtual ~OpaqueAreaSource() = default;
    // The texture's opaque area in texture coordinates (0..1, origin bottom-left), kept inside
    // so that filtering at its edge reads only opaque texels; width 0 when there is none.
    virtual RectF opaqueArea(TextureId texture) const = 0;
    // Where the texture may show anything, in the same units, grown so that filtering outside
    // it reads only transparent texels (see OpaqueArea.h); the whole texture when not known.
    virtual RectF visibleArea(TextureId) const { return {0, 0, 1, 1}; }
    // The same as a convex polygon, counter-clockwise (PictureHull.h); null when not known.
    virtual const std::vector<Vec2>* visibleHull(TextureId) const { return nullptr; }
};

// What one findCovered did, for telling how its work grows with the items.
struct OcclusionWork {
    size_t boxes = 0;       // world boxes worked out (an item's quad, an opaque part)
    size_t filings = 0;     // opaque boxes filed into cells of the search grid
    size_t candidates = 0;  // opaque boxes tried as the cover of an item
};

// An opaque part narrower or lower than this many target pixels hides nothing worth the search.
constexpr float kMinCoverPixels = 4;

// covered[i] is set for the item at sorted position i that is hidden. `view` is the world
// rectangle the camera shows. Returns true when the view itself is hidden (the clear is useless).
// Linear in the items: each box is worked out once, and each item is tried against a bounded
// number of the opaque parts drawn after it (the largest of those over its centre), so
// some hidden items may still be drawn.
bool findCovered(const std::vector<DrawItem>& items, const std::vector<uint32_t>& sorted, const OpaqueAreaSource& areas,
                 RectF view, float pixelsPerUnit, std::vector<uint8_t>& covered, OcclusionWork* work = nullptr);

}  // namespace sp
