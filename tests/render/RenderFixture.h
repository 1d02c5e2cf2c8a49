// A small headless screen for pixel tests: errors are collected, pixels read back after a frame.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/Display.h"

namespace sp::test {

struct Rgb {
    int r, g, b;
};

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override { open(SP_TEST_CONTENT_DIR); }
    // With `pictures`: what it has read is taken rather than read again (RenderSetup::pictures).
    void open(const std::string& contentRoot, std::shared_ptr<PictureLoader> pictures = nullptr);

    Graphics& g() { return display->graphics(); }
    // Draws one frame with one screen camera (10 x 10 world units across, centred on 0).
    void drawFrame(const std::vector<DrawItem>& items, Rgba clear = {0, 0, 0, 1});
    Rgb pixel(int x, int y) const;  // top-left origin, from the last readBack()
    void readBack();
    TextureId solidTexture(Rgba c);
    int countPixels(Rgb want, int tolerance, int x0, int y0, int x1, int y1) const;

    static CameraView screenCamera(Rgba clear = {0, 0, 0, 1});
    // The game's shape of frame: the scene's camera (clearing to `clear`), then an overlay camera
    // that does not clear, drawn after the scene's endFrame (as the parental gate's is), read
    // back. `extraCamera` adds an empty overlay camera: no pixel changes, but the frame is unlike
    // the last. Not presented.
    void drawGameFrame(const std::vector<DrawItem>& scene, Rgba clear, const std::vector<DrawItem>& overlay,
                       bool extraCamera = false);
    static DrawItem fullScreenSprite(TextureId texture, Rgba tint = {}, int order = 0, MaterialId material = 0);

    // RenderSetup::layoutWidth/Height for the next open(): 0 x 0, every picture at its full size.
    int layoutWidth = 0, layoutHeight = 0;
    std::unique_ptr<Display> display;
    std::vector<std::string> errors;
    std::vector<uint8_t> rgb;
    int width = 0, height = 0;
};

::testing::AssertionResult near(Rgb got, Rgb want, int tolerance = 3);

}  // namespace sp::test
