// A Graphics that draws nothing: every call is accepted and does nothing, every query answers
// "none" (id 0, size (0, 0), one pass). Tests derive from it and override only the calls they
// record or the answers they need, so a run through the real SceneRenderer needs no GPU:
//
//   struct Cameras : NullGraphics {
//       std::vector<CameraView> drawn;
//       void renderCamera(const CameraView& v, const std::vector<DrawItem>&) override { drawn.push_back(v); }
//   };
#pragma once

#include "render/Graphics.h"

namespace sp {

class NullGraphics : public Graphics {
public:
    TextureId loadTexture(const std::string&) override { return 0; }
    TextureId createTexture(int, int, const uint8_t*) override { return 0; }
    void updateTexture(TextureId, const uint8_t*) override {}
    TextureId createRenderTarget(int, int) override { return 0; }
    void releaseTexture(TextureId) override {}
    Vec2 textureSize(TextureId) const override { return {0, 0}; }

    MaterialId loadMaterial(const std::string&) override { return 0; }
    MaterialId cloneMaterial(MaterialId) override { return 0; }
    void releaseMaterial(MaterialId) override {}
    void setTexture(MaterialId, const std::string&, TextureId) override {}
    TextureId textureOf(MaterialId, const std::string&) const override { return 0; }
    void setColor(MaterialId, Rgba) override {}
    int passCount(MaterialId) const override { return 1; }

    void beginFrame() override {}
    void renderCamera(const CameraView&, const std::vector<DrawItem>&) override {}
    void endFrame() override {}
    FrameStats stats() const override { return {}; }

    void pushMatrix() override {}
    void popMatrix() override {}
    void loadOrtho01() override {}
    void setPass(MaterialId, int) override {}
    void beginQuads() override {}
    void color(Rgba) override {}
    void texCoord(Vec2) override {}
    void vertex(Vec3) override {}
    void endQuads() override {}
    void clearColor(Rgba) override {}

    // No screen: an empty picture of 0 x 0 pixels.
    void readPixels(std::vector<uint8_t>& rgb, int& width, int& height) override {
        rgb.clear();
        width = height = 0;
    }
};

}  // namespace sp
