// Decides, frame by frame, when a camera can draw the leading run of its sorted draw list from a
// cached layer: a picture of the clear and those items, drawn once and then copied to the target
// while none of them changes (shown, hidden, moved, tinted, another sprite or material, or a
// texture they read drawn into). What follows the run is drawn over the copy as usual, so the
// pixels are the same as drawing everything.
//
// A run is cached once it has stayed the same for two frames and holds at least kMinItems items;
// it is drawn again when it grows (more leading items settled) or when any of it changed (then
// the frame is drawn directly and the run starts over).
//
//   StaticLayer layer;                                  // one per camera drawn in a frame
//   StaticLayer::Use use = layer.update(key, items, sorted, stamps);
//   if (use.redraw) drawRunIntoLayer(use.items);
//   if (use.items) { copyLayer(); drawFrom(use.items); } else drawAll();
//
// Before that, hoistSettled() may move items that were drawn the same last frame ahead of moving
// items they do not overlap, so that a settled picture drawn above a moving one (a button above
// drifting bubbles) can join the run: pictures that share no pixel draw the same in either order.
//
// Stamps are the caller's change counters for what an item reads besides its own fields (its
// texture's and material's contents), one per sorted position. When the caller can tell where on
// the target such a change shows (a mask drawn into at one spot), the layer is patched there
// instead: only that part of it is drawn again.
#pragma once

#include <cstdint>
#include <vector>

#include "render/Graphics.h"

namespace sp {

// What must be the same for a cached layer to be reused: the camera and its pixel size.
struct LayerKey {
    CameraView camera;
    int width = 0, height = 0;
};

// Says whether an item whose stamp changed can be patched: the change shows only in a part of
// the target that the caller can work out from the old stamp.
class StampChanges {
public:
    virtual ~StampChanges() = default;
    virtual bool patchable(const DrawItem& item, uint64_t oldStamp) const = 0;
};

class StaticLayer {
public:
    static constexpr size_t kMinItems = 2;

    struct Use {
        size_t items = 0;     // leading sorted items the layer stands for; 0: draw everything
        bool redraw = false;  // draw the layer first (its run is new or changed)
        bool patch = false;   // draw the layer again where patched() items changed
    };
    struct Patched {
        uint32_t position;  // in the sorted list
        uint64_t oldStamp;
    };

    // Reorders `sorted` (drawing order) in place: after the lead that matches last frame's list,
    // each item drawn the same last frame whose bounds, `margin` wider each way (world units),
    // meet none of the items kept in place before it moves up to follow that lead, in order.
    // Text has no bounds here: it is never moved and nothing moves past it.
    void hoistSettled(const std::vector<DrawItem>& items, std::vector<uint32_t>& sorted, float margin);
    Use update(const LayerKey& key, const std::vector<DrawItem>& items, const std::vector<uint32_t>& sorted,
               const std::vector<uint64_t>& stamps, const StampChanges* changes = nullptr);
    const std::vector<Patched>& patched() const { return patched_; }  // after an update with patch
    void invalidate() { cachedItems_ = 0; }

private:
    struct Entry {
        DrawItem item;
        uint64_t stamp = 0;
    };
    size_t matching(const std::vector<DrawItem>& items, const std::vector<uint32_t>& sorted,
                    const std::vector<uint64_t>& stamps, const StampChanges* changes);

    std::vector<RectF> blockers_;   // hoistSettled's scratch: bounds of the items kept in place
    std::vector<uint32_t> kept_;    // its scratch: the items kept in place, in order
    std::vector<uint8_t> matched_;  // its scratch: last frame's entries already matched

    LayerKey previousKey_;
    std::vector<Entry> previous_;  // last frame's sorted list
    size_t cachedItems_ = 0;       // how many of previous_'s leading items the layer holds
    std::vector<Patched> patched_;
};

bool sameDrawing(const DrawItem& a, const DrawItem& b);  // the same pixels, wherever sorted
bool operator==(const LayerKey& a, const LayerKey& b);

}  // namespace sp
