// GlesGraphics: cached layers. A camera that clears its target may draw the unchanging leading
// run of its sorted items from a layer drawn earlier (StaticLayer.h decides when), copied into
// the target with one opaque, unfiltered quad: the same pixels as drawing the run again.
#include "backend/gles/GlesGraphics.h"

namespace sp {

size_t GlesGraphics::drawFromLayer(const CameraView& camera, const std::vector<DrawItem>& items, float pixelsPerUnit,
                                   bool clearCovered) {
    if (layersUsed_ >= layers_.size()) layers_.emplace_back();
    Layer& layer = layers_[layersUsed_++];
    layer.used = true;
    const std::vector<uint32_t>& sorted = drawList_.sorted();
    stamps_.resize(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) stamps_[i] = stampOf(items[sorted[i]]);
    StaticLayer::Use use = layer.run.update({camera, bound_.viewport.width, bound_.viewport.height}, items, sorted,
                                            stamps_);
    if (use.items == 0) return 0;
    if (use.redraw && !drawLayer(layer, camera, items, use.items, pixelsPerUnit, clearCovered)) {
        layer.run.invalidate();
        bindTarget(camera);
        return 0;
    }
    copyLayer(layer);
    for (size_t i = 0; i < use.items; ++i) stats_.layerItems += covered_.empty() || !covered_[i];
    return use.items;
}

// Draws the clear and the first `count` sorted items into the layer's target, then binds the
// camera's own target again.
bool GlesGraphics::drawLayer(Layer& layer, const CameraView& camera, const std::vector<DrawItem>& items,
                             size_t count, float pixelsPerUnit, bool clearCovered) {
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
    drawList_.build(items, 0, count, pixelsPerUnit, this, covered_.empty() ? nullptr : &covered_);
    if (!drawList_.vertices().empty()) {
        uploadVertices(drawList_.vertices());
        for (const Batch& batch : drawList_.batches()) drawBatch(batch);
    }
    ++stats_.layersDrawn;
    bindTarget(camera);
    return bound_.valid;
}

void GlesGraphics::copyLayer(const Layer& layer) {
    Affine2 cameraMatrix = matrix_;
    loadOrtho01();
    const Rgba white{1, 1, 1, 1};
    immediate_.clear();
    immediate_.push_back(packVertex(0, 0, 0, 0, white));
    immediate_.push_back(packVertex(1, 0, 1, 0, white));
    immediate_.push_back(packVertex(1, 1, 1, 1, white));
    immediate_.push_back(packVertex(0, 1, 0, 1, white));
    uploadVertices(immediate_);
    usePass({0, BlendMode::Opaque}, &materials_[0], layer.target);
    drawQuads(0, 1);
    immediate_.clear();
    matrix_ = cameraMatrix;
}

// A layer no camera drew from in a frame gives its memory back (another scene, another screen).
void GlesGraphics::releaseUnusedLayers() {
    for (Layer& layer : layers_) {
        if (!layer.used && layer.target) {
            releaseTexture(layer.target);
            layer.target = 0;
            layer.run.invalidate();
        }
        layer.used = false;
    }
    layersUsed_ = 0;
}

}  // namespace sp
