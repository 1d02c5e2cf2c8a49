#include "render/StaticLayer.h"

#include <algorithm>

namespace sp {

bool sameDrawing(const DrawItem& a, const DrawItem& b) {
    const Affine2 &m = a.transform, &n = b.transform;
    if (a.kind != b.kind || !(a.color == b.color) || m.a != n.a || m.b != n.b || m.c != n.c || m.d != n.d ||
        m.tx != n.tx || m.ty != n.ty)
        return false;
    if (a.kind == DrawItem::Kind::Sprite)
        return a.texture == b.texture && a.material == b.material && a.uv == b.uv && a.localRect == b.localRect;
    return a.fontSize == b.fontSize && a.align == b.align && a.text == b.text;
}

bool operator==(const LayerKey& a, const LayerKey& b) {
    const CameraView &c = a.camera, &d = b.camera;
    return a.width == b.width && a.height == b.height && c.center == d.center && c.halfHeight == d.halfHeight &&
           c.target == d.target && c.clear == d.clear && c.clearColor == d.clearColor && c.viewport == d.viewport;
}

size_t StaticLayer::matching(const std::vector<Entry>& entries, const std::vector<DrawItem>& items,
                             const std::vector<uint32_t>& sorted, const std::vector<uint64_t>& stamps) {
    size_t n = std::min(entries.size(), sorted.size()), i = 0;
    while (i < n && entries[i].stamp == stamps[i] && sameDrawing(entries[i].item, items[sorted[i]])) ++i;
    return i;
}

StaticLayer::Use StaticLayer::update(const LayerKey& key, const std::vector<DrawItem>& items,
                                     const std::vector<uint32_t>& sorted, const std::vector<uint64_t>& stamps) {
    // The run that stayed the same since last frame; the layer drew previous_'s leading items.
    size_t settled = key == previousKey_ ? matching(previous_, items, sorted, stamps) : 0;
    Use use;
    if (cachedItems_ > 0 && settled >= cachedItems_) use.items = cachedItems_;
    if (settled >= kMinItems && settled > use.items) use = {settled, true};
    cachedItems_ = use.items;
    previousKey_ = key;
    previous_.resize(sorted.size());  // assigning into kept entries reuses their strings
    for (size_t i = 0; i < sorted.size(); ++i) {
        previous_[i].item = items[sorted[i]];
        previous_[i].stamp = stamps[i];
    }
    return use;
}

}  // namespace sp
