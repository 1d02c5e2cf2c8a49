/*
 * Turns the difference between two frames' item lists into a few separate screen rectangles.
 * drawingOrderOf() and boxOfQuad() prepare the order and boxes that compare() reads; compare()
 * sends the box of each unmatched item to add(), which clips it and merges until no two rectangles
 * are near and at most kMaxRects remain. reset() comes first, since it sets the screen that add()
 * clips to. Once addWhole() has been called, later boxes are ignored until the next reset().
 */
#include "render/ScreenDamage.h"

#include <algorithm>
#include <cmath>

#include "render/StaticLayer.h"

namespace sp {

namespace {

// Rectangles that do not meet give a size of 0, not a negative one: x 120 to 140 against bounds 0
// to 100 gives x0 = 120, x1 = 100, width 0. add() relies on this to drop boxes off the screen.
PixelRect clipTo(const PixelRect& r, const PixelRect& bounds) {
    int x0 = std::max(r.x, bounds.x), y0 = std::max(r.y, bounds.y);
    int x1 = std::min(r.x + r.width, bounds.x + bounds.width), y1 = std::min(r.y + r.height, bounds.y + bounds.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Both must be non-empty: an empty one would still stretch the result to its corner. add() drops
// empty boxes before they get here.
PixelRect unite(const PixelRect& a, const PixelRect& b) {
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

long long areaOf(const PixelRect& r) { return static_cast<long long>(r.width) * r.height; }

// The gap must be small enough on both axes at once. With gap 8, a box ending at x 10 is near one
// starting at 18, but not one starting at 19.
bool near(const PixelRect& a, const PixelRect& b, int gap) {
    return a.x <= b.x + b.width + gap && b.x <= a.x + a.width + gap && a.y <= b.y + b.height + gap &&
           b.y <= a.y + a.height + gap;
}

}  // namespace

void ScreenDamage::reset(const PixelRect& screen) {
    screen_ = screen;
    whole_ = false;
    rects_.clear();
    // One more than the limit, because add() pushes the new box before merging back down to
    // kMaxRects.
    rects_.reserve(kMaxRects + 1);
}

void ScreenDamage::add(PixelRect box) {
    if (whole_) return;
    box = clipTo(box, screen_);
    if (box.width <= 0 || box.height <= 0) return;
    rects_.push_back(box);
    mergeOverlaps();
    while (rects_.size() > kMaxRects) mergeCheapestPair();
}

// Until no two rectangles are near: each merge may bring the union near another.
void ScreenDamage::mergeOverlaps() {
    // Every merge removes one rectangle, so this ends. After an erase both inner loops stop and
    // the search starts over, since the grown rectangle may now be near one already passed.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects_.size() && !merged; ++i) {
            for (size_t j = i + 1; j < rects_.size() && !merged; ++j) {
                if (!near(rects_[i], rects_[j], kMergeGap)) continue;
                rects_[i] = clipTo(unite(rects_[i], rects_[j]), screen_);
                rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
            }
        }
    }
}

// Growth is the number of pixels the union covers that neither rectangle did: 10x10 boxes at x 0
// and x 30 in one row unite to 40x10, growth 400 - 200 = 200. The rectangles are disjoint here, so
// growth is never negative and -1 can mean no pair seen yet. Needs at least two rectangles.
void ScreenDamage::mergeCheapestPair() {
    size_t bestI = 0, bestJ = 1;
    long long bestGrowth = -1;
    for (size_t i = 0; i < rects_.size(); ++i) {
        for (size_t j = i + 1; j < rects_.size(); ++j) {
            long long growth = areaOf(unite(rects_[i], rects_[j])) - areaOf(rects_[i]) - areaOf(rects_[j]);
            if (bestGrowth < 0 || growth < bestGrowth) bestGrowth = growth, bestI = i, bestJ = j;
        }
    }
    rects_[bestI] = clipTo(unite(rects_[bestI], rects_[bestJ]), screen_);
    // bestJ is above bestI, so erasing it leaves the union at bestI in place.
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bestJ));
    mergeOverlaps();
}

