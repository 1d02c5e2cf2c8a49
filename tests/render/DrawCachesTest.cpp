// What lets the renderer draw less for the same pixels: a picture's opaque area, the items it
// hides, and when a camera's leading run of items may come from a cached layer.
#include <gtest/gtest.h>

#include <cmath>

#include "render/DrawList.h"
#include "render/Occlusion.h"
#include "render/OpaqueArea.h"
#include "render/StaticLayer.h"

namespace sp {
namespace {

PngImage picture(int w, int h, int x0, int y0, int x1, int y1) {  // opaque in [x0, x1) x [y0, y1)
    PngImage image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) image.rgba[static_cast<size_t>(y * w + x) * 4 + 3] = 255;
    return image;
}

TEST(OpaqueArea, LargestOpaqueBoxKeepsOneTexelFromInnerEdges) {
    struct Case {
        const char* name;
        PngImage image;
        PixelBox box;
    } cases[] = {
        {"all opaque: the whole picture", picture(8, 6, 0, 0, 8, 6), {0, 0, 8, 6}},
        {"an inner block, less a texel each side", picture(10, 10, 2, 3, 8, 9), {3, 4, 4, 4}},
        {"touching the left and top edges", picture(10, 10, 0, 0, 5, 5), {0, 0, 4, 4}},
        {"nothing opaque", picture(4, 4, 0, 0, 0, 0), {0, 0, 0, 0}},
        {"too thin to keep anything", picture(10, 10, 4, 0, 6, 10), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PixelBox b = largestOpaqueBox(c.image);
        EXPECT_EQ(b.x, c.box.x) << c.name;
        EXPECT_EQ(b.y, c.box.y) << c.name;
        EXPECT_EQ(b.width, c.box.width) << c.name;
        EXPECT_EQ(b.height, c.box.height) << c.name;
    }
    // The largest of two blocks wins, not the first.
    PngImage two = picture(20, 10, 0, 0, 3, 3);
    for (int y = 2; y < 10; ++y)
        for (int x = 8; x < 20; ++x) two.rgba[static_cast<size_t>(y * 20 + x) * 4 + 3] = 255;
    PixelBox b = largestOpaqueBox(two);
    EXPECT_EQ(b.x, 9);
    EXPECT_EQ(b.width, 11);
}

TEST(OpaqueArea, VisibleBoxHoldsEveryVisibleTexelAndOneMoreEachSide) {
    auto alphaAt = [](int w, int h, std::vector<std::pair<int, int>> visible) {
        PngImage image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)};
        for (auto [x, y] : visible) image.rgba[static_cast<size_t>(y * w + x) * 4 + 3] = 1;
        return image;
    };
    struct Case {
        const char* name;
        PngImage image;
        PixelBox box;
    } cases[] = {
        {"one texel inside", alphaAt(10, 8, {{4, 3}}), {3, 2, 3, 3}},
        {"texels far apart", alphaAt(10, 8, {{2, 6}, {7, 1}}), {1, 0, 8, 8}},
        {"at the edges: clamped", alphaAt(6, 4, {{0, 0}, {5, 3}}), {0, 0, 6, 4}},
        {"the leftmost in a later row", alphaAt(10, 8, {{6, 2}, {5, 3}, {1, 5}}), {0, 1, 8, 6}},
        {"nothing visible", alphaAt(5, 5, {}), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PixelBox b = visibleBox(c.image.rgba.data(), c.image.width, c.image.height);
        EXPECT_EQ(b.x, c.box.x) << c.name;
        EXPECT_EQ(b.y, c.box.y) << c.name;
        EXPECT_EQ(b.width, c.box.width) << c.name;
        EXPECT_EQ(b.height, c.box.height) << c.name;
    }
}

// Texture 1 is opaque everywhere, texture 2 nowhere, texture 3 in its middle half.
struct Areas : OpaqueAreaSource {
    RectF opaqueArea(TextureId t) const override {
        if (t == 1) return {0, 0, 1, 1};
        if (t == 3) return {0.25f, 0.25f, 0.5f, 0.5f};
        return {};
    }
};

DrawItem at(TextureId texture, float x, float y, float size, int order) {
    return DrawItem::sprite(texture, {-size / 2, -size / 2, size, size}, Affine2::trs({x, y, 0}, 0, {1, 1, 1}), {},
                            order);
}

TEST(Occlusion, OnlyWhatAnOpaquePartDrawnLaterHidesIsLeftOut) {
    const RectF view{-5, -5, 10, 10};
    struct Case {
        const char* name;
        DrawItem top;
        bool underCovered, clearCovered;
    } cases[] = {
        {"an opaque picture over the whole view", at(1, 0, 0, 10, 5), true, true},
        {"its opaque middle over the small one", at(3, 0, 0, 8, 5), true, false},
        {"its opaque middle too small", at(3, 0, 0, 3, 5), false, false},
        {"a picture with no opaque part", at(2, 0, 0, 10, 5), false, false},
        {"half transparent tint", [] { DrawItem d = at(1, 0, 0, 10, 5); d.color.a = 0.5f; return d; }(), false, false},
        {"rotated", [] { DrawItem d = at(1, 0, 0, 10, 5); d.transform = Affine2::trs({}, 10, {1, 1, 1}); return d; }(),
         false, false},
        {"another material", [] { DrawItem d = at(1, 0, 0, 10, 5); d.material = 7; return d; }(), false, false},
        {"drawn before it", at(1, 0, 0, 10, -5), false, true},
    };
    for (const Case& c : cases) {
        std::vector<DrawItem> items{at(2, 0, 0, 2, 0), c.top};
        std::vector<uint32_t> sorted = items[1].sortingOrder < 0 ? std::vector<uint32_t>{1, 0} : std::vector<uint32_t>{0, 1};
        std::vector<uint8_t> covered;
        bool clear = findCovered(items, sorted, Areas{}, view, 50, covered);
        size_t under = items[1].sortingOrder < 0 ? 1 : 0;
        EXPECT_EQ(covered[under] != 0, c.underCovered) << c.name;
        EXPECT_EQ(clear, c.clearCovered) << c.name;
        EXPECT_EQ(covered[1 - under], 0) << c.name << ": the top one is drawn";
    }
    // Off the view entirely: nothing of it would be drawn.
    std::vector<DrawItem> off{at(2, 20, 0, 2, 0)};
    std::vector<uint8_t> covered;
    findCovered(off, {0}, Areas{}, view, 50, covered);
    EXPECT_EQ(covered[0], 1);
}

// Pictures piled on one another, as the home screen's bubbles are at a hundred times their
// number: every one opaque in its middle (texture 3) or along a thin strip (texture 6, under 4 px
// high), each a candidate cover for all those under it. The work per picture stays the same at
// ten times as many, and whatever is left out lies inside the opaque part of one drawn later.
struct PiledAreas : Areas {
    RectF opaqueArea(TextureId t) const override { return t == 6 ? RectF{0, 0.48f, 1, 0.04f} : Areas::opaqueArea(t); }
};

std::vector<DrawItem> pile(size_t n) {
    std::vector<DrawItem> items;
    uint32_t seed = 7;
    auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8 & 0xFFFF; };
    for (size_t i = 0; i < n; ++i) {
        float x = static_cast<float>(next()) / 65536.0f * 4 - 2, y = static_cast<float>(next()) / 65536.0f * 4 - 2;
        items.push_back(at(i % 2 ? 3 : 6, x, y, 1 + static_cast<float>(next() % 3), static_cast<int>(i % 5)));
    }
    return items;
}

