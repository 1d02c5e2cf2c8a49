// A headless screen keeps its pixels, so a frame that changed in places is drawn only there:
// the rectangles around what appeared, vanished, moved or changed, every item meeting them
// redrawn in order. The screen read back is byte for byte the frame drawn whole, over a run of
// changes; anything global draws the whole screen.
#include <functional>

#include "RenderFixture.h"
#include "render/ScreenDamage.h"

namespace sp::test {
namespace {

class PartialRedrawTest : public RenderTest {
protected:
    static constexpr int kScreenPixels = kSize * kSize;

    void SetUp() override {
        RenderTest::SetUp();
        std::vector<uint8_t> rgba(8 * 8 * 4);  // a gradient, so filtering shows at every edge
        for (int i = 0; i < 64; ++i) {
            uint8_t* p = &rgba[static_cast<size_t>(i) * 4];
            p[0] = static_cast<uint8_t>(i * 4), p[1] = static_cast<uint8_t>(255 - i * 3), p[2] = 90, p[3] = 200;
        }
        gradient = g().createTexture(8, 8, rgba.data());
        wall = solidTexture({0.9f, 0.8f, 0.6f, 1});
        items = {fullScreenSprite(wall), sprite({-3, -3}, 1), sprite({2, 1.5f}, 2)};
        overlayItems = {DrawItem::textLine("Hi", 1.5f, Affine2::trs({0, 3, 0}, 0, {1, 1, 1}), {0.2f, 0.1f, 0.5f, 1})};
    }

    DrawItem sprite(Vec2 at, int order) const {
        return DrawItem::sprite(gradient, {-0.7f, -0.7f, 1.4f, 1.4f}, Affine2::trs({at.x, at.y, 0}, 0, {1, 1, 1}), {},
                                order);
    }

    // One frame like the game's, presented. `extra` makes it unlike the last: drawn whole.
    void frame(bool extra = false) {
        drawGameFrame(items, clear, overlayItems, extra);
        display->present();
    }
    // The same frame drawn whole, then the frame drawn again as it was (so the next change is
    // compared with it).
    std::vector<uint8_t> drawnWhole() {
        frame(true);
        EXPECT_EQ(g().stats().damagedPixels, kScreenPixels);
        std::vector<uint8_t> whole = rgb;
        frame();
        return whole;
    }

