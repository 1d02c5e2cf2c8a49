// Graphics on OpenGL ES 2.0. It needs a current GLES 2 context on the calling thread for its
// whole life (the EGL headless display or the SDL window makes one) and a screen to draw into:
// a framebuffer and the game screen's rectangle inside it, which setScreen() updates when a
// window is resized.
//
// It does NOT create contexts or windows, swap buffers or read input.
//
//   auto g = GlesGraphics::create(setup, &error);   // context already current
//   g->setScreen({fbo, drawableW, drawableH, {x, y, w, h}});
//
// Errors: create() returns null with one line when the context lacks what it needs; later
// problems (files, shaders) go to RenderSetup::onError and never stop drawing.
#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/DecodedPicture.h"
#include "render/DrawList.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Letterbox.h"
#include "render/MaterialFile.h"
#include "render/Occlusion.h"
#include "render/ScreenDamage.h"
#include "render/StaticLayer.h"

namespace sp {

// Where target 0 lives: a framebuffer, its full size, and the game screen within it; and the
// texture that is its colour, when it is one (off-screen), so cached layers can be copied into
// it as a block of texels rather than drawn.
struct ScreenSurface {
    GLuint framebuffer = 0;
    int drawableWidth = 0, drawableHeight = 0;
    PixelRect game;
    GLuint texture = 0;
    // What was drawn stays until drawn over (an off-screen framebuffer, or a window's back buffer
    // that is copied to the screen rather than swapped); a window's back buffer after a swap does
    // not. Where it stays, a frame that changed only in places is drawn only there.
    bool keepsPixels = false;
};

// `part` (0..1, origin bottom-left) of `base`, in whole pixels; the overlap of two rectangles.
PixelRect subRect(const PixelRect& base, const RectF& part);
PixelRect intersect(const PixelRect& a, const PixelRect& b);

class GlesGraphics final : public Graphics,
                           private GlyphAtlasSource,
                           private OpaqueAreaSource,
                           private StampChanges {
public:
    static std::unique_ptr<GlesGraphics> create(const RenderSetup& setup, std::string* error);
    ~GlesGraphics() override;

    // Pictures loaded from then on are reduced to what this screen shows of them (see
    // RenderSetup::layoutWidth); on a larger screen those loaded are read again larger, at once.
    void setScreen(const ScreenSurface& screen);
    // The screen must be drawn whole in the next frame (a window uncovered, a new surface).
    void forgetScreen() { shownValid_ = false; }
    // Settles the frame, for the Display's present(): true when the screen was drawn, false when
    // it was not (its cameras drew what the last frame drawn did, from the same pictures, or no
    // camera drew into it): the last frame shown then stays, and nothing need be presented.
    bool finishScreen();
    const ScreenSurface& screen() const { return screen_; }
    // What the frames settled since the last presentedScreen() drew into the framebuffer (a frame
    // may be settled and never presented), for a Display that presents only that: nothing, the
    // whole screen (true, `rects` empty), or only the rectangles in `rects` (the rest of the
    // framebuffer was already right: see ScreenSurface::keepsPixels).
    bool unpresented(std::vector<PixelRect>& rects) const {
        if (unpresentedWhole_) rects.clear();
        else rects = unpresented_;
        return unpresentedWhole_ || !unpresented_.empty();
    }
    void presentedScreen() {
        unpresented_.clear();
        unpresentedWhole_ = false;
    }

    TextureId loadTexture(const std::string& pngPath) override;
    void readAhead(const std::vector<std::string>& pngPaths, const std::vector<float>& drawnScales = {}) override;
    void readMaterialsAhead(const std::vector<std::string>& names) override;
    TextureId createTexture(int width, int height, const uint8_t* rgba) override;
    void updateTexture(TextureId id, const uint8_t* rgba) override;
    TextureId createRenderTarget(int width, int height) override;
    void releaseTexture(TextureId id) override;
    Vec2 textureSize(TextureId id) const override;

    MaterialId loadMaterial(const std::string& name) override;
    MaterialId cloneMaterial(MaterialId id) override;
    void releaseMaterial(MaterialId id) override;
    void setTexture(MaterialId id, const std::string& property, TextureId texture) override;
    TextureId textureOf(MaterialId id, const std::string& property) const override;
    void setColor(MaterialId id, Rgba color) override;
    int passCount(MaterialId id) const override;

    void beginFrame() override;
    void renderCamera(const CameraView& camera, const std::vector<DrawItem>& items) override;
    void endFrame() override;
    FrameStats stats() const override { return stats_; }

    void pushMatrix() override;
    void popMatrix() override;
    void loadOrtho01() override;
    void setPass(MaterialId material, int pass) override;
    void beginQuads() override;
    void color(Rgba c) override;
    void texCoord(Vec2 uv) override;
    void vertex(Vec3 p) override;
    void endQuads() override;
    void clearColor(Rgba c) override;

    void readPixels(std::vector<uint8_t>& rgb, int& width, int& height) override;

    // After the context lost everything it held (a WebGL context given back by the browser),
    // with the new one current: every texture, render target, shader and buffer is made again
    // from what is loaded (pictures read again from their files, created textures from a copy of
    // their pixels; render targets and cached layers start empty). False with one line when the
    // new context lacks what it needs.
    bool rebuildAfterContextLoss(std::string* error);

private:
    // One drawing into a render target: its version and the part of the target it touched.
    struct Change {
        uint64_t version = 0;
        RectF area;  // 0..1 of the target, origin bottom-left
    };
    static constexpr size_t kKeptChanges = 8;
    struct TextureSlot {
        GLuint texture = 0, framebuffer = 0;
        int width = 0, height = 0;  // a picture's full size, whatever its texture's (divisor)
        bool alive = false;
        bool opaque = false;  // every alpha is 1: drawn without blending where the tint allows
        RectF opaqueArea;     // texture coordinates that hide what is under them (see Occlusion.h)
        uint64_t version = 0;  // changes whenever the pixels may have changed
        std::array<Change, kKeptChanges> changes{};  // the latest drawings, oldest overwritten
        size_t nextChange = 0;
        uint64_t forgotten = 0;  // the latest version whose area is no longer known
        RectF visibleArea{0, 0, 1, 1};  // texture coordinates outside which it shows nothing
        std::vector<Vec2> hull{};       // the same as a convex polygon (PictureHull.h), when known
        bool hullKnown = false;
        uint32_t generation = 0;  // counts the releases of this slot (see kSlotBits)
        std::vector<uint8_t> pixels{};  // a created texture's GL pixels, to make it again (tiny ones)
        int divisor = 1;                // the texture is the picture reduced by this (PictureScale.h)
    };
    // A texture id is its slot's index + 1 in the low kSlotBits and the slot's generation above:
    // released slots are used again (the slot table stays as large as the most textures alive at
    // once, however many come and go over a long run) and an id kept after its release stays
    // dead instead of naming the slot's next texture.
    static constexpr uint32_t kSlotBits = 20;
    static constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
    static size_t slotIndexOf(TextureId id) { return (id & kSlotMask) - 1; }
    TextureSlot& slotOf(TextureId id) { return textures_[slotIndexOf(id)]; }
    struct Sampler {
        std::string name;
        GLint location = -1;
        int unit = 0;
    };
    struct Program {
        std::string name;
        GLuint id = 0;
        GLint matrix = -1, color = -1;
        std::vector<Sampler> samplers;
        bool textureTimesTint = false;  // the built-in sprite shaders' code: texture x tint x colour
    };
    struct Pass {
        int program = 0;
        BlendMode blend = BlendMode::Premultiplied;
    };
    struct MaterialSlot {
        std::vector<Pass> passes;
        std::vector<std::pair<std::string, TextureId>> textures;
        Rgba color;
        std::vector<std::string> readsOnlyAtUv;  // texture properties read only at the own UV
        bool alive = false;
        uint64_t version = 0;  // changes with its textures or colour
    };
    // A screen camera's drawing in one frame: what was asked for and the stamps of what its items
    // read (textures, materials) at that moment. Equal ones draw the same pixels.
    struct ScreenCall {
        CameraView camera;
        std::vector<DrawItem> items;
        std::vector<uint64_t> stamps;
        // For the damage (ScreenDamage.h): the drawing order and each item's box in pixels.
        std::vector<uint32_t> order;
        std::vector<PixelRect> boxes;
        bool measured = false;
    };
    // The screen's cameras of one frame, in order; `whole` unless something else drew into the
    // screen too (immediate-mode quads, a clear).
    struct ScreenRecord {
        std::vector<ScreenCall> calls;  // the first `count` are this frame's; the rest kept for reuse
        size_t count = 0;
        bool whole = true;
    };
    struct AtlasEntry {
        GlyphAtlas atlas;
        TextureId texture = 0;
        uint64_t lastUsed = 0;
    };
    // Where drawing goes now: framebuffer, viewport and the size of the whole target.
    struct BoundTarget {
        GLuint framebuffer = 0;
        PixelRect viewport;
        bool valid = false;
        TextureId target = 0;  // 0: the screen
    };
    // A camera's cached layer (StaticLayer.h): the target it lives in, as large as the viewport.
    struct Layer {
        StaticLayer run;
        TextureId target = 0;
        bool used = false;     // drawn from in the current frame
        int unusedFrames = 0;  // frames in a row no camera drew from it
    };
    // A layer unused for this many frames in a row gives its memory back: not after one, since a
    // frame may leave the screen undrawn (the battery saver's, or headless between pictures).
    static constexpr int kLayerKeptFrames = 2;

    explicit GlesGraphics(const RenderSetup& setup);
    bool initialise(std::string* error);
    void makeBuffers();  // the quads' index and vertex buffers, and the fixed GL state
    void reportError(const std::string& line);

    // Textures (GlesTextures.cpp)
    TextureId addTexture(GLuint texture, int width, int height, GLuint framebuffer = 0, bool opaque = false);
    TextureId placeholderTexture();
    // `divisor`: the largest reduction wanted (materials want their pictures whole).
    TextureId loadPicture(const std::string& pngPath, int divisor);
    // The reduction the screen now allows the picture at `path` (full path), as its scenes draw it.
    int divisorFor(const std::string& path) const;
    TextureId upload(const std::string& path, DecodedPicture& picture);
    // Reads the picture again at `divisor` into its texture (the same id).
    void sharpen(TextureId id, const std::string& path, int divisor);
    // Those RenderSetup::pictures has read by now, until `bytes` of pixels went up (at least one).
    void uploadReadPictures(size_t bytes = SIZE_MAX);
    // Loads the first material asked for ahead that is not loaded yet.
    void loadMaterialAhead();
    TextureId builtinTexture(const std::string& name);
    const TextureSlot* textureSlot(TextureId id) const;

    // Shaders (GlesShaders.cpp)
    int programFor(const std::string& shader);
    int untintedProgram();
    bool buildProgram(const std::string& name, const std::string& vert, const std::string& frag, Program& out,
                      std::string* error);
    std::string readShaderFile(const std::string& file, bool* found);

    // Materials (GlesMaterials.cpp)
    MaterialSlot* materialSlot(MaterialId id);
    const MaterialSlot* materialSlot(MaterialId id) const;
    void touchMaterial(MaterialId id);

    // Glyph atlases (GlesGlyphs.cpp)
    const GlyphAtlas* atlasFor(int pixelSize, bool latin1, TextureId& texture) override;
    const GlyphAtlas* bakedAtlas(int pixelSize, bool latin1, TextureId& texture) const;
    const GlyphAtlas* nearestBakedAtlas(int pixelSize, bool latin1) const;  // null: none baked
    bool openFont();
    void releaseReplacedAtlases();

    // Changes, for the caches (GlesChanges.cpp)
    RectF opaqueArea(TextureId texture) const override;
    RectF visibleArea(TextureId texture) const override;
    const std::vector<Vec2>* visibleHull(TextureId texture) const override;
    void touch(TextureId id, RectF area = {0, 0, 1, 1});
    RectF boundArea(const PixelRect& pixels) const;  // a part of the bound target as 0..1 (GlesGraphics.cpp)
    bool changedUvArea(const DrawItem& item, uint64_t oldStamp, RectF* area) const;
    bool patchable(const DrawItem& item, uint64_t oldStamp) const override;
    uint64_t stampOf(const DrawItem& item) const;

    // Cached layers (GlesLayers.cpp)
    Layer& nextLayer();
    size_t drawFromLayer(Layer& layer, const CameraView& camera, const std::vector<DrawItem>& items,
                         float pixelsPerUnit);
    bool coveredInRun(const CameraView& camera, const std::vector<DrawItem>& items, size_t count, float pixelsPerUnit);
    bool drawLayer(Layer& layer, const CameraView& camera, const std::vector<DrawItem>& items, size_t count,
                   float pixelsPerUnit);
    void copyLayer(const Layer& layer);
    bool patchArea(const Layer& layer, const CameraView& camera, const std::vector<DrawItem>& items,
                   PixelRect& area) const;
    void patchLayer(Layer& layer, const CameraView& camera, const std::vector<DrawItem>& items, size_t count,
                    float pixelsPerUnit, const PixelRect& area);
    void releaseUnusedLayers(bool release);

    // The screen's frames (GlesScreenFrames.cpp)
    ScreenCall& recordScreenCall(const CameraView& camera, const std::vector<DrawItem>& items);
    bool repeatsShown(size_t call) const;
    void drawHeldCalls();  // before anything that could change what the held calls would draw
    bool drawDamaged();    // the held calls, only where they differ from the shown ones: false if not
    void measure(ScreenCall& call);
    PixelRect boxOf(const DrawItem& item, const CameraView& camera, const PixelRect& viewport, float pixelsPerUnit);
    template <class Draw>
    void eachClip(Draw draw);  // draw() once per damaged rectangle scissored to it, or once
    void startScreen();    // before the first drawing into the screen in a frame: the bars

    // Drawing (GlesGraphics.cpp)
    void drawCamera(const CameraView& camera, const std::vector<DrawItem>& items);
    void bindTarget(const CameraView& camera);
    void drawItems(const std::vector<DrawItem>& items, size_t first, float pixelsPerUnit);
    void drawBatch(const Batch& batch);
    void drawClipped(const Batch& batch);
    void drawOutlined(const Batch& batch, const PixelRect& seen, const PixelRect& opaque, float margin);
    int plainProgram(const Batch& batch);
    PixelRect pixelsInside(RectF world, float margin) const;
    void scissorTo(const PixelRect& area);
    void usePass(const Pass& pass, const MaterialSlot* material, TextureId mainTexture);
    void bindTextureUnit(int unit, TextureId id);
    void applyBlend(BlendMode mode);
    void uploadVertices(const std::vector<Vertex>& vertices);
    void drawQuads(uint32_t firstVertex, uint32_t quadCount);
    void countShaded(uint32_t firstVertex, uint32_t quads);  // into stats_.shadedPixels
    void clearBound(Rgba c);

    RenderSetup setup_;
    ScreenSurface screen_;
    int pictureDivisor_ = 1;  // the reduction of pictures loaded for the screen now (PictureScale.h)
    // By path: the largest scale a scene read ahead draws the picture at (readAhead), for every
    // later load of it (a scene loaded again without reading ahead).
    std::unordered_map<std::string, float> drawnScales_;
    FrameStats stats_;
    uint64_t frame_ = 0;

    std::vector<TextureSlot> textures_;
    std::vector<size_t> freeTextureSlots_;  // released slots, taken again first
    // GL names of released render targets, kept (without storage) for the next ones.
    static constexpr size_t kSpareNames = 32;
    std::vector<GLuint> spareTextureNames_, spareFramebufferNames_;
    static GLuint spareName(std::vector<GLuint>& spares);
    static void keepName(std::vector<GLuint>& spares, GLuint name, void (*destroy)(GLsizei, const GLuint*));
    std::unordered_map<std::string, TextureId> texturesByPath_;
    TextureId placeholder_ = 0, white_ = 0, clear_ = 0;

    std::vector<Program> programs_;  // [0] is the plain sprite shader, [1] text
    std::unordered_map<std::string, int> programsByName_;
    std::vector<MaterialSlot> materials_;  // [0] is the plain sprite material
    std::unordered_map<std::string, MaterialId> materialsByName_;
    std::vector<std::string> materialsAhead_;  // to load, one a frame (readMaterialsAhead)

    std::unique_ptr<Font> font_;
    bool fontFailed_ = false;
    std::vector<AtlasEntry> atlases_;
    uint64_t atlasVersion_ = 0;

    uint64_t changes_ = 0;  // the last version handed out to a texture or material
    std::vector<Layer> layers_;
    size_t layersUsed_ = 0;  // layers taken by this frame's cameras so far
    std::vector<uint64_t> stamps_;
    std::vector<uint8_t> covered_;
    std::vector<uint32_t> runSorted_;  // a cached layer's run, for what it hides by itself
    std::vector<uint8_t> runCovered_;

    GLuint vertexBuffer_ = 0, indexBuffer_ = 0;
    const std::vector<Vertex>* uploaded_ = nullptr;  // what the vertex buffer holds, while it does
    size_t vertexBufferBytes_ = 0;
    DrawListBuilder drawList_;
    std::vector<Vec2> outlinePixels_;  // a clipped sprite's outline in the bound target's pixels

    BoundTarget bound_;
    PixelRect scissor_;  // what drawing into the bound target is limited to
    Affine2 matrix_;
    std::vector<Affine2> matrixStack_;
    MaterialId immediateMaterial_ = 0;
    int immediatePass_ = 0;
    std::vector<Vertex> immediate_;
    Rgba immediateColor_;
    Vec2 immediateUv_;
    bool inQuads_ = false;

    // Cached GL state, so repeated batches do not repeat state changes.
    int currentProgram_ = -1;
    int currentBlend_ = -1;
    std::vector<GLuint> boundUnits_;

    std::vector<uint8_t> readback_;

    // Screen calls that repeat the last frame drawn are held back, not drawn, while they do; the
    // first one that does not (or any change to what they read) draws them, and the frame then
    // draws as it goes. A frame held to its end repeats the last one's pixels.
    ScreenRecord current_, shown_;    // this frame's screen calls; those of the last frame drawn
    bool shownValid_ = false;         // the screen shows what shown_ draws
    bool holding_ = false;            // this frame's screen calls so far are held, not drawn
    size_t held_ = 0;                 // how many of current_'s calls are held
    std::vector<Affine2> heldStack_;  // drawHeldCalls' keeping of the caller's matrices
    bool screenDrawn_ = false;        // something was drawn into the screen this frame
    bool barsDrawn_ = false;
    bool settled_ = true;  // finishScreen() ran for this frame
    bool drawnWhenSettled_ = false;
    // Where the screen keeps its pixels, every screen call is held, repeating or not, and at the
    // frame's end drawn only inside the damage (scissored to each of its rectangles, `clips_`).
    bool damageable_ = false;  // this frame may be drawn only where it changed
    bool heldRepeat_ = true;   // every held call repeats the shown one
    bool drawnWhole_ = false;  // something was drawn into the screen outside the damage
    bool clipping_ = false;    // drawing into the screen only inside clips_
    std::vector<PixelRect> clips_;
    std::vector<PixelRect> drawnRects_;   // this frame's, when it drew only those
    std::vector<PixelRect> unpresented_;  // the frames' since the last present, when they drew only those
    bool unpresentedWhole_ = false;
    ScreenDamage damage_;
    // The glyph atlases already baked, and no others (for measuring text without baking).
    class BakedGlyphs final : public GlyphAtlasSource {
    public:
        explicit BakedGlyphs(const GlesGraphics& g) : g_(g) {}
        const GlyphAtlas* atlasFor(int pixelSize, bool latin1, TextureId& texture) override {
            return g_.bakedAtlas(pixelSize, latin1, texture);
        }
        const GlyphAtlas* nearestAtlas(int pixelSize, bool latin1) override {
            return g_.nearestBakedAtlas(pixelSize, latin1);
        }

    private:
        const GlesGraphics& g_;
    } bakedGlyphs_{*this};
    std::vector<uint64_t> orderKeys_;
};

template <class Draw>
void GlesGraphics::eachClip(Draw draw) {
    if (!clipping_ || bound_.target != 0) {
        draw();
        return;
    }
    const PixelRect viewport = bound_.viewport;
    for (const PixelRect& clip : clips_) {
        PixelRect part = intersect(clip, viewport);
        if (part.width <= 0 || part.height <= 0) continue;
        scissorTo(part);
        draw();
    }
    scissorTo(viewport);
}

}  // namespace sp