TEST(Occlusion, ThePassIsLinearInPiledPicturesAndLeavesOutOnlyWhatIsHidden) {
    const RectF view{-5, -5, 10, 10};
    const float pixelsPerUnit = 50;
    auto work = [&](size_t n, std::vector<DrawItem>& items, std::vector<uint32_t>& sorted,
                    std::vector<uint8_t>& covered) {
        items = pile(n);
        DrawListBuilder list;
        list.sort(items);
        sorted = list.sorted();
        OcclusionWork counts;
        findCovered(items, sorted, PiledAreas{}, view, pixelsPerUnit, covered, &counts);
        return static_cast<double>(counts.boxes + counts.filings + counts.candidates);
    };
    std::vector<DrawItem> items;
    std::vector<uint32_t> sorted;
    std::vector<uint8_t> covered;
    double small = work(400, items, sorted, covered);
    size_t hidden = 0;
    for (size_t j = 0; j < sorted.size(); ++j) {
        if (!covered[j]) continue;
        ++hidden;
        const DrawItem& under = items[sorted[j]];
        bool inside = false;
        for (size_t i = j + 1; i < sorted.size() && !inside; ++i) {
            const DrawItem& top = items[sorted[i]];
            if (top.texture != 3) continue;
            float half = top.localRect.width / 4, size = under.localRect.width / 2;
            inside = std::abs(under.transform.tx - top.transform.tx) + size <= half &&
                     std::abs(under.transform.ty - top.transform.ty) + size <= half;
        }
        EXPECT_TRUE(inside) << "sorted position " << j << " is left out but not hidden";
    }
    EXPECT_GT(hidden, 10u) << "the pile hides some of its pictures";
    double large = work(4000, items, sorted, covered);
    EXPECT_LT(large, small * 10 * 1.2) << "work at 400 pictures " << small << ", at 4000 " << large;
}

