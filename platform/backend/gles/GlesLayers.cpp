// GlesGraphics: cached layers. A camera that clears its target may draw the unchanging leading
// run of its sorted items from a layer drawn earlier (StaticLayer.h decides when), copied into
// the target as a block of texels when the target is a texture, else with one opaque,
// unfiltered, untinted quad: the same pixels as drawing the run again. Where only a mask the
// run reads was drawn into, the layer is drawn again just around that spot.
#include "backend/gles/GlesGraphics.h"

#include <algorithm>
#include <cmath>

namespace sp {

// The layer of the next camera drawn this frame (cameras keep their order from frame to frame).
GlesGraphics::Layer& GlesGraphics::nextLayer() {
    if (layersUsed_ >= layers_.size()) layers_.emplace_back();
    Layer& layer = layers_[layersUsed_++];
    layer.used = true;
    return layer;
}

size_t GlesGraphics::drawFromLayer(Layer& layer, const CameraView& camera, const std::vector<DrawItem>& items,
                                   float pixelsPerUnit) {
    const std::vector<uint32_t>& sorted = drawList_.sorted();
    stamps_.resize(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) stamps_[i] = stampOf(items[sorted[i]]);
    StaticLayer::Use use = layer.run.update({camera, bound_.viewport.width, bound_.viewport.height}, items, sorted,
                                            stamps_, this);
    if (use.items == 0) return 0;
    PixelRect area;
    if (use.patch && !use.redraw) {
        if (!patchArea(layer, camera, items, area)) use.redraw = true;
        if (!use.redraw && area.width > 0 && area.height > 0)
            patchLayer(layer, camera, items, use.items, pixelsPerUnit, area);
    }
    if (use.redraw && !drawLayer(layer, camera, items, use.items, pixelsPerUnit)) {
        layer.run.invalidate();
        bindTarget(camera);
        return 0;
    }
    copyLayer(layer);
    for (size_t i = 0; i < use.items; ++i) stats_.layerItems += covered_.empty() || !covered_[i];
    return use.items;
}

// What the first `count` sorted items hide by themselves (runCovered_), and whether they hide the
// clear, with the camera's target bound. Not what the items after them hide: the layer is kept
// while those move away, and would then show a hole where they were.
bool GlesGraphics::coveredInRun(const CameraView& camera, const std::vector<DrawItem>& items, size_t count,
                                float pixelsPerUnit) {
    const std::vector<uint32_t>& sorted = drawList_.sorted();
    runSorted_.assign(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(std::min(count, sorted.size())));
    runCovered_.clear();
    float aspect = static_cast<float>(bound_.viewport.width) / static_cast<float>(bound_.viewport.height);
    Vec2 low = camera.viewportToWorld({0, 0}, aspect), high = camera.viewportToWorld({1, 1}, aspect);
    return findCovered(items, runSorted_, *this, {low.x, low.y, high.x - low.x, high.y - low.y}, pixelsPerUnit,
                       runCovered_);
}

// Draws the clear and the first `count` sorted items into the layer's target, then binds the
// camera's own target again.
bool GlesGraphics::drawLayer(Layer& layer, const CameraView& camera, const std::vector<DrawItem>& items, size_t count,
                             float pixelsPerUnit) {
    const bool clearCovered = coveredInRun(camera, items, count, pixelsPerUnit);
    int width = bound_.viewport.width, height = bound_.viewport.height;
    const TextureSlot* slot = textureSlot(layer.target);
    if (!slot || slot->width != width || slot->height != height) {
        releaseTexture(layer.target);
        layer.target = createRenderTarget(width, height);
        slot = textureSlot(layer.target);
        if (!slot) return false;
        glBindTexture(GL_TEXTURE_2D, slot->texture);  // copied texel for pixel
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        boundUnits_.assign(boundUnits_.size(), 0);
    }
    CameraView into = camera;
    into.target = layer.target;
    into.viewport = {0, 0, 1, 1};
    bindTarget(into);
    if (!bound_.valid) return false;
    if (!clearCovered) clearBound(camera.clearColor);
    drawList_.build(items, 0, count, pixelsPerUnit, this, &runCovered_);
    if (!drawList_.vertices().empty()) {
        uploadVertices(drawList_.vertices());
        for (const Batch& batch : drawList_.batches()) drawBatch(batch);
    }
    ++stats_.layersDrawn;
    bindTarget(camera);
    return bound_.valid;
}

// Where on the layer (its pixels) the patched items changed: their changed texture area mapped
// through each sprite's quad, a pixel wider each way. False when that cannot be told.
bool GlesGraphics::patchArea(const Layer& layer, const CameraView& camera, const std::vector<DrawItem>& items,
                             PixelRect& area) const {
    const int width = bound_.viewport.width, height = bound_.viewport.height;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    int left = width, bottom = height, right = 0, top = 0;
    for (const StaticLayer::Patched& p : layer.run.patched()) {
        const DrawItem& item = items[drawList_.sorted()[p.position]];
        RectF changed;
        if (!changedUvArea(item, p.oldStamp, &changed)) return false;
        const RectF& uv = item.uv;
        const RectF& r = item.localRect;
        float u0 = std::max(changed.xMin(), std::min(uv.xMin(), uv.xMax()));
        float u1 = std::min(changed.xMax(), std::max(uv.xMin(), uv.xMax()));
        float v0 = std::max(changed.yMin(), std::min(uv.yMin(), uv.yMax()));
        float v1 = std::min(changed.yMax(), std::max(uv.yMin(), uv.yMax()));
        if (!(u1 > u0 && v1 > v0)) continue;  // not in the part of the texture it shows
        const float us[2] = {u0, u1}, vs[2] = {v0, v1};
        for (float u : us) {
            for (float v : vs) {
                Vec3 world = item.transform.apply({r.x + (u - uv.x) / uv.width * r.width,
                                                   r.y + (v - uv.y) / uv.height * r.height, 0});
                Vec2 at = camera.worldToViewport({world.x, world.y}, aspect);
                float x = at.x * static_cast<float>(width), y = at.y * static_cast<float>(height);
                left = std::min(left, static_cast<int>(std::floor(x)) - 1);
                bottom = std::min(bottom, static_cast<int>(std::floor(y)) - 1);
                right = std::max(right, static_cast<int>(std::ceil(x)) + 1);
                top = std::max(top, static_cast<int>(std::ceil(y)) + 1);
            }
        }
    }
    left = std::max(left, 0), bottom = std::max(bottom, 0), right = std::min(right, width), top = std::min(top, height);
    area = {left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
    return true;
}

// Draws the clear and the run again inside `area` of the layer only (scissored): pixels
// outside it did not change.
void GlesGraphics::patchLayer(Layer& layer, const CameraView& camera, const std::vector<DrawItem>& items, size_t count,
                              float pixelsPerUnit, const PixelRect& area) {
    const bool clearCovered = coveredInRun(camera, items, count, pixelsPerUnit);
    CameraView into = camera;
    into.target = layer.target;
    into.viewport = {0, 0, 1, 1};
    bindTarget(into);
    if (bound_.valid) {
        scissorTo(area);
        if (!clearCovered) clearBound(camera.clearColor);
        drawList_.build(items, 0, count, pixelsPerUnit, this, &runCovered_);
        if (!drawList_.vertices().empty()) {
            uploadVertices(drawList_.vertices());
            for (const Batch& batch : drawList_.batches()) drawBatch(batch);
        }
        ++stats_.layersPatched;
    }
    bindTarget(camera);
}

// Into a target that is a texture, the layer's texels are copied as they are (a block copy, no
// shading); otherwise drawn as a quad.
void GlesGraphics::copyLayer(const Layer& layer) {
    const TextureSlot* from = textureSlot(layer.target);
    const TextureSlot* into = bound_.target ? textureSlot(bound_.target) : nullptr;
    GLuint intoTexture = bound_.target ? (into ? into->texture : 0) : screen_.texture;
    const PixelRect& vp = bound_.viewport;
    if (from && intoTexture && from->width == vp.width && from->height == vp.height) {
        glBindFramebuffer(GL_FRAMEBUFFER, from->framebuffer);  // read from the layer
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, intoTexture);
        eachClip([&] {  // a copy ignores the scissor: each damaged rectangle is copied alone
            const PixelRect part = clipping_ ? scissor_ : vp;
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, part.x, part.y, part.x - vp.x, part.y - vp.y, part.width,
                                part.height);
        });
        boundUnits_.assign(boundUnits_.size(), 0);
        glBindFramebuffer(GL_FRAMEBUFFER, bound_.framebuffer);
        return;
    }
    Affine2 cameraMatrix = matrix_;
    loadOrtho01();
    const Rgba white{1, 1, 1, 1};
    immediate_.clear();
    immediate_.push_back(packVertex(0, 0, 0, 0, white));
    immediate_.push_back(packVertex(1, 0, 1, 0, white));
    immediate_.push_back(packVertex(1, 1, 1, 1, white));
    immediate_.push_back(packVertex(0, 1, 0, 1, white));
    uploadVertices(immediate_);
    usePass({untintedProgram(), BlendMode::Opaque}, &materials_[0], layer.target);
    eachClip([&] { drawQuads(0, 1); });
    immediate_.clear();
    matrix_ = cameraMatrix;
}

// A layer no camera drew from for kLayerKeptFrames drawn frames in a row gives its memory back
// (another scene, another screen); a frame that was not drawn at all (`release` false: it
// repeated the last one) does not count.
void GlesGraphics::releaseUnusedLayers(bool release) {
    for (Layer& layer : layers_) {
        if (release) layer.unusedFrames = layer.used ? 0 : layer.unusedFrames + 1;
        if (release && layer.unusedFrames >= kLayerKeptFrames && layer.target) {
            releaseTexture(layer.target);
            layer.target = 0;
            layer.run.invalidate();
        }
        layer.used = false;
    }
    layersUsed_ = 0;
}

}  // namespace sp
