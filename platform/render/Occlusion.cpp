#include "render/Occlusion.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sp {
namespace {

struct Box {
    float x0, y0, x1, y1;
    bool inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
    bool empty() const { return !(x1 > x0 && y1 > y0); }
    float area() const { return (x1 - x0) * (y1 - y0); }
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

// The opaque boxes of the items drawn later than the one asked about, filed by the cells of a
// grid over the view that they overlap. A box that hides an item holds the item's centre, so
// only the boxes of the cell under that centre need a look. Each cell keeps its kPerCell
// largest boxes: a box left out only leaves something drawn that would not be seen, and the
// work per item stays the same however many pictures pile up in one place.
class CoverGrid {
public:
    static constexpr int kCells = 16;
    static constexpr size_t kPerCell = 6;

    explicit CoverGrid(const Box& view) : view_(view) {
        cellWidth_ = std::max((view.x1 - view.x0) / kCells, 1e-6f);
        cellHeight_ = std::max((view.y1 - view.y0) / kCells, 1e-6f);
    }

    void add(const Box& box, OcclusionWork& work) {
        int cx0 = column(box.x0), cx1 = column(box.x1), cy0 = row(box.y0), cy1 = row(box.y1);
        for (int y = cy0; y <= cy1; ++y) {
            for (int x = cx0; x <= cx1; ++x) {
                Cell& cell = cells_[static_cast<size_t>(y * kCells + x)];
                ++work.filings;
                if (cell.count < kPerCell) {
                    cell.boxes[cell.count++] = box;
                    continue;
                }
                auto smallest = std::min_element(cell.boxes.begin(), cell.boxes.end(),
                                                 [](const Box& a, const Box& b) { return a.area() < b.area(); });
                if (smallest->area() < box.area()) *smallest = box;
            }
        }
    }

    bool hides(const Box& item, OcclusionWork& work) const {
        const Cell& cell =
            cells_[static_cast<size_t>(row((item.y0 + item.y1) / 2) * kCells + column((item.x0 + item.x1) / 2))];
        for (size_t i = 0; i < cell.count; ++i) {
            ++work.candidates;
            if (item.inside(cell.boxes[i])) return true;
        }
        return false;
    }

private:
    struct Cell {
        std::array<Box, kPerCell> boxes{};
        size_t count = 0;
    };
    int column(float x) const { return cellOf((x - view_.x0) / cellWidth_); }
    int row(float y) const { return cellOf((y - view_.y0) / cellHeight_); }
    static int cellOf(float at) {  // NaN and far outside land on the edge cells
        if (!(at > 0)) return 0;
        return at >= kCells ? kCells - 1 : static_cast<int>(at);
    }

    Box view_;
    float cellWidth_ = 1, cellHeight_ = 1;
    std::array<Cell, kCells * kCells> cells_{};
};

}  // namespace

bool findCovered(const std::vector<DrawItem>& items, const std::vector<uint32_t>& sorted, const OpaqueAreaSource& areas,
                 RectF view, float pixelsPerUnit, std::vector<uint8_t>& covered, OcclusionWork* counts) {
    covered.assign(sorted.size(), 0);
    OcclusionWork work;
    if (!(pixelsPerUnit > 0)) return false;
    // Pixel centres lie half a pixel inside the view; an opaque box is trusted only a hair inside
    // its edge, where rounding could leave a pixel to what is under it.
    const float halfPixel = 0.5f / pixelsPerUnit, hair = 0.01f / pixelsPerUnit;
    const float minCover = kMinCoverPixels / pixelsPerUnit;
    const Box seen = inset({view.xMin(), view.yMin(), view.xMax(), view.yMax()}, halfPixel);
    CoverGrid grid(seen);
    bool clearCovered = false;
    // From the last drawn to the first: each item is checked against the boxes of those drawn
    // after it, then its own opaque box joins them.
    for (size_t j = sorted.size(); j-- > 0;) {
        const DrawItem& item = items[sorted[j]];
        if (item.kind == DrawItem::Kind::Sprite) {
            Box b = worldBox(item.transform, item.localRect);
            ++work.boxes;
            Box visible{std::max(b.x0, seen.x0), std::max(b.y0, seen.y0), std::min(b.x1, seen.x1),
                        std::min(b.y1, seen.y1)};
            bool off = visible.x1 < visible.x0 || visible.y1 < visible.y0;  // nothing of it is drawn
            if (off || grid.hides(visible, work)) {
                covered[j] = 1;
                continue;  // a hidden picture's own opaque part hides only what it hides too
            }
        }
        Box opaque = opaqueBox(item, areas);
        if (opaque.empty() || opaque.x1 - opaque.x0 < minCover || opaque.y1 - opaque.y0 < minCover) continue;
        ++work.boxes;
        opaque = inset(opaque, hair);
        if (seen.inside(opaque)) clearCovered = true;
        grid.add(opaque, work);
    }
    if (counts) *counts = work;
    return clearCovered;
}

}  // namespace sp