// Texture 4 shows only its middle half across, opaque in the middle quarter; texture 5 nothing.
struct CutAreas : OpaqueAreaSource {
    RectF opaqueArea(TextureId t) const override {
        if (t == 4) return {0.375f, 0.375f, 0.25f, 0.25f};
        return t == 1 ? RectF{0, 0, 1, 1} : RectF{};
    }
    RectF visibleArea(TextureId t) const override {
        if (t == 4) return {0.25f, 0, 0.5f, 1};
        return t == 5 ? RectF{} : RectF{0, 0, 1, 1};
    }
};

// Texture 6's hull is a diamond touching the middle of each side; texture 7's is known and empty.
struct HullAreas : CutAreas {
    std::vector<Vec2> diamond{{0.5f, 0}, {1, 0.5f}, {0.5f, 1}, {0, 0.5f}}, none;
    const std::vector<Vec2>* visibleHull(TextureId t) const override {
        return t == 6 ? &diamond : t == 7 ? &none : nullptr;
    }
};

// A sprite whose picture's hull is known is clipped to it: its outline is the hull's part inside
// the sprite's texture rectangle, placed as the quad places those texture coordinates.
TEST(DrawList, ClippedSpritesCarryTheOutlineOfTheirPicturesHull) {
    const float ppu = 100;
    HullAreas areas;
    DrawListBuilder list;
    list.setAreas(&areas);
    struct Case {
        const char* name;
        DrawItem item;
        std::vector<Vec2> outline;  // world units, in any order and turn
    } cases[] = {
        {"the whole picture: the diamond", at(6, 1, 0, 4, 0), {{1, -2}, {3, 0}, {1, 2}, {-1, 0}}},
        {"mirrored: the same diamond",
         [] {
             DrawItem d = at(6, 1, 0, 4, 0);
             d.uv = {1, 0, -1, 1};
             return d;
         }(),
         {{1, -2}, {3, 0}, {1, 2}, {-1, 0}}},
        {"the right half of the picture: the diamond's half, cut",
         [] {
             DrawItem d = at(6, 0, 0, 4, 0);
             d.uv = {0.5f, 0, 0.5f, 1};
             return d;
         }(),
         {{-2, -2}, {2, 0}, {-2, 2}}},
        {"rotated a quarter turn",
         [] {
             DrawItem d = at(6, 0, 0, 4, 0);
             d.transform = Affine2::trs({}, 90, {1, 1, 1});
             return d;
         }(),
         {{0, -2}, {2, 0}, {0, 2}, {-2, 0}}},
    };
    for (const Case& c : cases) {
        list.build({c.item}, ppu, nullptr);
        ASSERT_EQ(list.batches().size(), 1u) << c.name;
        const Batch& b = list.batches()[0];
        ASSERT_TRUE(b.clipped) << c.name;
        ASSERT_EQ(b.pointCount, c.outline.size()) << c.name;
        for (const Vec2& want : c.outline) {
            bool found = false;
            for (uint32_t i = 0; i < b.pointCount; ++i) {
                Vec2 p = list.outline()[b.firstPoint + i];
                found |= std::abs(p.x - want.x) < 1e-4f && std::abs(p.y - want.y) < 1e-4f;
            }
            EXPECT_TRUE(found) << c.name << ": no corner at " << want.x << "," << want.y;
        }
        EXPECT_EQ(list.vertices().size(), 4u) << c.name << ": the whole quad, never cut";
    }
    // Texture coordinates past the picture: clamping repeats its edge out there, beyond any hull.
    DrawItem past = at(6, 0, 0, 4, 0);
    past.uv = {0, -0.5f, 1, 2};
    list.build({past}, ppu, nullptr);
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].pointCount, 0u);
    // A known empty hull draws nothing; a small sprite is not clipped, and leaves no outline.
    list.build({at(7, 0, 0, 4, 0)}, ppu, nullptr);
    EXPECT_TRUE(list.batches().empty());
    list.build({at(6, 0, 0, 0.3f, 0)}, ppu, nullptr);
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_FALSE(list.batches()[0].clipped);
    EXPECT_TRUE(list.outline().empty());
}