// Walks this frame's items in drawing order, matching each to the next equal item of the last
// frame not yet passed: the matched items keep their order, so outside the boxes of the rest
// (this frame's unmatched items, the last frame's skipped ones) the same items cover each pixel.
void ScreenDamage::compare(const DamageFrame& was, const DamageFrame& now) {
    const std::vector<uint32_t>& wasOrder = *was.order;
    // Stamps are looked up by item index here, not by sorted position as StaticLayer takes them.
    // They are compared first, being cheaper than the fields.
    auto same = [&](uint32_t w, uint32_t n) {
        return (*was.stamps)[w] == (*now.stamps)[n] && sameDrawing((*was.items)[w], (*now.items)[n]);
    };
    // Last frame A B C D, now A C D: A matches at 0, C is found at 2 so B's box is added, D
    // matches at 3. `next` only moves forward, which is what keeps the matched items in the same
    // order.
    size_t next = 0;
    for (uint32_t n : *now.order) {
        if (whole_) return;
        size_t end = std::min(wasOrder.size(), next + kLookAhead), found = end;
        for (size_t k = next; k < end && found == end; ++k)
            if (same(wasOrder[k], n)) found = k;
        // `next` stays put, so the following items can still match from the same place. A moved
        // item adds its new box here, and its old box when its old entry is skipped or left over.
        if (found == end) {
            add((*now.boxes)[n]);
            continue;
        }
        for (size_t k = next; k < found; ++k) add((*was.boxes)[wasOrder[k]]);
        next = found + 1;
    }
    // What is left of the last frame has no match in this one, so its old pixels must be redrawn.
    for (size_t k = next; k < wasOrder.size(); ++k) add((*was.boxes)[wasOrder[k]]);
}

long long ScreenDamage::area() const {
    if (whole_) return areaOf(screen_);
    long long sum = 0;
    // No pixel is counted twice, because the rectangles do not overlap.
    for (const PixelRect& r : rects_) sum += areaOf(r);
    return sum;
}

void drawingOrderOf(const std::vector<DrawItem>& items, std::vector<uint32_t>& order, std::vector<uint64_t>& keys) {
    keys.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        // The offset turns signed order into unsigned order: -1 becomes 0x7fffffff and 0 becomes
        // 0x80000000, so negative orders sort first. The index in the low half makes every key
        // different, so equal orders keep list order although std::sort is not stable.
        auto rank = static_cast<uint64_t>(static_cast<int64_t>(items[i].sortingOrder) + 0x80000000LL);
        keys[i] = rank << 32 | static_cast<uint32_t>(i);
    }
    std::sort(keys.begin(), keys.end());
    order.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) order[i] = static_cast<uint32_t>(keys[i] & 0xffffffffu);
}

PixelRect boxOfQuad(const Vec2 (&corners)[4], const CameraView& camera, const PixelRect& viewport, int margin) {
    const float w = static_cast<float>(viewport.width), h = static_cast<float>(viewport.height);
    const float aspect = h > 0 ? w / h : 1;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vec2& c : corners) {
        Vec2 at = camera.worldToViewport(c, aspect);
        float x = static_cast<float>(viewport.x) + at.x * w, y = static_cast<float>(viewport.y) + at.y * h;
        // One bad corner makes the whole box unknown, and turning a NaN into an int is undefined.
        if (!std::isfinite(x) || !std::isfinite(y)) return viewport;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    // Kept near the viewport before turning into ints: a far-off item must not overflow them.
    auto clampX = [&](float x) {
        // The limits lie margin + 1 outside, so that an item beyond the edge stays outside once
        // the margin is added. With viewport x 0 and margin 2, a box far to the left is clamped to
        // -3 and its right side becomes -1, still off the viewport.
        return std::clamp(x, static_cast<float>(viewport.x - margin - 1),
                          static_cast<float>(viewport.x) + w + static_cast<float>(margin + 1));
    };
    auto clampY = [&](float y) {
        return std::clamp(y, static_cast<float>(viewport.y - margin - 1),
                          static_cast<float>(viewport.y) + h + static_cast<float>(margin + 1));
    };
    // Rounded outwards, so partly covered pixels count: x 10.4 to 20.2 with margin 1 gives 9 to
    // 22.
    int left = static_cast<int>(std::floor(clampX(x0))) - margin,
        bottom = static_cast<int>(std::floor(clampY(y0))) - margin;
    int right = static_cast<int>(std::ceil(clampX(x1))) + margin,
        top = static_cast<int>(std::ceil(clampY(y1))) + margin;
    return {left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
}

}  // namespace sp
