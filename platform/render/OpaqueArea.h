// The opaque area of a picture: the largest rectangle of texels whose alpha is 255, less one
// texel on each side that is not the picture's edge, so that filtering anywhere inside it reads
// only opaque texels. The content build writes it beside each picture (NAME.opaque, see
// tools/opaque_area.cpp); the renderer leaves out what such an area hides (Occlusion.h).
//
//   PixelBox box = largestOpaqueBox(image);
//   writeOpaqueBox("textures/bath_bg.opaque", box, &error);   // "x y width height"
//
// Units: pixels from the top-left, as the PNG's rows. An empty box has width 0.
#pragma once

#include <string>

#include "render/Png.h"

namespace sp {

struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
};

PixelBox largestOpaqueBox(const PngImage& image);
// Written whole or not at all (a temporary file renamed over the target).
bool writeOpaqueBox(const std::string& path, const PixelBox& box, std::string* error);

}  // namespace sp
