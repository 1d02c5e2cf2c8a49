// GlesGraphics: set-up, frames, cameras, batches, immediate-mode quads and read-back.
#include "backend/gles/GlesGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "render/OutlineBands.h"

namespace sp {

namespace {

constexpr uint32_t kMaxQuadsPerDraw = 16383;  // 4 vertices each must fit 16-bit indices
// Pictures read ahead go up a few a frame: about 2 ms of a software driver's copying, or one
// screen-sized background.
constexpr size_t kReadAheadUploadBytes = 4u << 20;

// Every draw shares one index list that starts at vertex 0: six indices per quad, two triangles
// that meet on the corner 0-2 diagonal. The last quad, 16382, starts at vertex 65528 and ends at
// 65531, which still fits in 16 bits.
std::vector<uint16_t> quadIndices() {
    std::vector<uint16_t> indices;
    indices.reserve(kMaxQuadsPerDraw * 6);
    for (uint32_t q = 0; q < kMaxQuadsPerDraw; ++q) {
        auto v = static_cast<uint16_t>(q * 4);
        for (uint16_t i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(v + i));
    }
    return indices;
}

Rgba premultiplied(Rgba c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }

}  // namespace

// Rounds the two edges, not the position and the size, so parts that share an edge meet without a
// gap or an overlap. With a base 101 pixels wide, the halves 0-0.5 and 0.5-1 both round the middle
// to 51, giving widths of 51 and 50.
PixelRect subRect(const PixelRect& base, const RectF& part) {
    int x0 = base.x + static_cast<int>(std::lround(part.xMin() * static_cast<float>(base.width)));
    int y0 = base.y + static_cast<int>(std::lround(part.yMin() * static_cast<float>(base.height)));
    int x1 = base.x + static_cast<int>(std::lround(part.xMax() * static_cast<float>(base.width)));
    int y1 = base.y + static_cast<int>(std::lround(part.yMax() * static_cast<float>(base.height)));
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that do not overlap give a width or height of 0, never a negative one, so callers
// need only test for an empty size.
PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

GlesGraphics::GlesGraphics(const RenderSetup& setup) : setup_(setup) {}

// The GL deletes act on the current context, so the one these objects were made in must still be
// current here.
GlesGraphics::~GlesGraphics() {
    for (const TextureSlot& slot : textures_) {
        if (slot.framebuffer) glDeleteFramebuffers(1, &slot.framebuffer);
        if (slot.texture) glDeleteTextures(1, &slot.texture);
    }
    for (GLuint name : spareFramebufferNames_) glDeleteFramebuffers(1, &name);
    for (GLuint name : spareTextureNames_) glDeleteTextures(1, &name);
    // An entry deletes its GL program only if its name still maps to that entry's index, so
    // entries that share a name do not each issue a delete.
    for (size_t i = 0; i < programs_.size(); ++i)
        if (programsByName_[programs_[i].name] == static_cast<int>(i)) glDeleteProgram(programs_[i].id);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
}

// Set-up that can fail lives in initialise(), since the constructor has no way to return an error.
// On failure the half-built object is destroyed here; the destructor skips buffer names that are
// still 0.
std::unique_ptr<GlesGraphics> GlesGraphics::create(const RenderSetup& setup, std::string* error) {
    std::unique_ptr<GlesGraphics> graphics(new GlesGraphics(setup));
    if (!graphics->initialise(error)) return nullptr;
    return graphics;
}

// Goes to the callback of the setup if there is one, otherwise to stderr.
void GlesGraphics::reportError(const std::string& line) {
    if (setup_.onError) {
        setup_.onError(line);
    } else {
        std::fprintf(stderr, "[error] %s\n", line.c_str());
    }
}

bool GlesGraphics::initialise(std::string* error) {
    // glGetString() returns null when no context is current, so this check comes before any GL
    // object is made.
    if (!glGetString(GL_VERSION)) {
        if (error) *error = "graphics: no current OpenGL ES 2 context";
        return false;
    }
    const uint8_t white[4] = {255, 255, 255, 255}, clear[4] = {0, 0, 0, 0};
    white_ = createTexture(1, 1, white);
    clear_ = createTexture(1, 1, clear);
    makeBuffers();

    // Must be the first program made: the plain material below refers to it by index 0.
    programFor("sprite");  // program 0
    if (setup_.drawCaches) drawList_.setAreas(this);
    // The plain material has to be entry 0: drawBatch() falls back to it when a material is not
    // found, and the clipped, opaque and untinted paths are chosen by comparing with it.
    MaterialSlot plain;
    plain.alive = true;
    plain.passes.push_back({0, BlendMode::Premultiplied});
    materials_.push_back(plain);
    immediate_.reserve(64);
    matrixStack_.reserve(8);
    uploadReadPictures();  // and free their pixels: the rest are uploaded when asked for
    return true;
}

// Both buffers are left bound on purpose. uploadVertices() and drawQuads() work on whatever is
// bound and do not bind a buffer themselves, so code that binds another must put these back.
void GlesGraphics::makeBuffers() {
    std::vector<uint16_t> indices = quadIndices();
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    vertexBufferBytes_ = 0;
    // Attributes 0, 1 and 2 are position, texture coordinate and colour, in the order drawQuads()
    // sets their pointers.
    for (GLuint attribute = 0; attribute < 3; ++attribute) glEnableVertexAttribArray(attribute);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // mirrored sprites (negative scale) turn their quads around
}

// --- Frame ----------------------------------------------------------------------------------

void GlesGraphics::beginFrame() {
    // Has to run before the resets below, which wipe the held calls and the other state of the
    // unfinished frame.
    if (!settled_) finishScreen();  // the last frame was not presented
    settled_ = false;
    // Atlases are stamped with this number when used. Replaced ones can be released just after it
    // moves on, as the batches that might have needed them belong to the previous frame.
    ++frame_;
    stats_ = FrameStats{};
    releaseReplacedAtlases();
    uploadReadPictures(kReadAheadUploadBytes);
    loadMaterialAhead();
    inQuads_ = false;
    bound_.valid = false;
    current_.count = 0;
    current_.whole = true;
    held_ = 0;
    // Calls can be held back only when there is a valid shown frame to compare them with. Drawing
    // just the differences also needs a screen that keeps its pixels between frames.
    holding_ = shownValid_;
    heldRepeat_ = true;
    damageable_ = shownValid_ && screen_.keepsPixels;
    clipping_ = drawnWhole_ = false;
    drawnRects_.clear();
    screenDrawn_ = barsDrawn_ = false;
}

// With no valid target, endQuads() and clearColor() do nothing until another camera is bound.
void GlesGraphics::endFrame() {
    inQuads_ = false;
    bound_.valid = false;
    glFlush();  // let the GPU start on the frame while the game prepares the next one
}

// Sets the target, viewport, scissor and world-to-clip matrix together. It marks the binding
// invalid first, so each early return leaves nothing to draw into; callers check bound_.valid.
void GlesGraphics::bindTarget(const CameraView& camera) {
    PixelRect base = screen_.game;
    GLuint framebuffer = screen_.framebuffer;
    bound_.valid = false;
    if (camera.target != 0) {
        const TextureSlot* slot = textureSlot(camera.target);
        if (!slot || !slot->framebuffer) return;  // released or not a target: nothing to draw into
        base = {0, 0, slot->width, slot->height};
        framebuffer = slot->framebuffer;
    }
    // The camera's viewport is a fraction of its base: the game area of the screen, or the whole
    // of a target texture.
    PixelRect viewport = subRect(base, camera.viewport);
    if (viewport.width <= 0 || viewport.height <= 0) return;
    bound_ = {framebuffer, viewport, true, camera.target};
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    // glClear() ignores the viewport but obeys the scissor, so this is what keeps a camera's clear
    // inside its own part of the target.
    glEnable(GL_SCISSOR_TEST);
    scissorTo(viewport);
    float aspect = static_cast<float>(viewport.width) / static_cast<float>(viewport.height);
    float sx = 1.0f / (camera.halfHeight * aspect), sy = 1.0f / camera.halfHeight;
    // Maps the visible world to clip space, -1 to 1. With halfHeight 5 and a 1600x800 viewport, sx
    // is 0.1 and sy 0.2; for a centre at x = 3, tx is -0.3, so world x = 13 lands on 1.3 - 0.3 =
    // 1, the right edge.
    matrix_ = {sx, 0, 0, sy, -camera.center.x * sx, -camera.center.y * sy, 0};
    // Matrices pushed under the previous camera mean nothing under this one.
    matrixStack_.clear();
}

// Cameras with a texture target are drawn at once. Screen cameras are recorded first and may be
// held, either because they repeat the shown frame so far or because the screen can later be
// updated where it differs. Held calls are drawn before anything that is drawn directly, which
// keeps the order of the calls.
void GlesGraphics::renderCamera(const CameraView& camera, const std::vector<DrawItem>& items) {
    if (camera.target != 0) {
        drawHeldCalls();  // they may read what this camera draws
        drawCamera(camera, items);
        return;
    }
    recordScreenCall(camera, items);
    // The call just recorded is the last one, hence count - 1. Once one held call differs,
    // heldRepeat_ stays false for the rest of the frame, as it is part of this test.
    bool repeats = holding_ && heldRepeat_ && repeatsShown(current_.count - 1);
    if (holding_ && (repeats || damageable_)) {
        heldRepeat_ = repeats;
        ++held_;
        inQuads_ = false;
        bindTarget(camera);  // bound as if drawn: immediate-mode quads may follow (and draw it first)
        return;
    }
    drawHeldCalls();
    drawCamera(camera, items);
}

// Binds, sorts, finds what is hidden, then draws in that order: the covered flags and the layer
// both work on the sorted list. A layer may supply the first items, and drawItems() draws the
// rest.
void GlesGraphics::drawCamera(const CameraView& camera, const std::vector<DrawItem>& items) {
    inQuads_ = false;
    if (camera.target == 0) startScreen();
    bindTarget(camera);
    // Written as !(x > 0) so that a NaN is refused along with zero and negative sizes, each of
    // which would make the matrix useless.
    if (!bound_.valid || !(camera.halfHeight > 0)) {
        bound_.valid = false;
        return;
    }
    // Screen pixels per world unit: a viewport 800 high with halfHeight 5 gives 80, and the layer
    // margin below is then 1.5 / 80, about 0.019 units.
    float pixelsPerUnit = static_cast<float>(bound_.viewport.height) / (2 * camera.halfHeight);
    bool clears = camera.clear == ClearFlags::ColorAndDepth;
    drawList_.sort(items);
    // Only a camera that clears can use a layer, since its result does not depend on what was in
    // the target before.
    Layer* layer = setup_.drawCaches && clears ? &nextLayer() : nullptr;
    // A pixel and a half of margin: a quad's filtered edge stays inside its box.
    if (layer) layer->run.hoistSettled(items, drawList_.drawingOrder(), 1.5f / pixelsPerUnit);
    covered_.clear();
    bool clearCovered = false;
    if (setup_.drawCaches && !items.empty()) {
        float aspect = static_cast<float>(bound_.viewport.width) / static_cast<float>(bound_.viewport.height);
        Vec2 low = camera.viewportToWorld({0, 0}, aspect), high = camera.viewportToWorld({1, 1}, aspect);
        // Flags items hidden by others in covered_ and tells whether the clear colour would be
        // hidden too, in which case the clear is skipped.
        clearCovered = findCovered(items, drawList_.sorted(), *this, {low.x, low.y, high.x - low.x, high.y - low.y},
                                   pixelsPerUnit, covered_);
        for (uint8_t c : covered_) stats_.coveredItems += c;
    }
    size_t first = layer ? drawFromLayer(*layer, camera, items, pixelsPerUnit) : 0;
    // If the layer supplied items, a clear now would wipe them out, so it runs only when drawing
    // starts from item 0.
    if (first == 0 && clears && !clearCovered) eachClip([&] { clearBound(camera.clearColor); });
    drawItems(items, first, pixelsPerUnit);
    // An overlay camera that produced no vertices changed nothing, so its target is not marked as
    // touched.
    if (clears || !drawList_.vertices().empty()) touch(camera.target, boundArea(bound_.viewport));
}

// Turns target pixels into a fraction of the target, cut to 0-1. In a 256x128 texture, {64, 32,
// 128, 64} becomes {0.25, 0.25, 0.5, 0.5}. Without a texture slot the whole area is returned,
// which errs on the large side.
RectF GlesGraphics::boundArea(const PixelRect& pixels) const {
    const TextureSlot* slot = textureSlot(bound_.target);
    if (!slot) return {0, 0, 1, 1};
    float w = static_cast<float>(slot->width), h = static_cast<float>(slot->height);
    float x0 = std::max(0.0f, static_cast<float>(pixels.x) / w), y0 = std::max(0.0f, static_cast<float>(pixels.y) / h);
    float x1 = std::min(1.0f, static_cast<float>(pixels.x + pixels.width) / w);
    float y1 = std::min(1.0f, static_cast<float>(pixels.y + pixels.height) / h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The sorted items from position `first` on, without those covered (drawList_ is sorted).
void GlesGraphics::drawItems(const std::vector<DrawItem>& items, size_t first, float pixelsPerUnit) {
    drawList_.build(items, first, items.size(), pixelsPerUnit, this, covered_.empty() ? nullptr : &covered_);
    if (drawList_.vertices().empty()) return;
    // Uploaded once, outside the loop over clips: each clip draws the same vertices again under
    // another scissor.
    uploadVertices(drawList_.vertices());
    eachClip([&] {
        for (const Batch& batch : drawList_.batches()) drawBatch(batch);
    });
}

// Picks the cheapest way to draw a batch: text, clipped sprite, opaque picture, plain sprite, then
// a material with its own passes.
void GlesGraphics::drawBatch(const Batch& batch) {
    if (batch.kind == Batch::Kind::Text) {
        usePass({programFor("text"), BlendMode::Premultiplied}, nullptr, batch.texture);
        drawQuads(batch.firstQuad * 4, batch.quadCount);
        return;
    }
    // Texture 0 means untextured and is drawn white; a non-zero id without a slot was released,
    // and its batch is skipped. The lookup further down therefore has a slot to read.
    if (batch.texture != 0 && !textureSlot(batch.texture)) return;  // released texture
    if (batch.clipped && batch.material == 0) {
        drawClipped(batch);
        return;
    }
    const MaterialSlot* material = materialSlot(batch.material);
    if (!material) material = &materials_[0];
    // Opaque pictures (backgrounds) skip blending: cheaper, and a software rasteriser can then
    // drop whatever the picture covers entirely, the clear included.
    const TextureSlot* texture = textureSlot(batch.texture ? batch.texture : white_);
    // Blending can go only if both the texture and the tint are opaque: either one alone could
    // still let the background through.
    if (material == &materials_[0] && batch.opaqueTint && texture->opaque) {
        usePass({plainProgram(batch), BlendMode::Opaque}, material, batch.texture);
        drawQuads(batch.firstQuad * 4, batch.quadCount);
        return;
    }
    if (material == &materials_[0]) {
        usePass({plainProgram(batch), material->passes[0].blend}, material, batch.texture);
        drawQuads(batch.firstQuad * 4, batch.quadCount);
        return;
    }
    // Each pass draws the same quads again, over the result of the pass before it.
    for (const Pass& pass : material->passes) {
        usePass(pass, material, batch.texture);
        drawQuads(batch.firstQuad * 4, batch.quadCount);
    }
}

// The plain sprite shader, or for a white tint (and a white plain material) the one that only
// reads the texel: the same pixels, with no colour to interpolate or multiply. Only while the
// plain shader is texture x tint x colour (content may bring its own).
int GlesGraphics::plainProgram(const Batch& batch) {
    int plain = materials_[0].passes[0].program;
    bool untinted = batch.whiteTint && materials_[0].color == Rgba{} &&
                    programs_[static_cast<size_t>(plain)].textureTimesTint;
    // Tint and material colour must both be white: the cheaper shader applies neither.
    return untinted ? untintedProgram() : plain;
}

// A clipped sprite (DrawList.h): its whole quad, drawn over the pixels of its opaque box without
// blending, then blended over the rest of its visible box (up to four strips around the opaque
// one), or with an outline over bands of it (OutlineBands.h). Each pixel drawn gets what the
// whole quad gives it; those left out would not change.
void GlesGraphics::drawClipped(const Batch& batch) {
    constexpr float kMargin = 0.05f;  // pixels: rounding keeps a pixel this near an edge on the safe side
    // The scissor may already be narrower than the viewport when eachClip() is drawing, so the
    // strips are cut to it and it is put back at the end.
    const PixelRect base = scissor_;
    // The margin widens the visible box and, negated below, shrinks the opaque one. A doubtful
    // edge pixel is thus blended, which is right either way, and not drawn opaque.
    PixelRect seen = intersect(pixelsInside(batch.visible, kMargin), base);
    if (seen.width <= 0 || seen.height <= 0) return;
    PixelRect opaque = intersect(pixelsInside(batch.opaque, -kMargin), seen);
    const bool hasOpaque = opaque.width > 0 && opaque.height > 0;
    if (hasOpaque) {
        usePass({plainProgram(batch), BlendMode::Opaque}, &materials_[0], batch.texture);
        scissorTo(opaque);
        drawQuads(batch.firstQuad * 4, batch.quadCount);
    } else {
        opaque = {seen.x, seen.y, 0, seen.height};  // the left strip is then the whole box
    }
    // Fewer than three points enclose no area, so such a batch takes the strips below.
    if (batch.pointCount >= 3) {
        drawOutlined(batch, seen, hasOpaque ? opaque : PixelRect{}, kMargin);
        scissorTo(base);
        return;
    }
    const int seenRight = seen.x + seen.width, seenTop = seen.y + seen.height;
    const int opaqueRight = opaque.x + opaque.width, opaqueTop = opaque.y + opaque.height;
    // Bottom, top, left, right, with no pixel in two of them, as blending twice would show. For
    // seen {10, 10, 100, 50} and opaque {20, 15, 80, 40} they are 100x5, 100x5, 10x40 and 10x40:
    // 1800 pixels, which with the 3200 opaque ones make 5000. With no opaque box the first three
    // are empty and the fourth is all of seen.
    const PixelRect strips[4] = {{seen.x, seen.y, seen.width, opaque.y - seen.y},
                                 {seen.x, opaqueTop, seen.width, seenTop - opaqueTop},
                                 {seen.x, opaque.y, opaque.x - seen.x, opaque.height},
                                 {opaqueRight, opaque.y, seenRight - opaqueRight, opaque.height}};
    for (const PixelRect& strip : strips) {
        if (strip.width <= 0 || strip.height <= 0) continue;
        usePass({plainProgram(batch), materials_[0].passes[0].blend}, &materials_[0], batch.texture);
        scissorTo(strip);
        drawQuads(batch.firstQuad * 4, batch.quadCount);
    }
    scissorTo(base);
}

// The blended part of a clipped sprite with an outline: the bands of it inside `seen`, without
// the opaque box already drawn.
void GlesGraphics::drawOutlined(const Batch& batch, const PixelRect& seen, const PixelRect& opaque, float margin) {
    const std::vector<Vec2>& world = drawList_.outline();
    const PixelRect& vp = bound_.viewport;
    outlinePixels_.clear();
    for (uint32_t i = 0; i < batch.pointCount; ++i) {
        Vec2 p = world[batch.firstPoint + i];
        // World to clip to pixels, with the scale and offset alone: bindTarget() builds a matrix
        // without rotation. Clip 0 is the middle of the viewport, so 400 in one that starts at 0
        // and is 800 wide.
        outlinePixels_.push_back(
            {static_cast<float>(vp.x) + (matrix_.a * p.x + matrix_.tx + 1) * 0.5f * static_cast<float>(vp.width),
             static_cast<float>(vp.y) + (matrix_.d * p.y + matrix_.ty + 1) * 0.5f * static_cast<float>(vp.height)});
    }
    OutlineRects rects;
    // Works out the rectangles to blend from the outline in pixels; the quad is then drawn once
    // per rectangle, under its scissor.
    outlineBands(outlinePixels_.data(), outlinePixels_.size(), seen, opaque, margin, rects);
    for (size_t i = 0; i < rects.count; ++i) {
        usePass({plainProgram(batch), materials_[0].passes[0].blend}, &materials_[0], batch.texture);
        scissorTo(rects.rects[i]);
        drawQuads(batch.firstQuad * 4, batch.quadCount);
    }
}

// The bound target's pixels whose centres lie inside a world rectangle, or within `margin`
// pixels of it (a negative margin keeps that far inside).
PixelRect GlesGraphics::pixelsInside(RectF world, float margin) const {
    // An empty or NaN rectangle holds no pixels, even with a positive margin.
    if (!(world.width > 0 && world.height > 0)) return {};
    const PixelRect& vp = bound_.viewport;
    auto px = [&](float x) {
        return static_cast<float>(vp.x) + (matrix_.a * x + matrix_.tx + 1) * 0.5f * static_cast<float>(vp.width);
    };
    auto py = [&](float y) {
        return static_cast<float>(vp.y) + (matrix_.d * y + matrix_.ty + 1) * 0.5f * static_cast<float>(vp.height);
    };
    // Sorted after the mapping, so a matrix that flips an axis still gives low and high ends.
    float x0 = std::min(px(world.xMin()), px(world.xMax())), x1 = std::max(px(world.xMin()), px(world.xMax()));
    float y0 = std::min(py(world.yMin()), py(world.yMax())), y1 = std::max(py(world.yMin()), py(world.yMax()));
    // Pixel i has its centre at i + 0.5. For a span from 10.2 to 14.48, a margin of 0.05 gives
    // ceil(9.65) = 10 to floor(14.03) = 14, five pixels; a margin of -0.05 ends at floor(13.93) =
    // 13, four pixels. The result is not cut to the viewport: drawClipped() does that by
    // intersecting.
    int left = static_cast<int>(std::ceil(x0 - margin - 0.5f)), right = static_cast<int>(std::floor(x1 + margin - 0.5f));
    int bottom = static_cast<int>(std::ceil(y0 - margin - 0.5f)), top = static_cast<int>(std::floor(y1 + margin - 0.5f));
    return {left, bottom, std::max(0, right - left + 1), std::max(0, top - bottom + 1)};
}

// Set the scissor through here, not with glScissor() alone: drawClipped() restores from scissor_
// and countShaded() measures against it.
void GlesGraphics::scissorTo(const PixelRect& area) {
    scissor_ = area;
    glScissor(area.x, area.y, area.width, area.height);
}

// Makes the program, uniforms, textures and blending ready for drawQuads(). A null material stands
// for the default colour and no textures of its own.
void GlesGraphics::usePass(const Pass& pass, const MaterialSlot* material, TextureId mainTexture) {
    const Program& program = programs_[static_cast<size_t>(pass.program)];
    if (currentProgram_ != pass.program) {
        glUseProgram(program.id);
        currentProgram_ = pass.program;
    }
    // Column by column, as GL expects. It is sent on each call because uniforms belong to a
    // program and matrix_ can change between draws with the same one.
    const float m[9] = {matrix_.a, matrix_.b, 0, matrix_.c, matrix_.d, 0, matrix_.tx, matrix_.ty, 1};
    glUniformMatrix3fv(program.matrix, 1, GL_FALSE, m);
    Rgba color = premultiplied(material ? material->color : Rgba{});
    glUniform4f(program.color, color.r, color.g, color.b, color.a);
    for (const Sampler& sampler : program.samplers) {
        TextureId texture = 0;
        bool found = false;
        // The batch's own texture wins over a _MainTex set in the material; without one, the
        // material's entry is used.
        if (sampler.name == "_MainTex" && mainTexture != 0) {
            texture = mainTexture;
            found = true;
        } else if (material) {
            for (const auto& [name, value] : material->textures) {
                if (name == sampler.name) {
                    texture = value;
                    found = true;
                    break;
                }
            }
        }
        // Unset: white (an untextured quad shows its colour). Released: clear (draws nothing).
        if (!found || texture == 0) texture = white_;
        // Tested after the white fallback, so an unset texture shows the plain colour while a
        // released one shows nothing.
        if (!textureSlot(texture)) texture = clear_;
        bindTextureUnit(sampler.unit, texture);
    }
    applyBlend(pass.blend);
}

void GlesGraphics::bindTextureUnit(int unit, TextureId id) {
    GLuint texture = slotOf(id).texture;
    // Skips a bind that would change nothing. This holds only while boundUnits_ matches GL, so
    // code that binds or deletes textures elsewhere must keep it up to date. Units beyond the
    // array are bound each time.
    if (static_cast<size_t>(unit) < boundUnits_.size() && boundUnits_[static_cast<size_t>(unit)] == texture) return;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture);
    if (static_cast<size_t>(unit) < boundUnits_.size()) boundUnits_[static_cast<size_t>(unit)] = texture;
}

void GlesGraphics::applyBlend(BlendMode mode) {
    // currentBlend_ mirrors the GL state, so changing the blend state elsewhere would make this
    // early return wrong.
    if (currentBlend_ == static_cast<int>(mode)) return;
    currentBlend_ = static_cast<int>(mode);
    if (mode == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    switch (mode) {
        // The source colour already carries its alpha: half-transparent red (0.5, 0, 0, 0.5) over
        // white gives (1, 0.5, 0.5).
        case BlendMode::Premultiplied: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::Alpha:  // straight colour in the shader; alpha still accumulates like "over"
            // The separate alpha factors stop alpha being multiplied by itself: 0.5 drawn on an
            // empty target leaves 0.5, not 0.25.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive: glBlendFunc(GL_ONE, GL_ONE); break;
        // Works out as target x (source + 1 - alpha), so a fully transparent source leaves the
        // target alone. A premultiplied 0.25 at alpha 0.5 over 0.8 gives 0.8 x 0.75 = 0.6.
        case BlendMode::Multiply: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
        case BlendMode::Opaque: break;
    }
}

// Each upload gives the buffer new storage (orphaning), so the GPU never waits on a buffer that
// earlier draws still read.
void GlesGraphics::uploadVertices(const std::vector<Vertex>& vertices) {
    // Keeps a pointer, not a copy, for countShaded(): the vector must stay alive and unchanged
    // until its quads are drawn.
    uploaded_ = &vertices;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
}

// Draws from the uploaded vertices, split to fit 16-bit indices: 20000 quads go as 16383 and then
// 3617, the second draw starting 65532 vertices further on.
void GlesGraphics::drawQuads(uint32_t firstVertex, uint32_t quadCount) {
    while (quadCount > 0) {
        uint32_t quads = quadCount < kMaxQuadsPerDraw ? quadCount : kMaxQuadsPerDraw;
        // The indices start at 0 and ES 2 has no base vertex for a draw, so the attribute pointers
        // move instead. They are byte offsets into the bound vertex buffer, not addresses.
        const char* base = reinterpret_cast<const char*>(static_cast<uintptr_t>(firstVertex) * sizeof(Vertex));
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, x));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), base + offsetof(Vertex, u));
        // Normalised: bytes 0-255 reach the shader as 0-1.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), base + offsetof(Vertex, r));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_SHORT, nullptr);
        ++stats_.drawCalls;
        stats_.quads += static_cast<int>(quads);
        countShaded(firstVertex, quads);
        firstVertex += quads * 4;
        quadCount -= quads;
    }
}