TEST(DrawList, LargePlainSpritesAreClippedToTheirVisibleAndOpaqueParts) {
    const float ppu = 100;  // a 4 x 4 unit sprite is 160,000 pixels
    auto big = [](TextureId t) { return at(t, 0, 0, 4, 0); };
    struct Case {
        const char* name;
        DrawItem item;
        bool clipped;
        RectF visible, opaque;
        size_t batches;
    } cases[] = {
        {"opaque middle, see-through sides", big(4), true, {-1, -2, 2, 4}, {-0.5f, -0.5f, 1, 1}, 1},
        {"half-transparent tint: no opaque part", [&] { DrawItem d = big(4); d.color.a = 0.5f; return d; }(), true,
         {-1, -2, 2, 4}, {}, 1},
        {"rotated: its box, no opaque part",
         [&] { DrawItem d = big(4); d.transform = Affine2::trs({}, 90, {1, 1, 1}); return d; }(), true,
         {-2, -1, 4, 2}, {}, 1},
        {"mirrored texture rectangle", [&] { DrawItem d = big(4); d.uv = {1, 0, -1, 1}; return d; }(), true,
         {-1, -2, 2, 4}, {-0.5f, -0.5f, 1, 1}, 1},
        {"texture coordinates past an edge the visible part reaches: kept there",
         [&] { DrawItem d = big(4); d.uv = {0, -0.5f, 1, 2}; return d; }(), true, {-1, -2, 2, 4},
         {-0.5f, -0.25f, 1, 0.5f}, 1},
        {"another material", [&] { DrawItem d = big(4); d.material = 3; return d; }(), false, {}, {}, 1},
        {"too small to be worth it", at(4, 0, 0, 0.5f, 0), false, {}, {}, 1},
        {"an opaque picture: a plain batch", big(1), false, {}, {}, 1},
        {"nothing visible: not drawn", big(5), false, {}, {}, 0},
    };
    CutAreas areas;
    DrawListBuilder list;
    list.setAreas(&areas);
    auto near = [](RectF a, RectF b) {
        return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.width - b.width) < 1e-4f &&
               std::abs(a.height - b.height) < 1e-4f;
    };
    for (const Case& c : cases) {
        list.build({c.item}, ppu, nullptr);
        ASSERT_EQ(list.batches().size(), c.batches) << c.name;
        if (c.batches == 0) continue;
        const Batch& b = list.batches()[0];
        EXPECT_EQ(b.clipped, c.clipped) << c.name;
        EXPECT_EQ(list.vertices().size(), 4u) << c.name << ": the whole quad, never cut";
        if (!c.clipped) continue;
        EXPECT_TRUE(near(b.visible, c.visible)) << c.name;
        EXPECT_TRUE(near(b.opaque, c.opaque)) << c.name;
    }
    // A clipped sprite keeps a batch of its own between sprites that share its texture.
    list.build({at(4, 0, 0, 0.5f, 0), big(4), at(4, 0, 0, 0.5f, 0)}, ppu, nullptr);
    EXPECT_EQ(list.batches().size(), 3u);
    list.setAreas(nullptr);
    list.build({big(4)}, ppu, nullptr);
    EXPECT_FALSE(list.batches()[0].clipped) << "without areas";
    // A batch is white only while every sprite in it is.
    DrawItem tinted = at(2, 0, 0, 1, 0);
    tinted.color.g = 0.9f;
    list.build({at(2, 0, 0, 1, 0), at(2, 1, 0, 1, 0)}, ppu, nullptr);
    EXPECT_TRUE(list.batches()[0].whiteTint);
    list.build({at(2, 0, 0, 1, 0), tinted}, ppu, nullptr);
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_FALSE(list.batches()[0].whiteTint);
}

