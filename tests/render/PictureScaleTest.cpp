// Pictures loaded at the size the screen shows them: the divisor a screen and a drawing allow,
// the area average that reduces them, and a Graphics that keeps every size the picture's own,
// draws a reduced picture close to the whole one and reads it again whole once it is drawn larger.
#include <cmath>
#include <filesystem>

#include "RenderFixture.h"
#include "backend/gles/GlesGraphics.h"
#include "render/PictureLoader.h"
#include "render/PictureScale.h"

namespace sp::test {
namespace {

namespace fs = std::filesystem;

TEST(PictureScale, DivisorKeepsATexelForEveryScreenPixel) {
    struct Case {
        int width, height, divisor;
    } screens[] = {
        {1080, 1920, 1}, {1080, 2400, 1}, {1440, 2560, 1}, {540, 960, 2},  // the layout at half size
        {432, 960, 2},   {768, 1024, 1},  {300, 533, 2},   {270, 480, 4},  // 20:9, 4:3 (0.53 of it)
        {100, 100, 4},   {0, 960, 1},
    };
    for (const Case& c : screens) {
        EXPECT_EQ(pictureDivisorForScreen(c.width, c.height, 1080, 1920), c.divisor) << c.width << "x" << c.height;
    }
    EXPECT_EQ(pictureDivisorForScreen(540, 960, 0, 0), 1) << "no layout: full size";
    EXPECT_EQ(pictureDivisorForScreen(540, 960, 1080, 1920, 1.34f), 1) << "drawn larger than half";
    EXPECT_EQ(pictureDivisorForScreen(270, 480, 1080, 1920, 1.5f), 2);
    EXPECT_EQ(pictureDivisorForScreen(1080, 1920, 1080, 1920, 0.5f), 1) << "drawn smaller on a full-size screen";
    EXPECT_EQ(pictureDivisor(0.5f), 2);
    EXPECT_EQ(pictureDivisor(0.5f * 1.05f), 1) << "a half-size picture grown a little";
    EXPECT_EQ(pictureDivisor(0.25f), 4);
    EXPECT_EQ(pictureDivisor(0.01f), kMaxPictureDivisor);
    EXPECT_EQ(pictureDivisor(0), 1) << "drawn at no size: as it is";
}

PngImage filled(int width, int height, std::array<uint8_t, 4> rgba) {
    PngImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i) image.rgba.insert(image.rgba.end(), rgba.begin(), rgba.end());
    return image;
}

// Premultiplied averages: red beside transparency is red at half alpha, not a darker red; an
// odd side keeps its colour to the last texel; a small picture is copied whole.
TEST(PictureScale, ReductionAveragesPremultipliedTexels) {
    PngImage edge = filled(256, 128, {0, 0, 0, 0}), reduced;
    for (size_t y = 0; y < 128; ++y)
        for (size_t x = 0; x <= 128; ++x) edge.rgba[(y * 256 + x) * 4] = edge.rgba[(y * 256 + x) * 4 + 3] = 255;
    reducePicture(edge, 2, reduced);
    ASSERT_EQ(reduced.width, 128);
    ASSERT_EQ(reduced.height, 64);
    ASSERT_EQ(reduced.rgba.size(), 128u * 64 * 4);
    const uint8_t* half = &reduced.rgba[64 * 4];  // texels 128 and 129 of the first row
    EXPECT_EQ(half[0], 128);
    EXPECT_EQ(half[3], 128) << "as much colour as alpha: straight red";
    EXPECT_EQ(reduced.rgba[63 * 4], 255);
    EXPECT_EQ(reduced.rgba[65 * 4 + 3], 0);
    EXPECT_EQ(edge.width, 256) << "the whole picture is left as it was";

    PngImage odd = filled(301, 101, {10, 20, 30, 40});
    reducePicture(odd, 4, reduced);
    EXPECT_EQ(reduced.width, 75);
    EXPECT_EQ(reduced.height, 25);
    ASSERT_EQ(reduced.rgba.size(), 75u * 25 * 4);
    for (size_t i = 0; i < reduced.rgba.size(); i += 4) ASSERT_EQ(reduced.rgba[i + 3], 40) << "texel " << i / 4;
    EXPECT_EQ(reduced.rgba[reduced.rgba.size() - 4], 10);

    PngImage small = filled(128, 128, {1, 2, 3, 4});
    reducePicture(small, 2, reduced);
    EXPECT_EQ(reduced.width, 128);
    EXPECT_EQ(reduced.rgba, small.rgba);
}

double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return sum == 0 ? INFINITY : 10 * std::log10(255.0 * 255 * static_cast<double>(a.size()) / sum);
}

