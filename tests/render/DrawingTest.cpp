// Sprites, sorting, batching, text and clears on the screen, checked by reading pixels back.
#include "RenderFixture.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "render/OpaqueArea.h"
#include "render/PictureHull.h"
#include "render/Png.h"

namespace sp::test {
namespace {

using DrawingTest = RenderTest;

TEST_F(DrawingTest, SpriteColourIsTextureTimesTintOverTheClearColour) {
    struct Case {
        Rgba texture, tint, clear;
        Rgb want;
    };
    const Case cases[] = {
        {{1, 1, 1, 1}, {1, 0, 0, 1}, {0, 0, 0, 1}, {255, 0, 0}},
        {{1, 1, 0, 1}, {0.5f, 1, 1, 1}, {0, 0, 0, 1}, {128, 255, 0}},
        {{1, 1, 1, 1}, {0, 0, 1, 0.5f}, {1, 0, 0, 1}, {128, 0, 128}},  // half-transparent over red
        {{1, 1, 1, 0.5f}, {0, 1, 0, 1}, {0, 0, 0, 1}, {0, 128, 0}},    // the texture's own alpha
    };
    for (const Case& c : cases) {
        drawFrame({fullScreenSprite(solidTexture(c.texture), c.tint)}, c.clear);
        EXPECT_TRUE(near(pixel(32, 32), c.want)) << "tint " << c.tint.r << "," << c.tint.g << "," << c.tint.b;
    }
}

TEST_F(DrawingTest, HigherSortingOrderIsDrawnOnTopAndEqualOrdersKeepListOrder) {
    TextureId red = solidTexture({1, 0, 0, 1}), green = solidTexture({0, 1, 0, 1});
    drawFrame({fullScreenSprite(red, {}, 5), fullScreenSprite(green, {}, -2)});
    EXPECT_TRUE(near(pixel(10, 10), {255, 0, 0}));
    drawFrame({fullScreenSprite(red, {}, 1), fullScreenSprite(green, {}, 1)});
    EXPECT_TRUE(near(pixel(10, 10), {0, 255, 0}));
}

TEST_F(DrawingTest, SpriteRectAndTransformPlaceTheQuadInTheWorld) {
    // A 2 x 2 unit quad moved to (2.5, 2.5): the top-right quarter's centre, 6.4 pixels a unit.
    TextureId white = solidTexture({1, 1, 1, 1});
    Affine2 moved = Affine2::trs({2.5f, 2.5f, 0}, 0, {1, 1, 1});
    drawFrame({DrawItem::sprite(white, {-1, -1, 2, 2}, moved)});
    EXPECT_TRUE(near(pixel(48, 16), {255, 255, 255}));  // top-right (rows run top down)
    EXPECT_TRUE(near(pixel(16, 48), {0, 0, 0}));
    EXPECT_TRUE(near(pixel(48, 48), {0, 0, 0}));
    EXPECT_EQ(countPixels({255, 255, 255}, 3, 0, 0, kSize, kSize), 12 * 12);  // x, y in 41.6..54.4
}

TEST_F(DrawingTest, ConsecutiveSpritesOfOneTextureAndMaterialShareADrawCall) {
    TextureId a = solidTexture({1, 0, 0, 1}), b = solidTexture({0, 0, 1, 1});
    MaterialId masked = g().loadMaterial("masked");
    const Rgba half{1, 1, 1, 0.5f};  // see-through, so that no sprite hides the ones under it
    struct Case {
        const char* name;
        std::vector<DrawItem> items;
        int drawCalls, quads;
    };
    std::vector<Case> cases;
    cases.push_back({"one texture", std::vector<DrawItem>(12, fullScreenSprite(a, half)), 1, 12});
    std::vector<DrawItem> alternating;
    for (int i = 0; i < 6; ++i) alternating.push_back(fullScreenSprite(i % 2 ? a : b, half));
    cases.push_back({"alternating textures", alternating, 6, 6});
    std::vector<DrawItem> sortedTogether;  // sorting brings same-texture sprites together
    for (int i = 0; i < 6; ++i) sortedTogether.push_back(fullScreenSprite(i % 2 ? a : b, half, i % 2));
    cases.push_back({"sorted together", sortedTogether, 2, 6});
    cases.push_back({"material splits", {fullScreenSprite(a, half), fullScreenSprite(a, half, 0, masked)}, 2, 2});
    for (const Case& c : cases) {
        drawFrame(c.items);
        EXPECT_EQ(g().stats().drawCalls, c.drawCalls) << c.name;
        EXPECT_EQ(g().stats().quads, c.quads) << c.name;
    }
}

// A frame that draws no camera (one the battery saver leaves undrawn, or headless between
// pictures) keeps the cached layer: the frame after it copies the layer instead of drawing it
// again. Frames in a row without it give its memory back.
TEST_F(DrawingTest, ACachedLayerOutlivesAFrameThatDrawsNoCamera) {
    TextureId a = solidTexture({1, 0, 0, 1}), b = solidTexture({0, 0, 1, 1}), c = solidTexture({0, 1, 0, 1});
    // Two settled pictures, and one over them whose tint changes every frame, so that each frame
    // differs from the last and is drawn.
    int frame = 0;
    auto items = [&] {
        float alpha = 0.2f + 0.01f * static_cast<float>(frame++ % 2);
        return std::vector<DrawItem>{fullScreenSprite(a, {1, 1, 1, 0.5f}), fullScreenSprite(b, {1, 1, 1, 0.5f}, 1),
                                     fullScreenSprite(c, {1, 1, 1, alpha}, 2)};
    };
    Rgb even{};  // the pixels of a frame with the first tint
    for (int i = 0; i < 4; ++i) {
        drawFrame(items());
        if (i == 2) even = pixel(kSize / 2, kSize / 2);
    }
    ASSERT_EQ(g().stats().layerItems, 2) << "the settled run is drawn from its layer";
    ASSERT_EQ(g().stats().layersDrawn, 0);
    auto expectPixels = [&](const char* when) {
        Rgb now = pixel(kSize / 2, kSize / 2);
        EXPECT_TRUE(now.r == even.r && now.g == even.g && now.b == even.b) << when;
    };
    auto undrawnFrame = [this] {
        g().beginFrame();
        g().endFrame();
    };
    undrawnFrame();
    drawFrame(items());
    EXPECT_EQ(g().stats().layersDrawn, 0) << "copied, not drawn again";
    EXPECT_EQ(g().stats().layerItems, 2);
    expectPixels("after a frame without a camera");
    for (int i = 0; i < 3; ++i) undrawnFrame();  // released, and made again when next drawn
    for (int i = 0; i < 4; ++i) drawFrame(items());
    expectPixels("after the layer was made again");
}

TEST_F(DrawingTest, TextAppearsInItsColourInsideItsBox) {
    struct Case {
        TextAlign align;
        int boxX0, boxX1;  // pixel columns where the text must be
    };
    // 2 world units tall text = 12.8 pixels; "HH" is about two ems wide at most.
    const Case cases[] = {{TextAlign::Left, 32, 64}, {TextAlign::Center, 16, 48}, {TextAlign::Right, 0, 32}};
    for (const Case& c : cases) {
        drawFrame({DrawItem::textLine("HH", 2, Affine2{}, {0, 1, 0, 1}, c.align)});
        int inside = countPixels({0, 255, 0}, 40, c.boxX0, 24, c.boxX1, 40);
        int everywhere = countPixels({0, 255, 0}, 40, 0, 0, kSize, kSize);
        EXPECT_GT(inside, 20) << "align " << static_cast<int>(c.align);
        EXPECT_EQ(inside, everywhere) << "align " << static_cast<int>(c.align);
        EXPECT_EQ(g().stats().drawCalls, 1);
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(DrawingTest, LatinTextNextToAsciiTextOfTheSameSizeDrawsBoth) {
    // The first text bakes ASCII only; the second needs Latin-1 and re-bakes that size mid-frame.
    Affine2 up = Affine2::trs({0, 2.5f, 0}, 0, {1, 1, 1}), down = Affine2::trs({0, -2.5f, 0}, 0, {1, 1, 1});
    for (int frame = 0; frame < 2; ++frame) {
        drawFrame({DrawItem::textLine("HH", 2, up, {1, 0, 0, 1}), DrawItem::textLine("\xC3\x89\xC3\x89", 2, down, {1, 0, 0, 1})});
        EXPECT_GT(countPixels({255, 0, 0}, 40, 0, 0, kSize, 32), 20) << "frame " << frame;
        EXPECT_GT(countPixels({255, 0, 0}, 40, 0, 32, kSize, kSize), 10) << "frame " << frame;
    }
}

// More text sizes than the renderer keeps baked: each new size past the limit replaces the one
// used least recently (once in a sanitizer build this wrote past the list), and every size draws.
TEST_F(DrawingTest, TextInMoreSizesThanAreKeptStillDrawsEachOne) {
    for (int i = 0; i < 12; ++i) {
        float size = 1.5f + 0.3f * static_cast<float>(i);  // 9.6 to 30.7 pixels: each its own atlas
        drawFrame({DrawItem::textLine("HH", size, Affine2{}, {0, 1, 0, 1})});
        EXPECT_GT(countPixels({0, 255, 0}, 40, 0, 0, kSize, kSize), 4) << "size " << size;
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(DrawingTest, ClearColorOnRequestReplacesWhatWasDrawn) {
    TextureId red = solidTexture({1, 0, 0, 1});
    g().beginFrame();
    g().renderCamera(screenCamera(), {fullScreenSprite(red)});
    g().clearColor({0, 0, 1, 1});
    g().endFrame();
    readBack();
    EXPECT_TRUE(near(pixel(0, 0), {0, 0, 255}));
    EXPECT_TRUE(near(pixel(63, 63), {0, 0, 255}));
}

TEST_F(DrawingTest, CameraClearFlagsAndViewport) {
    TextureId red = solidTexture({1, 0, 0, 1});
    drawFrame({fullScreenSprite(red)});
    g().beginFrame();
    CameraView keep = screenCamera();
    keep.clear = ClearFlags::Nothing;
    keep.viewport = {0.5f, 0, 0.5f, 1};  // right half only
    g().renderCamera(keep, {});
    CameraView left = screenCamera({0, 1, 0, 1});
    left.viewport = {0, 0, 0.5f, 1};
    g().renderCamera(left, {});
    g().endFrame();
    readBack();
    EXPECT_TRUE(near(pixel(10, 30), {0, 255, 0}));  // cleared, inside its viewport
    EXPECT_TRUE(near(pixel(50, 30), {255, 0, 0}));  // last frame's red, never cleared
}

TEST_F(DrawingTest, ReadPixelsGivesTopRowFirstAndTheScreenSize) {
    TextureId red = solidTexture({1, 0, 0, 1});
    drawFrame({DrawItem::sprite(red, {-5, 0, 10, 5}, Affine2{})});  // the upper half of the world
    EXPECT_EQ(width, kSize);
    EXPECT_EQ(height, kSize);
    EXPECT_EQ(rgb.size(), static_cast<size_t>(kSize * kSize * 3));
    EXPECT_TRUE(near(pixel(5, 0), {255, 0, 0}));
    EXPECT_TRUE(near(pixel(5, 63), {0, 0, 0}));
    EXPECT_EQ(g().textureSize(0).x, kSize);
}

// Large pictures with see-through margins are drawn clipped to their visible texels when the
// caches are on: byte for byte the screen drawn with whole quads, for fewer pixels.
TEST(ClippedSpriteTest, GivesThePixelsOfTheWholeQuad) {
    constexpr int kSide = 256;
    auto draw = [](bool caches, int& drawCalls) {
        RenderSetup setup;
        setup.contentRoot = SP_TEST_CONTENT_DIR;
        setup.drawCaches = caches;
        std::string error;
        std::unique_ptr<Display> display = Display::createHeadless(kSide, kSide, &error, setup);
        EXPECT_TRUE(display) << error;
        if (!display) return std::vector<uint8_t>{};
        Graphics& g = display->graphics();
        // A soft disc in the middle of a picture whose outer third each way is transparent, over
        // a striped background; unrotated, rotated, and tinted half-transparent.
        constexpr int n = 48;
        std::vector<uint8_t> disc(n * n * 4, 0), stripes(n * n * 4, 255);
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                float r = std::hypot(x - n / 2 + 0.5f, y - n / 2 + 0.5f) / (n / 6.0f);
                uint8_t* p = &disc[(y * n + x) * 4];
                p[0] = static_cast<uint8_t>(x * 5), p[1] = static_cast<uint8_t>(y * 5), p[2] = 90;
                p[3] = static_cast<uint8_t>(std::fmax(0.0f, std::fmin(1.0f, 3 * (1 - r))) * 255);
                stripes[(y * n + x) * 4 + (x / 6 % 3)] = static_cast<uint8_t>(y * 5);
            }
        }
        TextureId discTexture = g.createTexture(n, n, disc.data()), back = g.createTexture(n, n, stripes.data());
        std::vector<DrawItem> items{DrawItem::sprite(back, {-5, -5, 10, 10}, Affine2{}),
                                    DrawItem::sprite(discTexture, {-3, -3, 6, 6}, Affine2::trs({-1.3f, 0.7f, 0}, 0, {1, 1, 1})),
                                    DrawItem::sprite(discTexture, {-3, -3, 6, 6}, Affine2::trs({1.1f, -0.9f, 0}, 33, {1, 1, 1})),
                                    DrawItem::sprite(discTexture, {-2.5f, -2.5f, 5, 5}, Affine2::trs({0.2f, 1.7f, 0}, 0, {-1, 1, 1}),
                                                     {1, 1, 1, 0.6f})};
        CameraView camera;
        camera.halfHeight = 5;
        g.beginFrame();
        g.renderCamera(camera, items);
        g.endFrame();
        drawCalls = g.stats().drawCalls;
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        g.readPixels(rgb, w, h);
        return rgb;
    };
    int clippedCalls = 0, wholeCalls = 0;
    std::vector<uint8_t> clipped = draw(true, clippedCalls), whole = draw(false, wholeCalls);
    ASSERT_EQ(clipped.size(), static_cast<size_t>(kSide * kSide * 3));
    EXPECT_TRUE(clipped == whole);
    EXPECT_GT(clippedCalls, wholeCalls) << "the discs were drawn clipped, each in a draw call of its own";
}

// A picture the content build made, with its hull beside it: drawn clipped to the hull, the
// screen is byte for byte the one drawn with whole quads, for fewer shaded pixels; a broken hull
// is one error naming its file, and the picture is then drawn clipped to its box alone.
TEST(ClippedSpriteTest, InsideItsPicturesHullGivesThePixelsOfTheWholeQuad) {
    constexpr int kSide = 256, n = 61;
    auto dir = std::filesystem::temp_directory_path() / ("sp_hull_draw_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // A soft-edged disc over the whole of its picture, with colours that change every texel.
    PngImage disc{n, n, std::vector<uint8_t>(n * n * 4, 0)};
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            float r = std::hypot(x - n / 2.0f + 0.5f, y - n / 2.0f + 0.5f) / (n / 2.0f);
            uint8_t* p = &disc.rgba[(y * n + x) * 4];
            p[0] = static_cast<uint8_t>(x * 4), p[1] = static_cast<uint8_t>(y * 4), p[2] = 90;
            p[3] = static_cast<uint8_t>(std::fmax(0.0f, std::fmin(1.0f, 6 * (1 - r))) * 255);
        }
    }
    std::string error, picture = (dir / "disc.png").string(), hull = (dir / "disc.hull").string();
    ASSERT_TRUE(writePngRgba(picture, n, n, disc.rgba.data(), &error)) << error;
    ASSERT_TRUE(writeOpaqueBox((dir / "disc.opaque").string(), largestOpaqueBox(disc), &error)) << error;
    ASSERT_TRUE(writePictureHull(hull, n, n, pictureHull(disc), &error)) << error;
    struct Drawn {
        std::vector<uint8_t> rgb;
        int64_t shaded = 0;
        std::vector<std::string> errors;
    };
    auto draw = [&](bool caches) {
        Drawn out;
        RenderSetup setup;
        setup.contentRoot = SP_TEST_CONTENT_DIR;
        setup.drawCaches = caches;
        setup.onError = [&out](const std::string& line) { out.errors.push_back(line); };
        std::unique_ptr<Display> display = Display::createHeadless(kSide, kSide, &error, setup);
        EXPECT_TRUE(display) << error;
        if (!display) return out;
        Graphics& g = display->graphics();
        std::vector<uint8_t> stripes(16 * 16 * 4, 255);
        for (int i = 0; i < 16 * 16; ++i) stripes[static_cast<size_t>(i) * 4 + (i % 3)] = static_cast<uint8_t>(i);
        TextureId back = g.createTexture(16, 16, stripes.data()), texture = g.loadTexture(picture);
        // Unrotated, rotated, mirrored and tinted half-transparent, and a part of the picture.
        DrawItem part = DrawItem::sprite(texture, {-3, -3, 4.5f, 7}, Affine2::trs({-2.4f, -2.2f, 0}, 0, {1, 1, 1}));
        part.uv = {0.25f, 0, 0.75f, 1};
        std::vector<DrawItem> items{
            DrawItem::sprite(back, {-5, -5, 10, 10}, Affine2{}),
            DrawItem::sprite(texture, {-4.5f, -4.5f, 9, 9}, Affine2::trs({-1.3f, 1.7f, 0}, 0, {1, 1, 1})),
            DrawItem::sprite(texture, {-4.5f, -4.5f, 9, 9}, Affine2::trs({2.1f, -0.9f, 0}, 33, {1, 1, 1})),
            DrawItem::sprite(texture, {-4.5f, -4.5f, 9, 9}, Affine2::trs({2.3f, 2.6f, 0}, 0, {-1, 1, 1}),
                             {1, 1, 1, 0.6f}),
            part};
        CameraView camera;
        camera.halfHeight = 5;
        g.beginFrame();
        g.renderCamera(camera, items);
        g.endFrame();
        out.shaded = g.stats().shadedPixels;
        int w = 0, h = 0;
        g.readPixels(out.rgb, w, h);
        return out;
    };
    Drawn whole = draw(false), hulled = draw(true);
    ASSERT_EQ(whole.rgb.size(), static_cast<size_t>(kSide * kSide * 3));
    EXPECT_TRUE(hulled.rgb == whole.rgb);
    EXPECT_TRUE(whole.errors.empty() && hulled.errors.empty());
    // The discs' quads cover about 124,000 pixels of the screen, and their box is the whole
    // quad: the hull's bands leave out the corners, several thousand pixels.
    EXPECT_LT(hulled.shaded, whole.shaded - 5000) << whole.shaded << " whole, " << hulled.shaded << " in the hull";

    std::ofstream(hull) << "61 61 1 2 x";
    Drawn boxed = draw(true);
    EXPECT_TRUE(boxed.rgb == whole.rgb);
    ASSERT_EQ(boxed.errors.size(), 1u);
    EXPECT_NE(boxed.errors[0].find("disc.hull: a corner is not a number"), std::string::npos) << boxed.errors[0];
    EXPECT_GT(boxed.shaded, hulled.shaded);
    std::filesystem::remove_all(dir);
}

TEST(CameraViewTest, ViewportAndWorldPointsRoundTrip) {
    CameraView camera;
    camera.center = {2, -1};
    camera.halfHeight = 4;
    float aspect = 0.5f;
    Vec2 topRight = camera.viewportToWorld({1, 1}, aspect);
    EXPECT_FLOAT_EQ(topRight.x, 4);
    EXPECT_FLOAT_EQ(topRight.y, 3);
    Vec2 back = camera.worldToViewport({3, 0}, aspect);
    EXPECT_FLOAT_EQ(back.x, 0.75f);
    EXPECT_FLOAT_EQ(back.y, 0.625f);
}

}  // namespace
}  // namespace sp::test
