// The opaque area of a picture: the largest rectangle of texels whose alpha is 255, less one
// texel on each side that is not the picture's edge, so that filtering anywhere inside it reads
// only opaque texels. The content build writes it beside each picture (NAME.opaque, see
// tools/opaque_area.cpp); the renderer leaves out what such an area hides (Occlusion.h) and
// draws it without blending (DrawList.h).
//
// The opaque mask (core/OpaqueMask.h): cells of kOpaqueMaskCell x kOpaqueMaskCell pixels over
// the picture (the last row and column may be narrower), each set when at least half of its
// pixels have an alpha of 128 or more. The content build writes it as NAME.mask.
//
// The visible area: the smallest rectangle holding every texel whose alpha is not 0, one texel
// more on each side, so that filtering anywhere outside it reads only transparent texels. The
// renderer finds it when it loads a picture and draws nothing outside it.
//
//   PixelBox box = largestOpaqueBox(image);
//   writeOpaqueBox("textures/bath_bg.opaque", box, &error);   // "x y width height"
//   writeOpaqueMask("textures/bath_bg.mask", opaqueMaskOf(image), &error);
//   PixelBox seen = visibleBox(image.rgba.data(), image.width, image.height);
//
// Units: pixels from the top-left, as the PNG's rows. An empty box has width 0.
#pragma once

#include <string>

#include "core/OpaqueMask.h"
#include "render/Png.h"

namespace sp {

struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
};

PixelBox largestOpaqueBox(const PngImage& image);
constexpr int kOpaqueMaskCell = 8;  // pixels a side
OpaqueMask opaqueMaskOf(const PngImage& image, int cell = kOpaqueMaskCell);
// `rgba` holds width x height pixels, 4 bytes each, alpha last; rows in either order (the box's
// y counts rows as they are stored). An empty box when every alpha is 0.
PixelBox visibleBox(const uint8_t* rgba, int width, int height);
// Written whole or not at all (a temporary file renamed over the target).
bool writeOpaqueBox(const std::string& path, const PixelBox& box, std::string* error);

}  // namespace sp
