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

size_t StaticLayer::matching(const std::vector<DrawItem>& items, const std::vector<uint32_t>& sorted,
                             const std::vector<uint64_t>& stamps, const StampChanges* changes) {
    patched_.clear();
    size_t n = std::min(previous_.size(), sorted.size()), i = 0;
    for (; i < n; ++i) {
        const Entry& was = previous_[i];
        const DrawItem& item = items[sorted[i]];
        if (!sameDrawing(was.item, item)) break;
        if (was.stamp == stamps[i]) continue;
        if (!changes || !changes->patchable(item, was.stamp)) break;
        patched_.push_back({static_cast<uint32_t>(i), was.stamp});
    }
    return i;
}

StaticLayer::Use StaticLayer::update(const LayerKey& key, const std::vector<DrawItem>& items,
                                     const std::vector<uint32_t>& sorted, const std::vector<uint64_t>& stamps,
                                     const StampChanges* changes) {
    // The run that stayed the same since last frame (or changed where it can be patched); the
    // layer holds previous_'s leading items.
    patched_.clear();
    size_t settled = key == previousKey_ ? matching(items, sorted, stamps, changes) : 0;
    Use use;
    if (cachedItems_ > 0 && settled >= cachedItems_) use.items = cachedItems_;
    if (settled >= kMinItems && settled > use.items) use = {settled, true, false};
    cachedItems_ = use.items;
    if (use.redraw || use.items == 0) patched_.clear();
    while (!patched_.empty() && patched_.back().position >= use.items) patched_.pop_back();
    use.patch = !patched_.empty();
    previousKey_ = key;
    previous_.resize(sorted.size());  // assigning into kept entries reuses their strings
    for (size_t i = 0; i < sorted.size(); ++i) {
        previous_[i].item = items[sorted[i]];
        previous_[i].stamp = stamps[i];
    }
    return use;
}

}  // namespace sp