// Estimates the pixels shaded, for the statistics only. Quads beyond the last uploaded vector are
// not counted.
void GlesGraphics::countShaded(uint32_t firstVertex, uint32_t quads) {
    if (!uploaded_ || firstVertex + quads * 4 > uploaded_->size()) return;
    const PixelRect& vp = bound_.viewport;
    const float sx = 0.5f * static_cast<float>(vp.width), sy = 0.5f * static_cast<float>(vp.height);
    const PixelRect& s = scissor_;
    for (uint32_t q = 0; q < quads; ++q) {
        float xs[4], ys[4];
        for (int i = 0; i < 4; ++i) {
            const Vertex& v = (*uploaded_)[firstVertex + q * 4 + static_cast<uint32_t>(i)];
            xs[i] = static_cast<float>(vp.x) + (matrix_.a * v.x + matrix_.c * v.y + matrix_.tx + 1) * sx;
            ys[i] = static_cast<float>(vp.y) + (matrix_.b * v.x + matrix_.d * v.y + matrix_.ty + 1) * sy;
        }
        // Half the cross product of the diagonals, which is the area of the quad even when it is
        // rotated.
        float area = 0.5f * std::abs((xs[2] - xs[0]) * (ys[3] - ys[1]) - (xs[3] - xs[1]) * (ys[2] - ys[0]));
        float x0 = std::min({xs[0], xs[1], xs[2], xs[3]}), x1 = std::max({xs[0], xs[1], xs[2], xs[3]});
        float y0 = std::min({ys[0], ys[1], ys[2], ys[3]}), y1 = std::max({ys[0], ys[1], ys[2], ys[3]});
        float w = std::min(x1, static_cast<float>(s.x + s.width)) - std::max(x0, static_cast<float>(s.x));
        float h = std::min(y1, static_cast<float>(s.y + s.height)) - std::max(y0, static_cast<float>(s.y));
        if (w <= 0 || h <= 0 || x1 <= x0 || y1 <= y0) continue;
        // Scales the area by the share of the bounding box inside the scissor. A 100x50 upright
        // quad cut to half its width counts 5000 x 2500 / 5000 = 2500; for a rotated one it is an
        // approximation. The test above also keeps the divisor from being zero.
        stats_.shadedPixels += static_cast<int64_t>(area * (w * h) / ((x1 - x0) * (y1 - y0)));
    }
}

