// A text item's box is measured before its frame is drawn. Without an atlas of the item's own
// size it is estimated from another size's atlas: the estimate must hold every glyph the item's
// own size lays out, or a partly redrawn screen would keep stale pixels of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "render/DrawList.h"
#include "render/Font.h"

namespace sp::test {
namespace {

// An atlas source bakes real glyphs on demand and can be limited to a single pixel size. The main
// test measures each text twice with DrawListBuilder: first with the item's own size on offer,
// then with only another size, so that atlasFor gives null and nearestAtlas supplies the
// substitute. The second box must contain the first. The last test offers no atlas, which leaves a
// non-empty text without a box.
class BakedSizes final : public GlyphAtlasSource {
public:
    explicit BakedSizes(Font& font) : font_(font) {}
    // Zero lifts the limit, and any size asked for is then baked.
    void onlyBaked(int pixelSize) { only_ = pixelSize; }
    const GlyphAtlas* atlasFor(int pixelSize, bool latin1, TextureId& texture) override {
        texture = 1;
        if (only_ && pixelSize != only_) return nullptr;
        return &atlas(pixelSize, latin1);
    }
    // The wanted size is ignored, since only one can be on offer. Without a limit atlasFor refuses
    // nothing, so null here is enough.
    const GlyphAtlas* nearestAtlas(int, bool latin1) override { return only_ ? &atlas(only_, latin1) : nullptr; }

private:
    const GlyphAtlas& atlas(int pixelSize, bool latin1) {
        // The key keeps the two character sets of a size apart: 24 gives 48 without latin1 and 49
        // with it. Map entries do not move when others are added, so atlas pointers already handed
        // out stay valid.
        GlyphAtlas& a = baked_[pixelSize * 2 + latin1];
        if (a.pixelSize == 0) {
            EXPECT_TRUE(font_.bake(pixelSize, a, latin1));
        }
        return a;
    }
    Font& font_;
    int only_ = 0;
    std::map<int, GlyphAtlas> baked_;
};

// Edges that coincide count as held, and there is no tolerance.
bool holds(const RectF& outer, const RectF& inner) {
    return outer.xMin() <= inner.xMin() && outer.yMin() <= inner.yMin() && outer.xMax() >= inner.xMax() &&
           outer.yMax() >= inner.yMax();
}

TEST(TextBoxTest, AnEstimateFromAnotherSizeHoldsTheTextAtItsOwnSize) {
    const char* fonts[] = {"/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
    for (const char* path : fonts) {
        // A font that is not installed is skipped, not failed.
        if (!std::filesystem::exists(path)) continue;
        std::string error;
        std::unique_ptr<Font> font = Font::open(path, &error);
        ASSERT_TRUE(font) << error;
        BakedSizes glyphs(*font);
        DrawListBuilder list;
        for (const char* text : {"Well done, kitty!", "WWWWWW", "il1.,'", "Très bien\nchaton", "A"}) {
            for (int size : {6, 11, 17, 24, 33, 48, 71, 104, 150}) {
                // At 1 pixel a unit, fontSize is the item's pixel size.
                DrawItem item = DrawItem::textLine(text, static_cast<float>(size), Affine2{});
                RectF exact, estimate;
                // The inner loop leaves the source limited to its last size, so the limit must be
                // lifted before the exact box is measured.
                glyphs.onlyBaked(0);
                ASSERT_TRUE(list.textBox(item, 1, glyphs, exact));
                for (float other : {0.6f, 0.8f, 0.95f, 1.05f, 1.25f, 1.6f}) {
                    // Rounds to the nearest pixel, but not below the smallest text size: 24 at 0.6
                    // is 14.4, so 14.
                    int otherSize = std::max(DrawListBuilder::kMinTextPixels, int(float(size) * other + 0.5f));
                    // Small sizes can round back to themselves, as 6 at 1.05 does; that would
                    // compare the exact box with itself.
                    if (otherSize == size) continue;
                    glyphs.onlyBaked(otherSize);
                    ASSERT_TRUE(list.textBox(item, 1, glyphs, estimate));
                    EXPECT_TRUE(holds(estimate, exact))
                        << path << " \"" << text << "\" at " << size << " px from " << otherSize << " px";
                }
            }
        }
    }
}

TEST(TextBoxTest, WithNoAtlasAtAllThereIsNoBox) {
    class NoAtlases final : public GlyphAtlasSource {
        const GlyphAtlas* atlasFor(int, bool, TextureId&) override { return nullptr; }
    } none;
    DrawListBuilder list;
    RectF box;
    EXPECT_FALSE(list.textBox(DrawItem::textLine("Hi", 20, Affine2{}), 1, none, box));
    EXPECT_TRUE(list.textBox(DrawItem::textLine("", 20, Affine2{}), 1, none, box)) << "an empty text draws nothing";
}

}  // namespace
}  // namespace sp::test
