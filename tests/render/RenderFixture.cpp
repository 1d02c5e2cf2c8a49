/*
 * Creates a headless square display for each test, draws sprite lists through its Graphics and
 * copies the result into the shared rgb buffer. The draw helpers end by reading back, so pixel and
 * countPixels see the latest such frame; a test that drives Graphics itself must call readBack
 * first. Calling open again replaces the display and starts an empty error list.
 */
#include "RenderFixture.h"

#include <cstdlib>

namespace sp::test {

void RenderTest::open(const std::string& contentRoot, std::shared_ptr<PictureLoader> pictures) {
    errors.clear();
    display.reset();
    RenderSetup setup;
    setup.contentRoot = contentRoot;
    setup.pictures = std::move(pictures);
    setup.layoutWidth = layoutWidth;
    setup.layoutHeight = layoutHeight;
    setup.onError = [this](const std::string& line) { errors.push_back(line); };
    std::string error;
    display = Display::createHeadless(kSize, kSize, &error, setup);
    ASSERT_TRUE(display) << error;
}

CameraView RenderTest::screenCamera(Rgba clear) {
    CameraView camera;
    camera.halfHeight = 5;
    camera.clearColor = clear;
    return camera;
}

void RenderTest::drawGameFrame(const std::vector<DrawItem>& scene, Rgba clear, const std::vector<DrawItem>& overlay,
                               bool extraCamera) {
    g().beginFrame();
    g().renderCamera(screenCamera(clear), scene);
    g().endFrame();
    CameraView overlayCamera = screenCamera();
    // Without this the overlay camera would clear to screenCamera's default black and wipe the
    // scene drawn before it.
    overlayCamera.clear = ClearFlags::Nothing;
    g().renderCamera(overlayCamera, overlay);
    if (extraCamera) g().renderCamera(overlayCamera, {});
    g().endFrame();
    readBack();
}

DrawItem RenderTest::fullScreenSprite(TextureId texture, Rgba tint, int order, MaterialId material) {
    return DrawItem::sprite(texture, {-5, -5, 10, 10}, Affine2{}, tint, order, material);
}

void RenderTest::drawFrame(const std::vector<DrawItem>& items, Rgba clear) {
    g().beginFrame();
    g().renderCamera(screenCamera(clear), items);
    g().endFrame();
    readBack();
}

void RenderTest::readBack() { g().readPixels(rgb, width, height); }

Rgb RenderTest::pixel(int x, int y) const {
    // Rows are tightly packed, three bytes a pixel: with width 64, pixel(2, 61) starts at (61 * 64
    // + 2) * 3 = 11718. Coordinates are not range-checked.
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
}

TextureId RenderTest::solidTexture(Rgba c) {
    // Adding 0.5 rounds to nearest: 0.25 gives 64.25, stored as 64, where plain truncation would
    // store 63. Channels must lie within 0 to 1 to fit a byte.
    auto byte = [](float v) { return static_cast<uint8_t>(v * 255 + 0.5f); };
    std::vector<uint8_t> rgba(4 * 4 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = byte(c.r), rgba[i + 1] = byte(c.g), rgba[i + 2] = byte(c.b), rgba[i + 3] = byte(c.a);
    }
    return g().createTexture(4, 4, rgba.data());
}

int RenderTest::countPixels(Rgb want, int tolerance, int x0, int y0, int x1, int y1) const {
    int count = 0;
    // x1 and y1 are excluded, so 0, 0, kSize, kSize covers the whole screen.
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (near(pixel(x, y), want, tolerance)) ++count;
    return count;
}

::testing::AssertionResult near(Rgb got, Rgb want, int tolerance) {
    // Each channel is compared separately and the limit is inclusive: 128 with tolerance 3 accepts
    // 125 to 131.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

}  // namespace sp::test