void GlesGraphics::clearBound(Rgba c) {
    // Clamped before multiplying: red 2 at alpha 0.5 becomes 0.5, where multiplying first would
    // give 1.
    Rgba p = premultiplied({clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)});
    glClearColor(p.r, p.g, p.b, p.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

// --- Immediate mode -------------------------------------------------------------------------

void GlesGraphics::pushMatrix() { matrixStack_.push_back(matrix_); }

void GlesGraphics::popMatrix() {
    // A pop without a matching push is ignored and leaves the matrix as it is. Binding a camera
    // empties the stack, so pushes do not carry over to the next one.
    if (matrixStack_.empty()) return;
    matrix_ = matrixStack_.back();
    matrixStack_.pop_back();
}

// Makes 0-1 span the viewport: x = 0.25 goes to 2 x 0.25 - 1 = -0.5 in clip space.
void GlesGraphics::loadOrtho01() { matrix_ = {2, 0, 0, 2, -1, -1, 0}; }

// Only remembered here; endQuads() checks that the material and pass exist, so the values that
// count are those set when the quads end.
void GlesGraphics::setPass(MaterialId material, int pass) {
    immediateMaterial_ = material;
    immediatePass_ = pass;
}

// Drops vertices left from a block that was not ended, and resets colour and texture coordinate so
// that neither leaks from the previous block.
void GlesGraphics::beginQuads() {
    inQuads_ = true;
    immediate_.clear();
    immediateColor_ = Rgba{};
    immediateUv_ = Vec2{};
}

// Colour and texture coordinate stick: they apply to each following vertex until changed.
void GlesGraphics::color(Rgba c) { immediateColor_ = c; }
void GlesGraphics::texCoord(Vec2 uv) { immediateUv_ = uv; }

void GlesGraphics::vertex(Vec3 p) {
    // Packed with the colour and coordinate in force now. z is dropped, and a vertex outside a
    // begin/end pair is ignored.
    if (inQuads_) immediate_.push_back(packVertex(p.x, p.y, immediateUv_.x, immediateUv_.y, immediateColor_));
}

void GlesGraphics::endQuads() {
    if (!inQuads_) return;
    inQuads_ = false;
    // Vertices that do not fill a quad are dropped: ten make two quads, and the last two are cut
    // off by the resize below.
    auto quads = static_cast<uint32_t>(immediate_.size() / 4);
    if (!bound_.valid || quads == 0) return;
    // Held cameras came earlier in the frame, so they must be on the target before these quads go
    // on top.
    drawHeldCalls();
    if (bound_.target == 0) current_.whole = false, screenDrawn_ = drawnWhole_ = true;  // drawn, but not as a camera
    const MaterialSlot* material = materialSlot(immediateMaterial_);
    if (!material || immediatePass_ < 0 || immediatePass_ >= static_cast<int>(material->passes.size())) return;
    immediate_.resize(quads * 4);
    uploadVertices(immediate_);
    // No main texture is passed, so the samplers take theirs from the material, or white.
    usePass(material->passes[static_cast<size_t>(immediatePass_)], material, 0);
    drawQuads(0, quads);
    // Where the quads landed, in the target's pixels (a pixel more each way for rounding).
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    // matrix_ may have been replaced or rotated since the camera was bound, so all four of its
    // factors are applied and the bounds are taken over the results.
    for (const Vertex& v : immediate_) {
        float cx = matrix_.a * v.x + matrix_.c * v.y + matrix_.tx, cy = matrix_.b * v.x + matrix_.d * v.y + matrix_.ty;
        x0 = std::min(x0, cx), y0 = std::min(y0, cy), x1 = std::max(x1, cx), y1 = std::max(y1, cy);
    }
    const PixelRect& vp = bound_.viewport;
    auto px = [&](float clip) { return static_cast<float>(vp.x) + (clip + 1) * 0.5f * static_cast<float>(vp.width); };
    auto py = [&](float clip) { return static_cast<float>(vp.y) + (clip + 1) * 0.5f * static_cast<float>(vp.height); };
    int left = static_cast<int>(std::floor(px(x0))) - 1, bottom = static_cast<int>(std::floor(py(y0))) - 1;
    int right = static_cast<int>(std::ceil(px(x1))) + 1, top = static_cast<int>(std::ceil(py(y1))) + 1;
    // Quads may reach past the viewport, but the scissor stops them there, so the touched area
    // ends there too.
    left = std::max(left, vp.x), bottom = std::max(bottom, vp.y);
    right = std::min(right, vp.x + vp.width), top = std::min(top, vp.y + vp.height);
    touch(bound_.target, boundArea({left, bottom, std::max(0, right - left), std::max(0, top - bottom)}));
}

// Clears the bound camera's viewport, not the whole target, because the scissor still applies.
// Held calls go first: drawn later, they would cover the clear.
void GlesGraphics::clearColor(Rgba c) {
    if (!bound_.valid) return;
    drawHeldCalls();
    if (bound_.target == 0) current_.whole = false, screenDrawn_ = drawnWhole_ = true;
    clearBound(c);
    touch(bound_.target, boundArea(bound_.viewport));
}

// --- Capture --------------------------------------------------------------------------------

void GlesGraphics::readPixels(std::vector<uint8_t>& rgb, int& width, int& height) {
    const PixelRect& game = screen_.game;
    width = game.width;
    height = game.height;
    readback_.resize(static_cast<size_t>(width) * height * 4);
    rgb.resize(static_cast<size_t>(width) * height * 3);
    if (width <= 0 || height <= 0) return;
    // A frame held whole repeats the last one drawn, which a screen that keeps its pixels still
    // holds; there, one that differs is drawn now only where it does, if it can be.
    bool repeated = holding_ && heldRepeat_ && held_ == shown_.count;
    // Three outcomes: a repeat on a screen that keeps its pixels needs no drawing, a differing
    // frame is tried with drawDamaged(), and otherwise the held calls are drawn in full.
    if (!(repeated && screen_.keepsPixels) && !(damageable_ && holding_ && held_ > 0 && drawDamaged())) drawHeldCalls();
    // A camera with a texture target may have left its own framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, screen_.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // RGBA bytes are the format ES 2 guarantees for reading, so alpha is read as well and dropped
    // in the copy below.
    glReadPixels(game.x, game.y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
    for (int y = 0; y < height; ++y) {  // GL rows run bottom up; pictures top down
        // With a height of 4, output row 0 is read from GL row 3.
        const uint8_t* src = readback_.data() + static_cast<size_t>(height - 1 - y) * width * 4;
        uint8_t* dst = rgb.data() + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x, src += 4, dst += 3) {
            dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
        }
    }
    // GL now has the screen bound, which may not be what bound_ describes, so immediate-mode
    // drawing waits for the next camera.
    bound_.valid = false;
}

}  // namespace sp
