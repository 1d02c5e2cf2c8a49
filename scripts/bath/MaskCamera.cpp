#include "MaskCamera.h"

#include <string>

#include "core/Components.h"
#include "core/Engine.h"
#include "core/FieldCodecs.h"

namespace sp {
namespace {

constexpr const char* kNoToolWarning =
    "CurrentCleaningTools not assigned. It may be Ok, or you need to assign in the script where OnMouseDown is "
    "being controlled----Manual Warning Shown by Developer";

// The picture area in the mask camera's world units: the scene places the camera so that this
// square covers the kitten's picture as the main camera shows it.
constexpr RectF kImageRect{-11.5f, -4, 16, 16};
constexpr Rgba kEraserColor{0, 0, 1, 1};

}  // namespace

Ref<MaskCamera> MaskCamera::instance = Ref<MaskCamera>::named("MaskCamera", "instance");

void MaskCamera::describe(Fields<MaskCamera>& f) {
    f.field("EraserMaterial", &MaskCamera::EraserMaterial);
    f.field("CurrentCleaningTools", &MaskCamera::CurrentCleaningTools);
    f.field("Dust", &MaskCamera::Dust);
    f.field("ImageRect", &MaskCamera::ImageRect);
    f.field("PreviousRect", &MaskCamera::PreviousRect);
    f.field("OffsetX", &MaskCamera::OffsetX);
    f.field("OffsetY", &MaskCamera::OffsetY);
}

Camera& MaskCamera::maskCamera() const {
    auto* camera = object().get<Camera>();
    if (!camera) throw MissingReference("MissingReference: MaskCamera on '" + object().path() + "' needs a Camera");
    return *camera;
}

void MaskCamera::start() {
    firstFrame = true;
    instance = this;
    // Crossed on purpose: the target is as wide as the screen is high.
    int width = input().screenHeight(), height = input().screenWidth();
    Camera& camera = maskCamera();
    if (Graphics* g = graphics()) {
        rnd = g->createRenderTarget(width, height);
        for (const Material& m : Dust) g->setTexture(m.id, "_MaskTex", rnd);
    }
    camera.targetTexture = rnd;
    camera.targetWidth = width;
    camera.targetHeight = height;
    ImageRect = kImageRect;
    log().info("H: W : " + std::to_string(input().screenHeight()) + " : " + std::to_string(input().screenWidth()));
}

void MaskCamera::update() {
    newHolePosition.reset();
    const TouchState& touch = input().touch();
    if (touch.held) {
        Vec3 p = input().screenToWorld(maskCamera(), {touch.x, touch.y, 0});
        if (ImageRect.contains({p.x, p.y})) {
            newHolePosition = Vec2{(p.x - (ImageRect.xMin() + OffsetX)) * kMaskWidth / ImageRect.width,
                                   (p.y - (ImageRect.yMin() + OffsetY)) * kMaskHeight / ImageRect.height};
        }
    }
    // Nothing is rendered in a run without pictures: the step after rendering happens here.
    if (!graphics()) afterRender(nullptr);
}

void MaskCamera::onPostRender() {
    if (Graphics* g = graphics()) afterRender(g);
}

void MaskCamera::afterRender(Graphics* g) {
    if (firstFrame) {
        firstFrame = false;
        if (g) g->clearColor({0, 0, 0, 0});
    }
    if (!newHolePosition) return;
    if (CurrentCleaningTools) {
        CutHole({kMaskWidth, kMaskHeight}, *newHolePosition);
    } else {
        log().warning(kNoToolWarning);
    }
}

void MaskCamera::CutHole(Vec2 imageSize, Vec2 imageLocalPosition) {
    Graphics* g = graphics();
    TextureId brush = g ? g->textureOf(EraserMaterial.id, "_MainTex") : 0;
    Vec2 e = brush ? g->textureSize(brush) : Vec2{0, 0};
    RectF h{(imageLocalPosition.x - e.x * 0.5f) / imageSize.x, (imageLocalPosition.y - e.y * 0.5f) / imageSize.y,
            e.x / imageSize.x, e.y / imageSize.y};
    if (!g) {
        PreviousRect = h;
        return;
    }
    g->pushMatrix();
    g->loadOrtho01();
    for (int pass = 0; pass < g->passCount(EraserMaterial.id); ++pass) {
        g->setPass(EraserMaterial.id, pass);
        quad(*g, {h.xMin(), h.yMax()}, {h.xMax(), h.yMax()}, {h.xMax(), h.yMin()}, {h.xMin(), h.yMin()});
        // The band to the last stamp: corners alternate between the two rectangles, which
        // stretches one brush image across the gap. Only pass 0 sees the old rectangle.
        const RectF& p = PreviousRect;
        quad(*g, {p.xMin(), p.yMax()}, {h.xMax(), h.yMax()}, {p.xMax(), p.yMin()}, {h.xMin(), h.yMin()});
        PreviousRect = h;
    }
    g->popMatrix();
}

// One brush image over four corners, given top-left, top-right, bottom-right, bottom-left.
void MaskCamera::quad(Graphics& g, Vec2 topLeft, Vec2 topRight, Vec2 bottomRight, Vec2 bottomLeft) {
    g.beginQuads();
    g.color(kEraserColor);
    g.texCoord({0, 1});
    g.vertex({topLeft.x, topLeft.y, 0});
    g.texCoord({1, 1});
    g.vertex({topRight.x, topRight.y, 0});
    g.texCoord({1, 0});
    g.vertex({bottomRight.x, bottomRight.y, 0});
    g.texCoord({0, 0});
    g.vertex({bottomLeft.x, bottomLeft.y, 0});
    g.endQuads();
}

void MaskCamera::detaching() {
    Graphics* g = graphics();
    if (g && rnd) g->releaseTexture(rnd);
    rnd = 0;
}

}  // namespace sp
