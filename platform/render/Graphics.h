// The 2D renderer: textures, render targets, materials with passes, sorted and batched sprite
// and text drawing per camera, immediate-mode quads in a 0..1 space, and reading the finished
// screen back as RGB pixels. One Graphics belongs to one Display (see Display.h), which made it.
//
// It does NOT know scene objects, components or cameras as objects: the engine turns those into
// plain CameraView and DrawItem values each frame. It has no depth buffer (order is sortingOrder,
// then list order), no 3D, no mipmaps, and nothing here is thread-safe (game thread only).
//
//   Graphics& g = display->graphics();
//   TextureId soap = g.loadTexture("textures/soap.webp");       // relative to the content root
//   MaterialId eraser = g.loadMaterial("eraser");               // materials/eraser.json
//   std::vector<DrawItem> items{DrawItem::sprite(soap, sprite.localRect(), worldTransform)};
//   g.beginFrame();
//   g.renderCamera(mainCamera, items);                          // cameras in depth order
//   g.renderCamera(maskCamera, {});                             // its target stays bound:
//   g.pushMatrix(); g.loadOrtho01(); g.setPass(eraser, 0);      //   draw straight into it
//   g.beginQuads(); g.color({0, 0, 1, 1});
//   g.texCoord({0, 1}); g.vertex({0.4f, 0.6f, 0});  ...  g.endQuads();
//   g.popMatrix();
//   g.endFrame();
//
// Units: world units for cameras and draw items; pixels for texture and target sizes; texture
// coordinates and the immediate-mode space are 0..1 with (0, 0) at the BOTTOM-left (of the
// picture as seen, or of the bound target). Colours are straight (not premultiplied) 0..1.
//
// Cost: one draw call per run of consecutive sprites sharing texture and material (after
// sorting), per material pass. A plain sprite whose picture is fully opaque and whose tint alpha
// is 1 is drawn without blending. With RenderSetup::drawCaches (the default) what an opaque part
// of a plain sprite hides is not drawn (Occlusion.h), a large plain sprite is drawn only over the
// pixels its visible texels reach and without blending over its opaque area (DrawList.h), and a
// camera that clears its target draws its unchanging leading run of items as one copy of a
// cached layer (StaticLayer.h); the pixels are the same. A frame whose screen cameras ask for
// what the last frame drawn asked for, from the same pictures, draws nothing into the screen
// (it shows that frame already) and is not presented (Display::present() says so). Where the
// screen keeps its pixels from one frame to the next (headless, or a window that copies its back
// buffer to the screen instead of swapping), a frame that changed only in places is drawn only in
// the rectangles around what appeared, vanished, moved or changed there (every item meeting them,
// in order, scissored), and only those are presented. Steady frames allocate nothing.
//
// Errors never stop the game. Each problem logs one line through RenderSetup::onError and
// gives something visible: a missing or broken PNG gives a magenta/black checker texture, a
// missing material or one whose shader fails to compile draws with the plain sprite shader,
// an unknown or released id draws nothing (and is not reported every frame).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Math.h"

namespace sp {

class PictureLoader;

// 0 is "none": as a texture, "the screen" when used as a camera target; as a material, the plain
// sprite shader. Ids are never reused within one Graphics.
using TextureId = uint32_t;
using MaterialId = uint32_t;

// What a Display hands to the Graphics it makes.
struct RenderSetup {
    std::string contentRoot = "content";  // holds shaders/, materials/, textures/
    std::string fontPath;                 // empty: Quicksand Bold, else DejaVu Sans Bold
    // One line per problem (file and cause). Empty: written to stderr as "[error] ...".
    std::function<void(const std::string&)> onError;
    // One line about how the display was set up (said once, when it is made). Empty: not said.
    std::function<void(const std::string&)> onInfo;
    // Draw less for the same pixels: leave out pictures hidden under opaque ones, keep each
    // camera's unchanging leading run of pictures in a cached layer, and draw a large picture
    // only where its texels are visible, its opaque area unblended (off: every item, whole).
    bool drawCaches = true;
    // With drawCaches, a frame that repeats the last one drawn is not drawn (off: every frame is
    // drawn, as a benchmark of drawing wants).
    bool skipUnchangedFrames = true;
    // The layout's size in screen pixels at which pictures show at their own size (the content's
    // 1080x1920): on a smaller screen pictures are loaded reduced to the size it shows them
    // (PictureScale.h), less those its scenes draw larger (readAhead's drawnScales), and read
    // again when the screen grows. Only the textures shrink: sizes and texture coordinates stay
    // the full picture's. 0 x 0: every picture at its full size (for pictures larger than the screen).
    int layoutWidth = 0, layoutHeight = 0;
    // Pictures already being read (PictureLoader.h), by file path: loadTexture takes a picture
    // from here rather than reading it again, and what is read by the time the Graphics is made
    // is uploaded then. Null: every picture is read when asked for.
    std::shared_ptr<PictureLoader> pictures;
};

enum class ClearFlags { ColorAndDepth, DepthOnly, Nothing };  // no depth buffer: DepthOnly = Nothing
enum class TextAlign { Left, Center, Right };

// One camera's view for one render: orthographic, looking down -z at the world's x/y plane.
struct CameraView {
    Vec2 center{0, 0};         // world point at the middle of the viewport
    float halfHeight = 5;      // world units from the middle to the top edge
    TextureId target = 0;      // 0 = the screen, else a render target
    ClearFlags clear = ClearFlags::ColorAndDepth;
    Rgba clearColor{0, 0, 0, 1};
    RectF viewport{0, 0, 1, 1};  // part of the target, 0..1, origin bottom-left