TEST(StaticLayer, CachesASettledRunAndDropsItWhenAnyOfItChanges) {
    LayerKey key;
    key.width = 100;
    key.height = 200;
    std::vector<DrawItem> items{at(1, 0, 0, 10, 0), at(2, 1, 1, 2, 1), at(2, 2, 2, 2, 2)};
    std::vector<uint32_t> sorted{0, 1, 2};
    std::vector<uint64_t> stamps{1, 2, 2};
    StaticLayer layer;
    struct Step {
        const char* name;
        std::function<void()> change;
        size_t items;
        bool redraw;
    } steps[] = {
        {"first frame: nothing settled", [] {}, 0, false},
        {"all settled: drawn once", [] {}, 3, true},
        {"still the same: copied", [] {}, 3, false},
        {"the last one moves: the run before it", [&] { items[2].transform.tx += 1; }, 2, true},
        {"it keeps moving: the shorter layer stays", [&] { items[2].transform.tx += 1; }, 2, false},
        {"it stops: the run grows again", [] {}, 3, true},
        {"a texture it reads is drawn into", [&] { stamps[1] = 9; }, 0, false},
        {"tinted", [&] { items[0].color.r = 0.5f; }, 0, false},
        {"hidden (gone from the list)", [&] { items.pop_back(); sorted.pop_back(); stamps.pop_back(); }, 2, true},
        {"the camera moved", [&] { key.camera.center.x = 1; }, 0, false},
        {"the target resized", [&] { key.width = 50; }, 0, false},
    };
    for (const Step& s : steps) {
        s.change();
        StaticLayer::Use use = layer.update(key, items, sorted, stamps);
        EXPECT_EQ(use.items, s.items) << s.name;
        EXPECT_EQ(use.redraw, s.redraw) << s.name;
    }
}

// A settled picture drawn above a moving one joins the cached run only where they share no
// pixel: a button beside a drifting bubble moves up, the hat the bubble passes over stays, and
// nothing passes a text line (its bounds are not known here).
TEST(StaticLayer, SettledPicturesMoveAheadOfMovingOnesTheyDoNotTouch) {
    LayerKey key;
    key.width = key.height = 100;
    DrawItem label = DrawItem::textLine("hi", 1, Affine2::trs({0, -4, 0}, 0, {1, 1, 1}), {}, TextAlign::Center, 5);
    std::vector<DrawItem> items{at(1, 0, 0, 10, 0),    // 0 background
                                at(2, 3, 0, 1, 1),     // 1 a bubble, moving
                                at(3, -3, 0, 2, 2),    // 2 a button, clear of the bubble
                                at(4, 3.2f, 0, 1, 2),  // 3 a hat, under the bubble
                                at(5, -3, 3, 1, 2),    // 4 clear of the bubble, after the hat
                                label,                 // 5 text, settled
                                at(6, -3, -3, 1, 6)};  // 6 clear of everything, after the text
    const std::vector<uint32_t> byOrder{0, 1, 2, 3, 4, 5, 6}, hoisted{0, 2, 4, 1, 3, 5, 6};
    std::vector<uint32_t> sorted = byOrder;
    std::vector<uint64_t> stamps(items.size(), 1);
    StaticLayer layer;
    layer.update(key, items, sorted, stamps);
    items[1].transform.tx += 0.1f;
    layer.hoistSettled(items, sorted, 0.05f);
    EXPECT_EQ(sorted, hoisted);
    EXPECT_EQ(layer.update(key, items, sorted, stamps).items, 0u) << "not in last frame's order";
    for (int frame = 0; frame < 2; ++frame) {
        items[1].transform.tx += 0.1f;
        sorted = byOrder;
        layer.hoistSettled(items, sorted, 0.05f);
        EXPECT_EQ(sorted, hoisted);
        EXPECT_EQ(layer.update(key, items, sorted, stamps).items, 3u) << "the background and the two clear ones";
    }
}

}  // namespace
}  // namespace sp