// A 200 x 200 picture: a soft-edged disc over a gradient, with a transparent corner.
class ReducedPictureTest : public RenderTest {
protected:
    void SetUp() override {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                float d = std::hypot(x - 100.0f, y - 100.0f);
                float disc = std::clamp((70 - d) / 6, 0.0f, 1.0f);
                auto mix = [disc](float a, float b) { return static_cast<uint8_t>(a + (b - a) * disc); };
                uint8_t alpha = x + y < 60 ? 0 : 255;
                rgba.insert(rgba.end(), {mix(x * 1.2f, 250), mix(y * 1.2f, 120), mix(90, 30), alpha});
            }
        }
        std::string error;
        ASSERT_TRUE(writePngRgba(file_.string(), kSide, kSide, rgba.data(), &error)) << error;
    }
    void TearDown() override { fs::remove(file_); }

    // The picture drawn over the 64 x 64 screen on a Graphics whose layout is `layout` pixels
    // square (0: full size), read ahead as a scene that draws it `drawnScale` times its size.
    std::vector<uint8_t> draw(int layout, Vec2* size = nullptr, float drawnScale = 1) {
        layoutWidth = layoutHeight = layout;
        open(SP_TEST_CONTENT_DIR);
        g().readAhead({file_.string()}, {drawnScale});
        TextureId id = g().loadTexture(file_.string());
        if (size) *size = g().textureSize(id);
        drawFrame({DrawItem::sprite(id, {-5, -5, 10, 10}, Affine2{})});
        EXPECT_TRUE(errors.empty());
        return rgb;
    }

    static constexpr int kSide = 200;
    fs::path file_ = fs::temp_directory_path() / ("sp_reduced_" + std::to_string(::getpid()) + ".png");
};

TEST_F(ReducedPictureTest, AHalfSizeLoadKeepsTheSizeAndLooksTheSame) {
    Vec2 fullSize, halfSize;
    std::vector<uint8_t> full = draw(0, &fullSize);
    std::vector<uint8_t> half = draw(2 * kSize, &halfSize);  // the screen is half the layout
    EXPECT_EQ(halfSize.x, kSide);
    EXPECT_EQ(halfSize.y, kSide);
    EXPECT_EQ(fullSize.x, halfSize.x);
    EXPECT_NE(full, half) << "read at half size";
    EXPECT_GT(psnr(full, half), 35.0);
    EXPECT_EQ(draw(kSize), full) << "a screen as large as the layout: whole pictures, the same bytes";
    EXPECT_EQ(draw(kSize, nullptr, 0.5f), full) << "even one its scene draws at half its size";
    EXPECT_EQ(draw(2 * kSize, nullptr, 1.5f), full) << "a scene that draws it larger than half";
}

// A screen that grows (a window made larger) has the pictures read again for its size.
TEST_F(ReducedPictureTest, AScreenThatGrowsHasThePicturesReadAgainLarger) {
    std::vector<uint8_t> full = draw(0);
    layoutWidth = layoutHeight = kSize;
    open(SP_TEST_CONTENT_DIR);
    auto& gles = static_cast<GlesGraphics&>(g());
    ScreenSurface screen = gles.screen();
    ScreenSurface small = screen;
    small.game = {0, 0, kSize / 4, kSize / 4};  // a quarter of the layout: pictures at a quarter
    gles.setScreen(small);
    TextureId id = g().loadTexture(file_.string());
    gles.setScreen(screen);
    drawFrame({DrawItem::sprite(id, {-5, -5, 10, 10}, Affine2{})});
    EXPECT_EQ(rgb, full);
    EXPECT_EQ(g().textureSize(id).x, kSide);
    EXPECT_TRUE(errors.empty());
}

TEST(PictureLoaderDivisor, ReadsReducedWithTheWholePicturesAreas) {
    fs::path file = fs::temp_directory_path() / ("sp_reduced_loader_" + std::to_string(::getpid()) + ".png");
    PngImage picture = filled(300, 200, {0, 0, 0, 0});
    for (size_t i = 0; i < 150 * 4; i += 4) picture.rgba[i] = picture.rgba[i + 3] = 255;  // half the top row
    std::string error;
    ASSERT_TRUE(writePngRgba(file.string(), 300, 200, picture.rgba.data(), &error)) << error;
    DecodedPicture whole = decodePicture(file.string());
    PictureLoader loader(1);
    loader.start(file.string(), 2);
    DecodedPicture half;
    ASSERT_TRUE(loader.take(file.string(), half));
    EXPECT_EQ(half.divisor, 2);
    EXPECT_EQ(half.image.width, 150);
    EXPECT_EQ(half.image.height, 100);
    EXPECT_EQ(half.fullWidth, 300);
    EXPECT_EQ(half.fullHeight, 200);
    // The visible area widened by two reduced texels a side (inside the picture).
    EXPECT_FLOAT_EQ(half.visibleArea.x, 0);
    EXPECT_FLOAT_EQ(half.visibleArea.width, whole.visibleArea.xMax() + 2.0f / 150);
    EXPECT_FLOAT_EQ(half.visibleArea.yMax(), 1);
    EXPECT_FLOAT_EQ(half.visibleArea.y, whole.visibleArea.y - 2.0f / 100);
    EXPECT_EQ(half.opaque, whole.opaque);
    fs::remove(file);
}

}  // namespace
}  // namespace sp::test
