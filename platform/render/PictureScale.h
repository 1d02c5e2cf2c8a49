// Pictures loaded at the size the screen shows them: how far a picture may be reduced (its
// divisor: 1, 2 or 4 in each direction) and the reduction itself, an area average of
// premultiplied RGBA8, so that colour under alpha 0 stays 0 and bilinear edges keep their shade.
//
//   int divisor = pictureDivisorForScreen(540, 960, 1080, 1920);       // 2: the layout at half size
//   reducePicture(whole, divisor, reduced);                             // 1080x1890 to 540x945
//   pictureDivisor(0.5f * 1.3f);                                        // 1: drawn larger than half
//
// A divisor keeps at least one texel for each screen pixel the picture covers. Sizes in pixels.
#pragma once

#include "render/Png.h"

namespace sp {

constexpr int kMaxPictureDivisor = 4;
// Pictures of at most this many texels stay whole: they would save little and lose fine detail.
constexpr int kSmallestReducedPicture = 128 * 128;

// The largest divisor for a picture drawn at `screenPixelsPerTexel` screen pixels per texel of its
// full size (1 for anything drawn at its full size or larger, or at no size).
int pictureDivisor(float screenPixelsPerTexel);
// The divisor for pictures of a layout of `layoutWidth` x `layoutHeight` pixels (drawn at one
// texel a pixel, or `drawnScale` pixels) fitted whole into a screen of `width` x `height`; 1
// when either is 0. A picture drawn smaller than its size is reduced no further than the
// layout's others: a screen as large as the layout draws every picture whole.
int pictureDivisorForScreen(int width, int height, int layoutWidth, int layoutHeight, float drawnScale = 1);
// The size a side of `size` pixels has at `divisor` (at least 1).
int reducedSide(int size, int divisor);
// Whether a picture of this size is reduced at all at `divisor` > 1.
bool reducible(int width, int height);

// Premultiplied RGBA8 pixels (rows in either order) reduced to reducedSide() of each side by
// area averaging, into `to` (its storage used when large enough); a divisor of 1, or a picture
// not reducible(), is copied as it is.
void reducePicture(const PngImage& from, int divisor, PngImage& to);

}  // namespace sp
