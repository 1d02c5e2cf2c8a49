// Where one frame of the screen differs from the last one drawn: the pixel rectangles of the
// items that appeared, vanished, moved or changed (in texture, material, tint, uv, rectangle,
// text or order, or in what they read). Redrawing every item of the frame inside those
// rectangles only (scissored, in order, over the camera's clear) gives the pixels a whole redraw
// gives: outside them the same items are drawn in the same order over the same clear.
//
// It does NOT draw or know the GPU: the caller gives each item's box in target pixels (all the
// item can touch, filtering included; boxOfQuad() helps) and the stamps of what each item reads
// besides its own fields (Graphics' textures and materials).
//
//   ScreenDamage damage;
//   damage.reset(gameScreen);                       // nothing damaged yet
//   damage.compare(lastFrame, thisFrame);           // per screen camera, the same camera both frames
//   if (damage.whole()) drawAll();
//   else for (const PixelRect& r : damage.rects()) drawScissoredTo(r);
//
// The rectangles never overlap (a camera that does not clear blends over what is below, so no
// pixel may be drawn twice), and there are at most kMaxRects: near or overlapping ones merge,
// and past that the pair that grows least merges.
//
// Units: pixels of the target, origin bottom-left (GL style), as PixelRect.
#pragma once

#include <cstdint>
#include <vector>

#include "render/Graphics.h"
#include "render/Letterbox.h"

namespace sp {

// One camera's frame as the damage needs it: its items, their stamps, their drawing order
// (drawingOrderOf()) and their boxes in target pixels, all by item index except the order.
struct DamageFrame {
    const std::vector<DrawItem>* items = nullptr;
    const std::vector<uint64_t>* stamps = nullptr;
    const std::vector<uint32_t>* order = nullptr;
    const std::vector<PixelRect>* boxes = nullptr;
};

class ScreenDamage {
public:
    static constexpr size_t kMaxRects = 4;
    // A frame's item unlike the last frame's next one is looked for this many items further on
    // (one that appeared or vanished shifts the rest); past that it counts as new.
    static constexpr size_t kLookAhead = 32;
    // Rectangles this many pixels apart or nearer merge: one scissored pass over them is cheaper.
    static constexpr int kMergeGap = 8;

    void reset(const PixelRect& screen);
    void addWhole() { whole_ = true; }
    void add(PixelRect box);  // clipped to the screen; an empty box adds nothing
    // Adds the boxes of the items of `now` not drawn the same, in the same order, in `was`.
    void compare(const DamageFrame& was, const DamageFrame& now);

    bool whole() const { return whole_; }
    const std::vector<PixelRect>& rects() const { return rects_; }
    long long area() const;  // pixels inside the rectangles (the screen's when whole)

private:
    void mergeOverlaps();
    void mergeCheapestPair();

    PixelRect screen_;
    bool whole_ = false;
    std::vector<PixelRect> rects_;
};

// The item indices in drawing order: by sortingOrder, equal orders keeping list order. `keys`
// is scratch, kept by the caller so that a steady frame allocates nothing.
void drawingOrderOf(const std::vector<DrawItem>& items, std::vector<uint32_t>& order, std::vector<uint64_t>& keys);

// The pixels a quad with these world corners can touch in a viewport (pixels) that shows the
// camera's view: its bounding box, `margin` pixels wider each way for filtering and rounding.
// The whole viewport when a corner is not a finite number.
PixelRect boxOfQuad(const Vec2 (&corners)[4], const CameraView& camera, const PixelRect& viewport, int margin);

}  // namespace sp
