// A picture file read whatever its format: lossless WebP (what the content build ships) or PNG
// (the test pictures, snapshots), told apart by the file's first bytes, not its name.
//
//   PngImage img;
//   std::string err;
//   if (!readPicture("content/textures/soap.webp", img, &err)) log.error(err);
//
// Errors: false and one line in *error naming the file and the problem (missing, neither WebP
// nor PNG, truncated or corrupt, too large: at most 4096 pixels a side).
#pragma once

#include <string>

#include "render/Png.h"

namespace sp {

// Straight RGBA8 into out.rgba's storage when its capacity is enough.
bool readPicture(const std::string& path, PngImage& out, std::string* error, PngRows rows = PngRows::TopFirst);
// Only the header's size; false when the file is missing or neither WebP nor PNG.
bool readPictureSize(const std::string& path, int& width, int& height);

}  // namespace sp