    // aspect = width / height of the viewport in pixels (the target's aspect for a full viewport).
    Vec2 viewportToWorld(Vec2 p01, float aspect) const {
        return {center.x + (p01.x * 2 - 1) * halfHeight * aspect, center.y + (p01.y * 2 - 1) * halfHeight};
    }
    Vec2 worldToViewport(Vec2 world, float aspect) const {
        return {((world.x - center.x) / (halfHeight * aspect) + 1) * 0.5f,
                ((world.y - center.y) / halfHeight + 1) * 0.5f};
    }
};

// One thing to draw: a sprite quad or a line of text. Build with sprite() / text().
struct DrawItem {
    enum class Kind { Sprite, Text };
    Kind kind = Kind::Sprite;
    int sortingOrder = 0;      // ascending; equal orders keep list order
    Affine2 transform;         // local to world
    Rgba color;                // sprite tint or text colour

    // Sprite: `localRect` is the quad in local units relative to the pivot (Sprite::localRect()),
    // `uv` the part of the texture it shows. The texture is the material's "_MainTex".
    TextureId texture = 0;
    RectF uv{0, 0, 1, 1};
    RectF localRect{-0.5f, -0.5f, 1, 1};
    MaterialId material = 0;

    // Text: UTF-8, `fontSize` = the em height in local units. The block of lines is centred
    // vertically on the local origin; Left starts at x = 0, Center centres on it, Right ends at it.
    std::string text;
    float fontSize = 1;
    TextAlign align = TextAlign::Center;

    static DrawItem sprite(TextureId texture, RectF localRect, const Affine2& transform, Rgba tint = {},
                           int sortingOrder = 0, MaterialId material = 0, RectF uv = {0, 0, 1, 1}) {
        DrawItem d;
        d.texture = texture;
        d.localRect = localRect;
        d.transform = transform;
        d.color = tint;
        d.sortingOrder = sortingOrder;
        d.material = material;
        d.uv = uv;
        return d;
    }
    static DrawItem textLine(std::string utf8, float fontSize, const Affine2& transform, Rgba color = {},
                             TextAlign align = TextAlign::Center, int sortingOrder = 0) {
        DrawItem d;
        d.kind = Kind::Text;
        d.text = std::move(utf8);
        d.fontSize = fontSize;
        d.transform = transform;
        d.color = color;
        d.align = align;
        d.sortingOrder = sortingOrder;
        return d;
    }
};

// Counted from beginFrame(): every GPU draw call, and every quad (sprite, glyph, immediate quad).
struct FrameStats {
    int drawCalls = 0;
    int quads = 0;
    int coveredItems = 0;  // left out: hidden under an opaque picture
    int layerItems = 0;    // drawn as part of a cached layer's copy
    int layersDrawn = 0;   // cached layers drawn again
    int layersPatched = 0;  // cached layers drawn again in part, where a texture they read changed
    // Pixels the draw calls covered, scissor included (each quad's area, times the share of its
    // box inside the scissor): what the fragment shaders ran on, about.
    int64_t shadedPixels = 0;
    bool unchanged = false;  // the screen's cameras repeated the last frame drawn: none was drawn
    // Pixels of the screen drawn (the whole game screen, or only the rectangles where the frame
    // changed, where the screen keeps its pixels); 0 when the screen was not drawn.
    int damagedPixels = 0;
};

class Graphics {
public:
    virtual ~Graphics() = default;