    TextureId gradient = 0, wall = 0;
    Rgba clear{0, 0, 0, 1};
    std::vector<DrawItem> items, overlayItems;
};

TEST_F(PartialRedrawTest, AChangeInPlacesIsDrawnOnlyThereAndReadsBackAsTheWholeFrame) {
    struct Case {
        const char* name;
        std::function<void()> change;
        int atMost;  // damaged pixels
    };
    const Case cases[] = {
        {"a sprite moved",
         [&] {
             items[1].transform = Affine2::trs({-2.6f, -3.2f, 0}, 0, {1, 1, 1});
         },
         400},
        {"a sprite appeared",
         [&] {
             items.push_back(sprite({3, -3}, 1));
         },
         300},
        {"one vanished from the middle of the list", [&] { items.erase(items.begin() + 1); }, 300},
        {"moved under another one",
         [&] {
             items.back().transform = Affine2::trs({2.4f, 1.9f, 0}, 0, {1, 1, 1});
         },
         400},
        {"the order of overlapping ones", [&] { items[1].sortingOrder = 0; }, 400},
        {"a tint",
         [&] {
             items[1].color = {1, 0.5f, 0.5f, 0.7f};
         },
         300},
        {"the overlay's text", [&] { overlayItems[0].text = "Hello"; }, 1200},
        // No atlas of the new size is baked when the change is measured: its box is estimated
        // from the atlas it was drawn with, as while a label grows.
        {"the overlay's text at a size never drawn", [&] { overlayItems[0].fontSize = 1.7f; }, 2500},
        {"a picture's pixels", [&] { g().updateTexture(gradient, std::vector<uint8_t>(8 * 8 * 4, 255).data()); }, 1000},
    };
    frame();
    frame();
    for (const Case& c : cases) {
        std::vector<uint8_t> before = rgb;
        c.change();
        frame();
        const int damaged = g().stats().damagedPixels;
        EXPECT_GT(damaged, 0) << c.name;
        EXPECT_LE(damaged, c.atMost) << c.name << ": more was drawn than changed";
        EXPECT_TRUE(rgb != before) << c.name << ": the change shows";
        std::vector<uint8_t> partial = rgb;
        EXPECT_TRUE(partial == drawnWhole()) << c.name << ": the screen differs from the frame drawn whole";
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A label popping on grows through sizes never baked before: each frame's box is estimated from
// the last size's atlas, and must still hold every glyph pixel of the new size.
TEST_F(PartialRedrawTest, AGrowingLabelIsDrawnOnlyWhereItIsAtEverySize) {
    overlayItems[0].text = "Well done, kitty!";
    overlayItems[0].fontSize = 0.4f;
    frame();
    frame();
    for (int step = 1; step <= 16; ++step) {
        overlayItems[0].fontSize = 0.4f + 0.07f * static_cast<float>(step);
        frame();
        EXPECT_LT(g().stats().damagedPixels, kScreenPixels) << "step " << step;
        std::vector<uint8_t> partial = rgb;
        EXPECT_TRUE(partial == drawnWhole()) << "step " << step << ": the screen differs from the frame drawn whole";
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(PartialRedrawTest, AnythingGlobalDrawsTheWholeScreen) {
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    CameraView moved = screenCamera();
    const Case cases[] = {
        {"the clear colour",
         [&] {
             clear = {0, 0, 1, 1};
         }},
        {"a background across the screen",
         [&] {
             items[0].color = {0.5f, 1, 1, 1};
         }},
        {"a sprite over most of it",
         [&] {
             items.push_back(DrawItem::sprite(gradient, {-4, -4, 8, 8}, Affine2{}, {}, 5));
         }},
    };
    frame();
    for (const Case& c : cases) {
        c.change();
        frame();
        EXPECT_EQ(g().stats().damagedPixels, kScreenPixels) << c.name;
        std::vector<uint8_t> whole = rgb;
        EXPECT_TRUE(whole == drawnWhole()) << c.name;
    }
    frame();
    g().beginFrame();  // the camera itself moved
    moved.center = {0.5f, 0};
    g().renderCamera(moved, items);
    g().endFrame();
    display->present();
    EXPECT_EQ(g().stats().damagedPixels, kScreenPixels) << "a moved camera";
}

// The damage's own rules: boxes merge when near or overlapping, never more than kMaxRects, and
// the list walk finds only what changed though an item appeared or vanished before the rest.
TEST(ScreenDamageTest, RectanglesStayFewAndDisjoint) {
    ScreenDamage damage;
    damage.reset({0, 0, 1000, 1000});
    damage.add({10, 10, 10, 10});
    damage.add({25, 10, 10, 10});  // 5 pixels off: merged
    ASSERT_EQ(damage.rects().size(), 1u);
    EXPECT_EQ(damage.rects()[0].width, 25);
    for (int i = 0; i < 6; ++i) damage.add({100 + i * 150, 500, 20, 20});
    EXPECT_EQ(damage.rects().size(), ScreenDamage::kMaxRects);
    long long sum = 0;
    for (size_t i = 0; i < damage.rects().size(); ++i) {
        const PixelRect& a = damage.rects()[i];
        sum += static_cast<long long>(a.width) * a.height;
        for (size_t j = i + 1; j < damage.rects().size(); ++j) {
            const PixelRect& b = damage.rects()[j];
            bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
            EXPECT_FALSE(overlap) << i << " and " << j;
        }
    }
    EXPECT_EQ(damage.area(), sum);
    damage.add({-50, -50, 20, 20});  // off the screen
    EXPECT_EQ(damage.area(), sum);
}

TEST(ScreenDamageTest, OnlyTheItemsThatChangedAreDamaged) {
    const int n = 50;
    std::vector<DrawItem> was;
    std::vector<PixelRect> wasBoxes;
    for (int i = 0; i < n; ++i) {
        was.push_back(DrawItem::sprite(1, {0, 0, 1, 1}, Affine2::trs({static_cast<float>(i), 0, 0}, 0, {1, 1, 1})));
        wasBoxes.push_back({i * 20, 0, 10, 10});
    }
    struct Case {
        const char* name;
        std::function<void(std::vector<DrawItem>&, std::vector<PixelRect>&)> change;
        long long area;
    };
    const Case cases[] = {
        {"the same", [](auto&, auto&) {}, 0},
        {"one added first",
         [](auto& items, auto& boxes) {
             items.insert(items.begin(), DrawItem::sprite(2, {0, 0, 1, 1}, Affine2{}));
             boxes.insert(boxes.begin(), PixelRect{500, 500, 10, 10});
         },
         100},
        {"one gone", [](auto& items, auto& boxes) { items.erase(items.begin() + 7), boxes.erase(boxes.begin() + 7); },
         100},
        {"one moved",
         [](auto& items, auto& boxes) {
             items[20].transform.tx += 0.5f;
             boxes[20].x += 3;
         },
         130},
        {"one later in the drawing order", [](auto& items, auto&) { items[3].sortingOrder = 1; }, 100},
    };
    for (const Case& c : cases) {
        std::vector<DrawItem> now = was;
        std::vector<PixelRect> nowBoxes = wasBoxes;
        c.change(now, nowBoxes);
        std::vector<uint64_t> wasStamps(was.size(), 1), nowStamps(now.size(), 1), keys;
        std::vector<uint32_t> wasOrder, nowOrder;
        drawingOrderOf(was, wasOrder, keys);
        drawingOrderOf(now, nowOrder, keys);
        ScreenDamage damage;
        damage.reset({0, 0, 2000, 2000});
        damage.compare({&was, &wasStamps, &wasOrder, &wasBoxes}, {&now, &nowStamps, &nowOrder, &nowBoxes});
        EXPECT_FALSE(damage.whole()) << c.name;
        EXPECT_EQ(damage.area(), c.area) << c.name;
    }
}

}  // namespace
}  // namespace sp::test
