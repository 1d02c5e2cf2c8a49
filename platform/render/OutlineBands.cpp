#include "render/OutlineBands.h"

#include <algorithm>
#include <cmath>

namespace sp {
namespace {

// The outline's x extent between the lines y = lo and y = hi: at its corners between them and
// where its edges cross them. False when it does not reach that far.
bool extentBetween(const Vec2* outline, size_t points, float lo, float hi, float& x0, float& x1) {
    x0 = 1e30f, x1 = -1e30f;
    for (size_t i = 0; i < points; ++i) {
        Vec2 p = outline[i], q = outline[(i + 1) % points];
        if (p.y >= lo && p.y <= hi) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        for (float y : {lo, hi}) {
            if ((p.y - y) * (q.y - y) > 0 || p.y == q.y) continue;
            float x = p.x + (y - p.y) / (q.y - p.y) * (q.x - p.x);
            x0 = std::min(x0, x), x1 = std::max(x1, x);
        }
    }
    return x0 <= x1;
}

void add(OutlineRects& out, int x0, int x1, int y0, int y1) {
    if (x1 < x0 || y1 < y0 || out.count == out.rects.size()) return;
    out.rects[out.count++] = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// One band's rectangles (one, or two beside a gap); their area in pixels.
long bandRects(const Vec2* outline, size_t points, const PixelRect& bounds, int y0, int y1, int gapFrom, int gapTo,
               float margin, OutlineRects* out) {
    float left = 0, right = 0;
    if (!extentBetween(outline, points, static_cast<float>(y0) + 0.5f - margin, static_cast<float>(y1) + 0.5f + margin,
                       left, right))
        return 0;
    int x0 = std::max(bounds.x, static_cast<int>(std::ceil(left - margin - 0.5f)));
    int x1 = std::min(bounds.x + bounds.width - 1, static_cast<int>(std::floor(right + margin - 0.5f)));
    const int pieces[2][2] = {{x0, gapFrom > gapTo ? x1 : std::min(x1, gapFrom - 1)},
                              {gapFrom > gapTo ? x1 + 1 : std::max(x0, gapTo + 1), x1}};
    long area = 0;
    for (const auto& piece : pieces) {
        if (piece[1] < piece[0]) continue;
        area += static_cast<long>(piece[1] - piece[0] + 1) * (y1 - y0 + 1);
        if (out) add(*out, piece[0], piece[1], y0, y1);
    }
    return area;
}

// Rows [first, last] in equal bands, each as wide as the outline reaches within it; beside the
// opaque rectangle's columns [gapFrom, gapTo] (when gapFrom <= gapTo) only its two sides. As
// many bands as give the fewest pixels, each draw counted as kDrawPixels more.
void bands(const Vec2* outline, size_t points, const PixelRect& bounds, int first, int last, int gapFrom, int gapTo,
           float margin, OutlineRects& out) {
    if (last < first) return;
    const int rows = last - first + 1;
    const int most = std::clamp(rows / OutlineRects::kMinBandRows, 1, OutlineRects::kMaxBandsPerZone);
    const long draws = gapFrom > gapTo ? 1 : 2;
    auto split = [&](int count, OutlineRects* into) {
        long cost = 0;
        for (int b = 0; b < count; ++b)
            cost += bandRects(outline, points, bounds, first + rows * b / count, first + rows * (b + 1) / count - 1,
                              gapFrom, gapTo, margin, into) +
                    draws * OutlineRects::kDrawPixels;
        return cost;
    };
    int best = 1;
    long bestCost = split(1, nullptr);
    for (int count = 2; count <= most; ++count) {
        long cost = split(count, nullptr);
        if (cost < bestCost) best = count, bestCost = cost;
    }
    split(best, &out);
}

}  // namespace

void outlineBands(const Vec2* outline, size_t points, const PixelRect& bounds, const PixelRect& opaque, float margin,
                  OutlineRects& out) {
    out.count = 0;
    if (points < 3 || bounds.width <= 0 || bounds.height <= 0) return;
    float low = outline[0].y, high = outline[0].y;
    for (size_t i = 1; i < points; ++i) low = std::min(low, outline[i].y), high = std::max(high, outline[i].y);
    int first = std::max(bounds.y, static_cast<int>(std::ceil(low - margin - 0.5f)));
    int last = std::min(bounds.y + bounds.height - 1, static_cast<int>(std::floor(high + margin - 0.5f)));
    if (last < first) return;
    if (opaque.width <= 0 || opaque.height <= 0) {
        bands(outline, points, bounds, first, last, 1, 0, margin, out);
        return;
    }
    const int opaqueTop = opaque.y + opaque.height - 1, opaqueRight = opaque.x + opaque.width - 1;
    bands(outline, points, bounds, first, std::min(last, opaque.y - 1), 1, 0, margin, out);
    bands(outline, points, bounds, std::max(first, opaque.y), std::min(last, opaqueTop), opaque.x, opaqueRight, margin,
          out);
    bands(outline, points, bounds, std::max(first, opaqueTop + 1), last, 1, 0, margin, out);
}

}  // namespace sp
