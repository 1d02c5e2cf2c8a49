/*
 * Compares each frame's sorted items with the copy of the last frame in previous_ to find how long
 * the unchanged leading run is. hoistSettled() reads that copy and update() replaces it, so in one
 * frame the hoisting comes first, and the stamps must follow the order it leaves. update()
 * measures the run with matching(), then chooses between reusing the layer, patching it, redrawing
 * it or doing without. cachedItems_ carries the length of the layer's run to the next frame.
 */
#include "render/StaticLayer.h"

#include <algorithm>

namespace sp {

// sortingOrder is not compared, nor is what a texture or material contains: stamps cover the
// latter. Numbers must be exactly equal, so a NaN in a transform makes an item differ even from
// itself. Any kind but Sprite is compared by its text fields.
bool sameDrawing(const DrawItem& a, const DrawItem& b) {
    const Affine2 &m = a.transform, &n = b.transform;
    if (a.kind != b.kind || !(a.color == b.color) || m.a != n.a || m.b != n.b || m.c != n.c || m.d != n.d ||
        m.tx != n.tx || m.ty != n.ty)
        return false;
    if (a.kind == DrawItem::Kind::Sprite)
        return a.texture == b.texture && a.material == b.material && a.uv == b.uv && a.localRect == b.localRect;
    return a.fontSize == b.fontSize && a.align == b.align && a.text == b.text;
}

namespace {

constexpr size_t kMaxHoistCandidates = 96;  // past this many unsettled items, not worth the search

// The world-space box of a sprite's quad, `margin` wider each way; false for text.
bool boundsOf(const DrawItem& item, float margin, RectF& out) {
    if (item.kind != DrawItem::Kind::Sprite) return false;
    const RectF& r = item.localRect;
    // Starts inside out, so the first corner replaces all four values. All corners are
    // transformed, because under a rotation any of them can be the outermost. NaN corners leave
    // the box inside out, which the check below catches.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    const float xs[2] = {r.xMin(), r.xMax()}, ys[2] = {r.yMin(), r.yMax()};
    for (float x : xs) {
        for (float y : ys) {
            Vec3 p = item.transform.apply({x, y, 0});
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    }
    if (!(x1 >= x0 && y1 >= y0)) return false;  // NaN in the transform
    out = {x0 - margin, y0 - margin, x1 - x0 + 2 * margin, y1 - y0 + 2 * margin};
    return true;
}

// Strict comparisons: boxes that only share an edge do not overlap.
bool overlap(const RectF& a, const RectF& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

}  // namespace

void StaticLayer::hoistSettled(const std::vector<DrawItem>& items, std::vector<uint32_t>& sorted, float margin) {
    size_t lead = 0, n = std::min(previous_.size(), sorted.size());
    while (lead < n && sameDrawing(previous_[lead].item, items[sorted[lead]])) ++lead;
    // Either everything already matches, or too much is unsettled: the search below compares items
    // with last frame's entries pair by pair.
    if (lead == sorted.size() || sorted.size() - lead > kMaxHoistCandidates) return;
    // Each entry of last frame can settle one item only, so two identical items now need two
    // entries then.
    matched_.assign(previous_.size(), 0);
    blockers_.clear();
    kept_.clear();
    size_t out = lead;
    bool unbounded = false;  // a text item was kept: nothing may pass it
    for (size_t i = lead; i < sorted.size(); ++i) {
        const DrawItem& item = items[sorted[i]];
        RectF box;
        bool bounded = boundsOf(item, margin, box);
        bool settled = false;
        for (size_t k = lead; bounded && !unbounded && k < previous_.size() && !settled; ++k) {
            settled = !matched_[k] && sameDrawing(previous_[k].item, item);
            if (settled) matched_[k] = 1;
        }
        // A settled item that meets a kept one must stay behind it, and then blocks others itself.
        // After the lead, with M moving, B settled apart from it and C settled but over it, M B C
        // becomes B M C.
        bool clear = settled && std::none_of(blockers_.begin(), blockers_.end(),
                                             [&](const RectF& b) { return overlap(b, box); });
        if (clear) {
            sorted[out++] = sorted[i];  // out <= i, and the kept ones are saved in kept_
            continue;
        }
        // A sprite whose transform gave no box ends the hoisting just as text does.
        kept_.push_back(sorted[i]);
        if (bounded) blockers_.push_back(box);
        else unbounded = true;
    }
    // Each item after the lead went either to the front or into kept_, so this fills the list
    // exactly to its end.
    std::copy(kept_.begin(), kept_.end(), sorted.begin() + static_cast<long>(out));
}

bool operator==(const LayerKey& a, const LayerKey& b) {
    const CameraView &c = a.camera, &d = b.camera;
    return a.width == b.width && a.height == b.height && c.center == d.center && c.halfHeight == d.halfHeight &&
           c.target == d.target && c.clear == d.clear && c.clearColor == d.clearColor && c.viewport == d.viewport;
}

// Returns how many leading items can stand as they are or with a patch. stamps[i] belongs to
// sorted[i], not to items[i]. A changed stamp ends the run unless `changes` accepts the item;
// accepted ones are noted in patched_ with their old stamp.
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
    // Another camera or size makes the old picture useless, however alike the items are.
    size_t settled = key == previousKey_ ? matching(items, sorted, stamps, changes) : 0;
    Use use;
    // With 5 items cached: 5 settled reuses the layer, 8 settled redraws it with 8, 3 settled
    // redraws it with 3, and 1 settled is below kMinItems, so all is drawn directly.
    if (cachedItems_ > 0 && settled >= cachedItems_) use.items = cachedItems_;
    if (settled >= kMinItems && settled > use.items) use = {settled, true, false};
    // Counts on the caller drawing the layer as `use` says. If its picture is lost, invalidate()
    // must be called, or the next update may reuse it.
    cachedItems_ = use.items;
    // A layer drawn anew, or not used, needs no patches.
    if (use.redraw || use.items == 0) patched_.clear();
    while (!patched_.empty() && patched_.back().position >= use.items) patched_.pop_back();
    use.patch = !patched_.empty();
    previousKey_ = key;
    previous_.resize(sorted.size());  // assigning into kept entries reuses their strings
    for (size_t i = 0; i < sorted.size(); ++i) {
        previous_[i].item = items[sorted[i]];
        // The new stamp replaces the old one, so a patch is reported in this frame only and must
        // be drawn now.
        previous_[i].stamp = stamps[i];
    }
    return use;
}

}  // namespace sp
