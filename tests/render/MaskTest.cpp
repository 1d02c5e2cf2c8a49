// The cleaning mask: a render target that the eraser draws into in 0..1 space, read by a masked
// picture layer through "_MaskTex".
#include "RenderFixture.h"

namespace sp::test {
namespace {

class MaskTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        mask = g().createRenderTarget(32, 32);
        eraser = g().loadMaterial("eraser");
        layer = g().cloneMaterial(g().loadMaterial("masked"));
        g().setTexture(layer, "_MaskTex", mask);
        picture = solidTexture({0, 0, 1, 1});
    }

    // One frame: the mask camera (no clear), then `cut` draws into the bound mask, then the
    // screen shows the masked picture over red.
    template <class Cut>
    void frame(Cut cut) {
        g().beginFrame();
        CameraView maskCamera;
        maskCamera.target = mask;
        maskCamera.clear = ClearFlags::Nothing;
        g().renderCamera(maskCamera, {});
        cut();
        g().renderCamera(screenCamera({1, 0, 0, 1}), {fullScreenSprite(picture, {}, 0, layer)});
        g().endFrame();
        readBack();
    }

    // A quad in 0..1 space as the mask camera's post-render step draws it: corners top-left,
    // top-right, bottom-right, bottom-left with the brush's texture coordinates.
    void stamp(RectF r, MaterialId material, float alpha = 1) {
        g().pushMatrix();
        g().loadOrtho01();
        for (int pass = 0; pass < g().passCount(material); ++pass) {
            g().setPass(material, pass);
            g().beginQuads();
            g().color({0, 0, 1, alpha});
            g().texCoord({0, 1});
            g().vertex({r.xMin(), r.yMax(), 0});
            g().texCoord({1, 1});
            g().vertex({r.xMax(), r.yMax(), 0});
            g().texCoord({1, 0});
            g().vertex({r.xMax(), r.yMin(), 0});
            g().texCoord({0, 0});
            g().vertex({r.xMin(), r.yMin(), 0});
            g().endQuads();
        }
        g().popMatrix();
    }

    TextureId mask = 0, picture = 0;
    MaterialId eraser = 0, layer = 0;
};

TEST_F(MaskTest, TheLayerHidesWhereTheEraserDrewAndShowsElsewhere) {
    frame([&] {
        g().clearColor({0, 0, 0, 0});
        stamp({-0.5f, -0.5f, 1, 1}, eraser);  // the brush, centred on the bottom-left corner
    });
    EXPECT_TRUE(near(pixel(8, 56), {255, 0, 0}));   // bottom-left of the screen: erased, red shows
    EXPECT_TRUE(near(pixel(56, 8), {0, 0, 255}));   // top-right: the picture
    EXPECT_TRUE(near(pixel(56, 56), {0, 0, 255}));  // bottom-right: the picture
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MaskTest, StampsAccumulateTowardsFullyErasedAndClearingRestoresThePicture) {
    struct Case {
        int stamps;
        float alpha;
        int blue;  // what is left of the picture: 255 * (1 - alpha) ^ stamps
    };
    const Case cases[] = {{0, 1, 255}, {1, 0.5f, 128}, {2, 0.5f, 64}, {6, 0.5f, 4}, {3, 1, 0}};
    for (const Case& c : cases) {
        frame([&] {
            g().clearColor({0, 0, 0, 0});
            for (int i = 0; i < c.stamps; ++i) stamp({-1, -1, 3, 3}, eraser, c.alpha);
        });
        EXPECT_TRUE(near(pixel(32, 32), {255 - c.blue, 0, c.blue}, 4)) << c.stamps << " stamps of " << c.alpha;
    }
}

TEST_F(MaskTest, HolesStayBetweenFramesUntilTheMaskIsCleared) {
    frame([&] {
        g().clearColor({0, 0, 0, 0});
        stamp({-1, -1, 3, 3}, eraser);
    });
    frame([] {});
    EXPECT_TRUE(near(pixel(32, 32), {255, 0, 0}));
    frame([&] { g().clearColor({0, 0, 0, 0}); });
    EXPECT_TRUE(near(pixel(32, 32), {0, 0, 255}));
}

// The masked material's file says it reads the mask only at the picture's own texture
// coordinates: a cut then draws the cached run of settled pictures again only around it.
TEST_F(MaskTest, ACutDrawsTheCachedPicturesAgainOnlyAroundIt) {
    TextureId red = solidTexture({1, 0, 0, 1}), green = solidTexture({0, 1, 0, 1});
    auto drawn = [&](int n, bool cut) {
        g().beginFrame();
        CameraView maskCamera;
        maskCamera.target = mask;
        maskCamera.clear = ClearFlags::Nothing;
        g().renderCamera(maskCamera, {});
        if (cut) stamp({0.4f, 0.4f, 0.2f, 0.2f}, eraser);
        // A small picture moving above the settled two keeps every frame a new one.
        Affine2 moving = Affine2::trs({-4 + 0.5f * static_cast<float>(n), 4, 0}, 0, {1, 1, 1});
        g().renderCamera(screenCamera(), {fullScreenSprite(red), fullScreenSprite(picture, {}, 1, layer),
                                          DrawItem::sprite(green, {-0.5f, -0.5f, 1, 1}, moving, {}, 2)});
        g().endFrame();
        readBack();
        return g().stats();
    };
    for (int n = 0; n < 3; ++n) drawn(n, false);
    FrameStats cut = drawn(3, true);
    EXPECT_EQ(cut.layersPatched, 1);
    EXPECT_EQ(cut.layersDrawn, 0);
    EXPECT_TRUE(near(pixel(32, 32), {255, 0, 0})) << "cut: the red under the picture shows";
    EXPECT_TRUE(near(pixel(8, 56), {0, 0, 255})) << "elsewhere the picture";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MaskTest, ClonedMaterialsKeepTheirOwnMask) {
    MaterialId shared = g().loadMaterial("masked");
    EXPECT_EQ(g().loadMaterial("masked"), shared);
    EXPECT_NE(layer, shared);
    EXPECT_EQ(g().textureOf(layer, "_MaskTex"), mask);
    EXPECT_NE(g().textureOf(shared, "_MaskTex"), mask);
    EXPECT_EQ(g().passCount(layer), 1);
    Vec2 brush = g().textureSize(g().textureOf(eraser, "_MainTex"));
    EXPECT_EQ(brush.x, 64);
    EXPECT_EQ(brush.y, 64);
    Vec2 target = g().textureSize(mask);
    EXPECT_EQ(target.x, 32);
}

TEST_F(MaskTest, AnUnsetMaskShowsThePicture) {
    MaterialId fresh = g().cloneMaterial(g().loadMaterial("masked"));
    g().beginFrame();
    g().renderCamera(screenCamera({1, 0, 0, 1}), {fullScreenSprite(picture, {}, 0, fresh)});
    g().endFrame();
    readBack();
    EXPECT_TRUE(near(pixel(32, 32), {0, 0, 255}));
}

}  // namespace
}  // namespace sp::test
