// Splits the pixels a convex outline may change into a few rectangles, for a backend that draws a
// sprite's whole quad once per rectangle with the scissor set to it: the quad's own triangles
// give every pixel drawn the value the whole quad gives it, and the pixels left out are those
// the quad would leave as they are. Triangles cut to the outline would shade fewer pixels still,
// but each gets texture coordinates rounded a little differently from the quad's, and a few
// pixels would change by one.
//
// The outline is cut into horizontal bands (at most kMaxBandsPerZone below, beside and above
// the opaque rectangle, each at least kMinBandRows rows high, as many as cost the least with
// each draw counted as kDrawPixels pixels), and each band's rectangle is as wide as the outline
// is anywhere within it. Beside the opaque rectangle a band gives its left and right parts; the
// opaque rectangle itself is left to the caller (drawn without blending).
//
//   OutlineRects rects;
//   outlineBands(points, count, seen, opaque, 0.05f, rects);
//   for (size_t i = 0; i < rects.count; ++i) drawScissored(rects.rects[i]);
//
// Units: target pixels, origin bottom-left; a pixel is covered when its centre lies inside.
#pragma once

#include <array>
#include <cstddef>

#include "core/Math.h"
#include "render/Letterbox.h"

namespace sp {

struct OutlineRects {
    static constexpr int kMaxBandsPerZone = 8, kMinBandRows = 16;
    // What one more scissored draw of a quad costs, in pixels shaded for the same time (a
    // software rasteriser's set-up and binning of its two triangles).
    static constexpr long kDrawPixels = 1000;
    std::array<PixelRect, 3 * kMaxBandsPerZone * 2> rects{};
    size_t count = 0;
};

// Every pixel inside `bounds`, outside `opaque` (may be empty) and with its centre within
// `margin` pixels of the outline lands in exactly one of the rectangles; they share no pixel.
void outlineBands(const Vec2* outline, size_t points, const PixelRect& bounds, const PixelRect& opaque, float margin,
                  OutlineRects& out);

}  // namespace sp
