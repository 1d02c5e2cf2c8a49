// The hull of a picture: a convex polygon of at most kMaxHullPoints corners that holds every
// texel whose alpha is not 0, grown by one texel each way, so that filtering anywhere outside it
// reads only transparent texels. The content build writes it beside each picture (NAME.hull, see
// tools/opaque_area.cpp); the renderer then draws a large picture only over the pixels inside it
// (DrawList.h), which are the pixels whose colour it can change.
//
//   std::vector<Vec2> hull = pictureHull(image);                  // texels, origin top-left
//   writePictureHull("textures/title.hull", image.width, image.height, hull, &error);
//   std::vector<Vec2> uv;                                          // texture coordinates
//   if (!readPictureHull("textures/title.hull", width, height, uv, &error)) log(error);
//
// The file is one line: the picture's width and height in texels, then each corner's x and y
// (texels from the top-left), in order around the polygon. No corners: nothing of the picture
// shows. Corners may lie a little outside the picture.
#pragma once

#include <string>
#include <vector>

#include "core/Math.h"
#include "render/Png.h"

namespace sp {

constexpr int kMaxHullPoints = 8;
constexpr int kMaxHullFilePoints = 32;  // a file with more is refused

// Empty when every alpha is 0 (or the image is empty).
std::vector<Vec2> pictureHull(const PngImage& image, int maxPoints = kMaxHullPoints);
// Written whole or not at all (a temporary file renamed over the target).
bool writePictureHull(const std::string& path, int width, int height, const std::vector<Vec2>& hull,
                      std::string* error);
// The hull in texture coordinates (0..1, origin bottom-left) for a picture loaded at width x
// height; at another size than the file's, grown by two of its texels more (a picture scaled
// down spreads its edge over the next texel). False, with "PATH: problem", when the file is
// missing, broken or not convex.
bool readPictureHull(const std::string& path, int width, int height, std::vector<Vec2>& uv, std::string* error);

// A convex polygon's edges moved outward by dx along x and dy along y (the polygon grown by a
// dx x dy box, or a little more at sharp corners).
std::vector<Vec2> grownPolygon(const std::vector<Vec2>& polygon, float dx, float dy);
// Twice the signed area: positive for counter-clockwise corners (y up).
double doubleArea(const std::vector<Vec2>& polygon);

}  // namespace sp
