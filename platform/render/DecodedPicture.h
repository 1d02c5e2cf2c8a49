// A picture file (WebP or PNG, PictureFile.h) read into the form textures take: RGBA8 rows bottom row first (GL's
// order), alpha premultiplied (the renderer blends premultiplied), whether every texel is opaque, the opaque area the
// content build wrote beside it (NAME.opaque, see OpaqueArea.h), the visible area found in its pixels and the hull the
// content build wrote (NAME.hull, see PictureHull.h; reduced, grown by two reduced texels too). Reading
// touches no GL, so it may run on any thread (PictureLoader.h). Read with a divisor (PictureScale.h)
// the pixels are reduced once the areas are found: the sizes stay the full picture's, the opaque
// area is drawn in and the visible one widened by two reduced texels a side (what averaging and
// filtering spread).
//
//   DecodedPicture p = decodePicture("content/textures/soap.webp");
//   if (!p.error.empty()) log.error(p.error);        // "PATH: problem"; the pixels are empty
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Math.h"
#include "render/Png.h"

namespace sp {

struct DecodedPicture {
    PngImage image;                     // premultiplied, bottom row first; reduced by `divisor`
    int fullWidth = 0, fullHeight = 0;  // the picture's own size, in the file
    int divisor = 1;                    // image is the picture at 1/divisor of its size (1: as in the file)
    bool opaque = false;  // every alpha is 255
    RectF opaqueArea;     // texture coordinates (origin bottom-left) that hide what is under them
    RectF visibleArea{0, 0, 1, 1};  // texture coordinates outside which every texel is transparent
    // Texture coordinates, counter-clockwise: outside it every texel is transparent (empty: all
    // are). Unknown for an opaque picture, and for one without a readable NAME.hull.
    std::vector<Vec2> hull;
    bool hullKnown = false;
    std::string error;    // set when the file could not be read
    // A broken or missing hull beside a picture the content build made (it has its NAME.opaque):
    // "PATH: problem", for the taker to report; the picture is then drawn whole.
    std::string hullError;
};

// `pixels`: storage to read into when its capacity is enough (memory reserved on another thread
// then stays with that thread's heap when freed there). `divisor`: the reduction asked for (a
// picture too small to reduce is read whole, with divisor 1).
DecodedPicture decodePicture(const std::string& path, std::vector<uint8_t> pixels = {}, int divisor = 1);

// Straight to premultiplied alpha, in place.
void premultiplyAlpha(std::vector<uint8_t>& rgba);
bool allOpaque(const std::vector<uint8_t>& rgba);
// The visible box (OpaqueArea.h) of RGBA8 pixels, bottom row first, in texture coordinates.
RectF visibleAreaOf(const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace sp