    // --- Textures (pixels; bilinear, clamp to edge) -------------------------------------------
    // A picture file (WebP or PNG) below the content root (or an absolute path); the same path
    // twice gives the same id. Missing or broken: one error line and the checker placeholder (64 x 64).
    virtual TextureId loadTexture(const std::string& pngPath) = 0;
    // Starts reading these pictures (paths as loadTexture takes them) off the frame, for a scene
    // about to load: each is uploaded a few a frame as it is read, and loadTexture then finds it
    // (or finishes reading it at once). Pictures already loaded are left alone. Drawing nothing
    // (or without RenderSetup::pictures) it does nothing. `drawnScales`: for each, how much larger
    // than its own pixel size its scene draws it (scenePictureFiles), for the size it is read at.
    virtual void readAhead(const std::vector<std::string>& pngPaths, const std::vector<float>& drawnScales = {}) {
        (void)pngPaths, (void)drawnScales;
    }
    // Loads these materials (names as loadMaterial takes them), one at the start of each frame,
    // for a scene about to load: their shaders are compiled then, not in the frame that builds
    // the scene, which finds them loaded. Materials already loaded are left alone.
    virtual void readMaterialsAhead(const std::vector<std::string>& names) { (void)names; }
    // Straight-alpha RGBA8 rows, bottom row first (GL order). updateTexture keeps the size.
    virtual TextureId createTexture(int width, int height, const uint8_t* rgba) = 0;
    virtual void updateTexture(TextureId id, const uint8_t* rgba) = 0;
    // RGBA8, no depth, starts transparent black; a camera target and a texture for materials.
    virtual TextureId createRenderTarget(int width, int height) = 0;
    // Frees the GPU memory; the id then draws nothing. Releasing 0 or an unknown id is ignored.
    virtual void releaseTexture(TextureId id) = 0;
    // Size in pixels; textureSize(0) is the screen. Unknown ids give (0, 0).
    virtual Vec2 textureSize(TextureId id) const = 0;

    // --- Materials ------------------------------------------------------------------------------
    // materials/NAME.json: passes (shader + blend), texture properties, colour. Loading a name
    // twice gives the same (shared) material; clone it for a separate "_MaskTex".
    virtual MaterialId loadMaterial(const std::string& name) = 0;
    virtual MaterialId cloneMaterial(MaterialId id) = 0;
    virtual void releaseMaterial(MaterialId id) = 0;
    virtual void setTexture(MaterialId id, const std::string& property, TextureId texture) = 0;
    virtual TextureId textureOf(MaterialId id, const std::string& property) const = 0;  // 0 if unset
    virtual void setColor(MaterialId id, Rgba color) = 0;
    virtual int passCount(MaterialId id) const = 0;  // 1 for the plain sprite material 0

    // --- Frame ----------------------------------------------------------------------------------
    virtual void beginFrame() = 0;
    // Draws the items sorted by sortingOrder into the camera's target; consecutive sprites with
    // the same texture and material share one draw call. Afterwards the target stays bound, with
    // the camera's world matrix, for immediate-mode drawing until the next renderCamera/endFrame.
    virtual void renderCamera(const CameraView& camera, const std::vector<DrawItem>& items) = 0;
    virtual void endFrame() = 0;
    virtual FrameStats stats() const = 0;

    // --- Immediate mode, into the bound target ----------------------------------------------------
    virtual void pushMatrix() = 0;
    virtual void popMatrix() = 0;
    virtual void loadOrtho01() = 0;  // (0, 0) bottom-left, (1, 1) top-right of the bound target
    // Material pass for the following quads; material 0 = plain sprite, untextured (white).
    virtual void setPass(MaterialId material, int pass) = 0;
    // Four vertices per quad, drawn as triangles 1-2-3 and 1-3-4. color and texCoord apply to
    // the vertices that follow. A trailing incomplete quad is dropped.
    virtual void beginQuads() = 0;
    virtual void color(Rgba c) = 0;
    virtual void texCoord(Vec2 uv) = 0;
    virtual void vertex(Vec3 p) = 0;  // z is ignored
    virtual void endQuads() = 0;
    // Clears only the colour of the bound target's camera viewport.
    virtual void clearColor(Rgba c) = 0;

    // --- Capture ----------------------------------------------------------------------------------
    // The screen as it was drawn this frame: 24-bit RGB, top row first, w x h = the screen.
    // Call after endFrame() and before Display::present().
    virtual void readPixels(std::vector<uint8_t>& rgb, int& width, int& height) = 0;
};

}  // namespace sp
