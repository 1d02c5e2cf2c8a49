// Textures and materials that are missing, broken or released: one error line each, and
// something visible (or nothing at all) instead of a failure.
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "RenderFixture.h"
#include "backend/gles/GlesGraphics.h"
#include "render/Png.h"

namespace sp::test {
namespace {

namespace fs = std::filesystem;

using ResourceTest = RenderTest;

int errorsMentioning(const std::vector<std::string>& errors, const std::string& text) {
    int count = 0;
    for (const std::string& e : errors) count += e.find(text) != std::string::npos;
    return count;
}

// A name of this process's own, so suites run side by side never share the file.
fs::path privateTempFile(const std::string& name) {
    return fs::temp_directory_path() / (std::to_string(getpid()) + "_" + name);
}

TEST_F(ResourceTest, MissingTextureGivesTheCheckerPlaceholderAndOneError) {
    TextureId first = g().loadTexture("textures/no-such-picture.png");
    TextureId again = g().loadTexture("textures/no-such-picture.png");
    EXPECT_EQ(first, again);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errorsMentioning(errors, "no-such-picture.png"), 1);
    EXPECT_EQ(g().textureSize(first).x, 64);
    drawFrame({fullScreenSprite(first)});
    int magenta = countPixels({255, 0, 255}, 60, 0, 0, kSize, kSize);
    int black = countPixels({0, 0, 0}, 60, 0, 0, kSize, kSize);
    EXPECT_GT(magenta, kSize * kSize / 4);
    EXPECT_GT(black, kSize * kSize / 4);
}

TEST_F(ResourceTest, ALoadedPngKeepsItsPixelsAndOrientation) {
    // 2 x 2, top row red and green, bottom row blue and white.
    fs::path file = privateTempFile("sp_render_test_quad.png");
    const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::string error;
    ASSERT_TRUE(writePngRgba(file.string(), 2, 2, rgba, &error)) << error;
    TextureId id = g().loadTexture(file.string());
    EXPECT_EQ(g().textureSize(id).x, 2);
    EXPECT_TRUE(errors.empty());
    drawFrame({fullScreenSprite(id)});
    EXPECT_TRUE(near(pixel(2, 2), {255, 0, 0}));
    EXPECT_TRUE(near(pixel(61, 2), {0, 255, 0}));
    EXPECT_TRUE(near(pixel(2, 61), {0, 0, 255}));
    EXPECT_TRUE(near(pixel(61, 61), {255, 255, 255}));
    fs::remove(file);
}

TEST_F(ResourceTest, MissingMaterialDrawsWithThePlainSpriteShader) {
    MaterialId m = g().loadMaterial("no-such-material");
    EXPECT_EQ(g().passCount(m), 1);
    EXPECT_EQ(errorsMentioning(errors, "no-such-material.json"), 1);
    drawFrame({fullScreenSprite(solidTexture({0, 1, 0, 1}), {}, 0, m)});
    EXPECT_TRUE(near(pixel(32, 32), {0, 255, 0}));
    EXPECT_EQ(errors.size(), 1u);
}

// Materials read ahead load one at the start of each frame, the same ones a load then finds:
// here two missing ones, each said once, in the frame that loads it.
TEST_F(ResourceTest, MaterialsReadAheadLoadOneAFrame) {
    MaterialId masked = g().loadMaterial("masked");
    g().readMaterialsAhead({"masked", "missing-a", "missing-b"});
    EXPECT_TRUE(errors.empty()) << errors.front();
    drawFrame({});
    EXPECT_EQ(errorsMentioning(errors, "missing-a.json"), 1);
    EXPECT_EQ(errors.size(), 1u) << "one a frame; one loaded before is passed over";
    drawFrame({});
    EXPECT_EQ(errorsMentioning(errors, "missing-b.json"), 1);
    MaterialId a = g().loadMaterial("missing-a");
    EXPECT_EQ(g().passCount(a), 1);
    EXPECT_EQ(g().loadMaterial("masked"), masked);
    drawFrame({});
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(ResourceTest, ReleasedTexturesAndTargetsDrawNothing) {
    TextureId red = solidTexture({1, 0, 0, 1});
    TextureId target = g().createRenderTarget(8, 8);
    g().releaseTexture(red);
    g().releaseTexture(target);
    EXPECT_EQ(g().textureSize(red).x, 0);
    g().beginFrame();
    CameraView gone;
    gone.target = target;
    g().renderCamera(gone, {fullScreenSprite(red)});
    g().clearColor({1, 1, 1, 1});  // nothing is bound: ignored
    g().renderCamera(screenCamera({0, 0, 1, 1}), {fullScreenSprite(red)});
    g().endFrame();
    readBack();
    EXPECT_TRUE(near(pixel(32, 32), {0, 0, 255}));
    EXPECT_TRUE(errors.empty());
}

// A long run makes and releases render targets at every scene load: their slots are used again
// (the table does not grow with each load), and an id kept after its release stays dead even
// when its slot holds a new texture.
TEST_F(ResourceTest, ReleasedSlotsAreUsedAgainAndOldIdsStayDead) {
    TextureId first = g().createRenderTarget(8, 8);
    g().releaseTexture(first);
    std::set<TextureId> ids;
    for (int i = 0; i < 1000; ++i) {
        TextureId target = g().createRenderTarget(4 + i % 3, 8);
        ASSERT_NE(target, 0u);
        EXPECT_EQ(g().textureSize(target).x, 4 + i % 3);
        EXPECT_EQ(g().textureSize(first).x, 0) << "the released id names nothing, its slot's new texture neither";
        ids.insert(target);
        g().releaseTexture(target);
    }
    EXPECT_EQ(ids.size(), 1000u) << "every texture has an id of its own";
    TextureId blue = solidTexture({0, 0, 1, 1});
    g().beginFrame();
    g().renderCamera(screenCamera({1, 1, 1, 1}), {fullScreenSprite(first)});
    g().endFrame();
    readBack();
    EXPECT_TRUE(near(pixel(32, 32), {255, 255, 255})) << "an old id draws nothing";
    g().beginFrame();
    g().renderCamera(screenCamera({1, 1, 1, 1}), {fullScreenSprite(blue)});
    g().endFrame();
    readBack();
    EXPECT_TRUE(near(pixel(32, 32), {0, 0, 255}));
    EXPECT_TRUE(errors.empty());
}

// A lost WebGL context takes every GL object with it; here the same context loses them all by
// hand. Rebuilt from what is loaded (a picture from its file, a created texture from its copy, a
// render target and the shaders made again), the frame draws as before.
TEST_F(ResourceTest, AfterALostContextEverythingIsMadeAgainAndDrawsAsBefore) {
    fs::path file = privateTempFile("sp_render_test_lost.png");
    const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::string error;
    ASSERT_TRUE(writePngRgba(file.string(), 2, 2, rgba, &error)) << error;
    TextureId picture = g().loadTexture(file.string());
    TextureId green = solidTexture({0, 1, 0, 1});
    TextureId target = g().createRenderTarget(16, 16);
    MaterialId plain = g().loadMaterial("no-such-material");  // the plain sprite shader, as a material
    auto frame = [&] {
        g().beginFrame();
        CameraView into;
        into.target = target;
        g().renderCamera(into, {fullScreenSprite(green)});
        CameraView screen = screenCamera();
        g().renderCamera(screen, {DrawItem::sprite(picture, {-5, -5, 5, 10}, Affine2{}, {}, 0, 0),
                                  DrawItem::sprite(target, {0, -5, 5, 10}, Affine2{}, {}, 1, plain)});
        g().endFrame();
        readBack();
        return rgb;
    };
    std::vector<uint8_t> before = frame();
    EXPECT_TRUE(near(pixel(2, 2), {255, 0, 0}));
    EXPECT_TRUE(near(pixel(48, 32), {0, 255, 0}));
    for (GLuint name = 1; name < 256; ++name) {
        glDeleteTextures(1, &name);
        glDeleteFramebuffers(1, &name);
        glDeleteBuffers(1, &name);
        glDeleteProgram(name);
    }
    auto* gles = dynamic_cast<GlesGraphics*>(&g());
    ASSERT_NE(gles, nullptr);
    ASSERT_TRUE(gles->rebuildAfterContextLoss(&error)) << error;
    EXPECT_EQ(frame(), before);
    EXPECT_EQ(errors.size(), 1u) << "only the missing material's line";
    fs::remove(file);
}

class BrokenShaderTest : public RenderTest {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / "sp_render_broken_content";
        fs::remove_all(root);
        fs::create_directories(root / "materials");
        fs::copy(fs::path(SP_TEST_CONTENT_DIR) / "shaders", root / "shaders");
        fs::create_directories(root / "settings");  // the raster threads' table, else a line of its own
        fs::copy(fs::path(SP_TEST_CONTENT_DIR) / "settings" / "raster_threads.json", root / "settings");
        std::ofstream(root / "shaders" / "broken.frag") << "void main() { gl_FragColor = nonsense; }\n";
        std::ofstream(root / "materials" / "broken.json")
            << R"({"passes": [{"shader": "broken"}, {"shader": "broken", "blend": "additive"}]})";
        open(root.string());
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(BrokenShaderTest, OneErrorNamesTheFileAndTheMaterialFallsBackToTheSpriteShader) {
    MaterialId m = g().loadMaterial("broken");
    EXPECT_EQ(g().passCount(m), 2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errorsMentioning(errors, "shaders/broken.frag"), 1);
    EXPECT_EQ(errorsMentioning(errors, "nonsense"), 1);  // the GL compiler's log
    EXPECT_EQ(errors[0].find('\n'), std::string::npos);
    drawFrame({fullScreenSprite(solidTexture({0, 0.25f, 0, 1}), {}, 0, m)});
    EXPECT_TRUE(near(pixel(32, 32), {0, 128, 0}));  // both passes ran: drawn over black, then added
}

// White sprites skip the tint only while the sprite shader is the built-in texture x tint.
TEST_F(ResourceTest, ContentsOwnSpriteShaderDrawsWhiteSpritesToo) {
    fs::path root = fs::temp_directory_path() / "sp_render_own_sprite_shader";
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(fs::path(SP_TEST_CONTENT_DIR) / "shaders", root / "shaders");
    std::ofstream(root / "shaders" / "sprite.frag")
        << "precision mediump float; uniform sampler2D _MainTex; varying vec2 vUv; varying vec4 vColor;\n"
           "void main() { gl_FragColor = texture2D(_MainTex, vUv).bgra * vColor; }\n";
    open(root.string());
    drawFrame({fullScreenSprite(solidTexture({1, 0, 0, 1}))});
    EXPECT_TRUE(near(pixel(32, 32), {0, 0, 255})) << "the content's shader, not the untinted one";
    EXPECT_TRUE(errors.empty());
    fs::remove_all(root);
}

TEST_F(ResourceTest, WithoutShaderFilesTheBuiltInShadersStillDrawSpritesAndText) {
    fs::path empty = fs::temp_directory_path() / "sp_render_no_shaders";
    fs::create_directories(empty);
    open(empty.string());
    drawFrame({fullScreenSprite(solidTexture({0, 0, 1, 1}), {0, 1, 1, 1}),
               DrawItem::textLine("HH", 2, Affine2{}, {1, 0, 0, 1}, TextAlign::Center, 1)});
    EXPECT_TRUE(near(pixel(2, 2), {0, 0, 255}));
    EXPECT_GT(countPixels({255, 0, 0}, 40, 0, 0, kSize, kSize), 20);
    EXPECT_EQ(errorsMentioning(errors, "shaders/sprite."), 1);
    EXPECT_EQ(errorsMentioning(errors, "shaders/text."), 1);
    EXPECT_EQ(errors.size(), 2u);
    fs::remove_all(empty);
}

}  // namespace
}  // namespace sp::test
