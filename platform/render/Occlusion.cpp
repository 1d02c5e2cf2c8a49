#include "render/Occlusion.h"

#include <algorithm>
#include <cmath>

namespace sp {
namespace {

struct Box {
    float x0, y0, x1, y1;
    bool inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
    bool empty() const { return !(x1 > x0 && y1 > y0); }
};

Box worldBox(const Affine2& m, RectF r) {
    const float xs[4] = {r.xMin(), r.xMax(), r.xMax(), r.xMin()}, ys[4] = {r.yMin(), r.yMin(), r.yMax(), r.yMax()};
    Box b{1e30f, 1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 4; ++i) {
        Vec3 p = m.apply({xs[i], ys[i], 0});
        b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    }
    return b;
}

// Where the item paints opaque pixels, in world units; empty when it may let anything through.
Box opaqueBox(const DrawItem& item, const OpaqueAreaSource& areas) {
    const Box none{0, 0, 0, 0};
    const Affine2& m = item.transform;
    if (item.kind != DrawItem::Kind::Sprite || item.material != 0 || item.color.a < 1 || m.b != 0 || m.c != 0)
        return none;
    RectF area = areas.opaqueArea(item.texture);
    const RectF& uv = item.uv;
    if (!(area.width > 0 && area.height > 0) || uv.width == 0 || uv.height == 0) return none;
    // The opaque area as a part of the sprite's own texture rectangle (which may be mirrored).
    float u0 = std::min(uv.xMin(), uv.xMax()), u1 = std::max(uv.xMin(), uv.xMax());
    float v0 = std::min(uv.yMin(), uv.yMax()), v1 = std::max(uv.yMin(), uv.yMax());
    float a0 = std::max(u0, area.xMin()), a1 = std::min(u1, area.xMax());
    float b0 = std::max(v0, area.yMin()), b1 = std::min(v1, area.yMax());
    if (!(a1 > a0 && b1 > b0)) return none;
    const RectF& r = item.localRect;
    auto localX = [&](float u) { return r.x + (u - uv.x) / uv.width * r.width; };
    auto localY = [&](float v) { return r.y + (v - uv.y) / uv.height * r.height; };
    float x0 = localX(a0), x1 = localX(a1), y0 = localY(b0), y1 = localY(b1);
    return worldBox(m, {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)});
}

Box inset(Box b, float by) { return {b.x0 + by, b.y0 + by, b.x1 - by, b.y1 - by}; }

}  // namespace

bool findCovered(const std::vector<DrawItem>& items, const std::vector<uint32_t>& sorted,
                 const OpaqueAreaSource& areas, RectF view, float pixelsPerUnit, std::vector<uint8_t>& covered) {
    covered.assign(sorted.size(), 0);
    if (!(pixelsPerUnit > 0)) return false;
    // Pixel centres lie half a pixel inside the view; an opaque box is trusted only a hair inside
    // its edge, where rounding could leave a pixel to what is under it.
    const float halfPixel = 0.5f / pixelsPerUnit, hair = 0.01f / pixelsPerUnit;
    const Box seen = inset({view.xMin(), view.yMin(), view.xMax(), view.yMax()}, halfPixel);
    auto visiblePart = [&](const DrawItem& item) {
        Box b = worldBox(item.transform, item.localRect);
        return Box{std::max(b.x0, seen.x0), std::max(b.y0, seen.y0), std::min(b.x1, seen.x1), std::min(b.y1, seen.y1)};
    };
    for (size_t j = 0; j < sorted.size(); ++j) {  // wholly off the view: nothing of it is drawn
        const DrawItem& item = items[sorted[j]];
        Box visible = visiblePart(item);
        if (item.kind == DrawItem::Kind::Sprite && (visible.x1 < visible.x0 || visible.y1 < visible.y0)) covered[j] = 1;
    }
    bool clearCovered = false;
    for (size_t i = sorted.size(); i-- > 0;) {
        Box opaque = opaqueBox(items[sorted[i]], areas);
        if (opaque.empty()) continue;
        opaque = inset(opaque, hair);
        if (seen.inside(opaque)) clearCovered = true;
        for (size_t j = 0; j < i; ++j) {
            const DrawItem& under = items[sorted[j]];
            if (!covered[j] && under.kind == DrawItem::Kind::Sprite && visiblePart(under).inside(opaque)) covered[j] = 1;
        }
    }
    return clearCovered;
}

}  // namespace sp
