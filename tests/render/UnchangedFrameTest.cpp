// A frame whose screen cameras ask for what the last frame drawn asked for, from the same
// pictures, is neither drawn nor presented; reading the screen then gives the last frame drawn.
// Anything that changes what the screen would show makes the frame drawn, whole and right.
#include <functional>

#include "RenderFixture.h"

namespace sp::test {
namespace {

class UnchangedFrameTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        red = solidTexture({1, 0, 0, 1});
        half = solidTexture({0, 0, 1, 0.5f});
        items = {fullScreenSprite(red), DrawItem::sprite(half, {-2, -2, 4, 4}, Affine2{})};
    }

    // One frame like the game's, presented: true when it was.
    bool frame() {
        drawGameFrame(items, clear, overlayItems);
        return display->present();
    }

    // The pixels of the same frame drawn by a renderer that draws everything, every frame.
    std::vector<uint8_t> everythingDrawn() {
        std::vector<uint8_t> seen = rgb;
        g().beginFrame();  // settles the frame above
        CameraView camera = screenCamera(clear);
        camera.center = {0, 1e-4f};  // not the same view: nothing of the last frame is kept
        g().renderCamera(camera, items);
        g().endFrame();
        CameraView overlay = screenCamera();
        overlay.clear = ClearFlags::Nothing;
        overlay.center = camera.center;
        g().renderCamera(overlay, overlayItems);
        g().endFrame();
        readBack();
        std::vector<uint8_t> drawn = rgb;
        rgb = seen;
        display->present();
        return drawn;
    }

    TextureId red = 0, half = 0;
    Rgba clear{0, 0, 0, 1};
    std::vector<DrawItem> items, overlayItems;
};

TEST_F(UnchangedFrameTest, AFrameThatRepeatsTheLastIsNotDrawnAndAnyChangeIsDrawnWhole) {
    overlayItems = {DrawItem::sprite(half, {1, 1, 3, 3}, Affine2{})};
    const std::vector<uint8_t> blue(4 * 4 * 4, 255);
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a moved picture",
         [&] {
             items[1].transform = Affine2::trs({1, 0, 0}, 0, {1, 1, 1});
         }},
        {"a tint",
         [&] {
             items[1].color = {0, 1, 0, 1};
         }},
        {"the order", [&] { items[0].sortingOrder = 2; }},
        {"the clear colour",
         [&] {
             clear = {0, 1, 0, 1}, items[0].color.a = 0.5f;
         }},
        {"the overlay", [&] { overlayItems[0].localRect.width = 1; }},
        {"no overlay", [&] { overlayItems.clear(); }},
        {"a picture's pixels", [&] { g().updateTexture(half, blue.data()); }},
    };
    EXPECT_TRUE(frame()) << "the first frame";
    for (const Case& c : cases) {
        std::vector<uint8_t> before = rgb;
        EXPECT_FALSE(frame()) << c.name << ": the same frame again is not presented";
        EXPECT_TRUE(g().stats().unchanged) << c.name;
        EXPECT_EQ(g().stats().drawCalls, 0) << c.name << ": an unchanged frame was drawn";
        EXPECT_TRUE(rgb == before) << c.name << ": the screen read back is the last frame drawn";
        c.change();
        EXPECT_TRUE(frame()) << c.name << ": the changed frame is presented";
        EXPECT_FALSE(g().stats().unchanged) << c.name;
        EXPECT_TRUE(rgb != before) << c.name << ": the change shows";
        EXPECT_TRUE(rgb == everythingDrawn()) << c.name << ": the changed frame is drawn whole";
        frame();
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Quads drawn straight into the screen are no camera's: the frame after them is drawn again.
TEST_F(UnchangedFrameTest, QuadsDrawnIntoTheScreenMakeTheNextFrameDrawn) {
    frame();
    g().beginFrame();
    g().renderCamera(screenCamera(clear), items);
    g().pushMatrix();
    g().loadOrtho01();
    g().setPass(0, 0);
    g().beginQuads();
    g().color({0, 1, 0, 1});
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{0.5f, 0, 0}, Vec3{0.5f, 0.5f, 0}, Vec3{0, 0.5f, 0}}) g().vertex(p);
    g().endQuads();
    g().popMatrix();
    g().endFrame();
    CameraView overlay = screenCamera();
    overlay.clear = ClearFlags::Nothing;
    g().renderCamera(overlay, overlayItems);  // the same calls as frame() makes, and the quads
    g().endFrame();
    readBack();
    EXPECT_TRUE(display->present()) << "the held camera is drawn before the quads";
    EXPECT_TRUE(near(pixel(8, kSize - 8), {0, 255, 0})) << "the quad shows, over the camera's pictures";
    EXPECT_TRUE(near(pixel(kSize - 8, kSize - 8), {255, 0, 0}));
    EXPECT_TRUE(frame()) << "the frame after the quads is drawn";
    EXPECT_TRUE(near(pixel(8, kSize - 8), {255, 0, 0})) << "and the quad is gone";
}

}  // namespace
}  // namespace sp::test
