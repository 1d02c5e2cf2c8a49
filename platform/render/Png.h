// PNG files in and out, with libpng. Writing goes to a temporary file beside the target and is
// renamed over it only when complete, so a full disk or a crash never leaves half a picture.
//
// It does NOT scale, convert colour spaces or keep gamma/ICC data, and reads no other format
// (PictureFile.h reads WebP or PNG).
//
//   std::string err;
//   if (!writePngRgb("shots/2024-01-02-030405.png", w, h, rgb.data(), &err)) log.error(err);
//   PngImage img;
//   if (!readPng("content/textures/soap.png", img, &err)) log.error(err);
//
// Units: pixels; rows are top row first, as in the file (unless read BottomFirst). Errors: false and one line in *error
// naming the file and the problem (missing, not a PNG, truncated, cannot write with the system's
// reason such as "No space left on device", bad size; a picture read may be at most 4096 pixels a
// side).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sp {

// Straight (not premultiplied) RGBA8, top row first.
struct PngImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

enum class PngRows { TopFirst, BottomFirst };  // BottomFirst: as GL wants them, no copy to flip

// Any PNG (palette, grey, 16-bit, with or without alpha) expanded to RGBA8, into out.rgba's
// storage when its capacity is enough.
bool readPng(const std::string& path, PngImage& out, std::string* error, PngRows rows = PngRows::TopFirst);
// Only the header's size; false when the file is missing or not a PNG (readPng says why).
bool readPngSize(const std::string& path, int& width, int& height);
// The same from bytes in memory; `name` only names them in the error.
bool decodePng(const uint8_t* data, size_t size, const std::string& name, PngImage& out, std::string* error,
               PngRows rows = PngRows::TopFirst);

// Small: libpng's usual row filters and compression. Quick: no row filters and a quick deflate
// (libpng's "fast" setting), the same pixels in about the same bytes (the game's screens: 1 to 2 %
// smaller or larger), written four times and read two to three times faster: for the snapshots
// the game saves within a frame, and pictures made once and read at every start.
enum class PngEncoding { Small, Quick };

// 24-bit RGB (3 bytes a pixel) and 32-bit RGBA, top row first.
bool writePngRgb(const std::string& path, int width, int height, const uint8_t* rgb, std::string* error,
                 PngEncoding encoding = PngEncoding::Small);
bool writePngRgba(const std::string& path, int width, int height, const uint8_t* rgba, std::string* error,
                  PngEncoding encoding = PngEncoding::Small);
// The PNG file's bytes of a 24-bit RGB or 32-bit RGBA picture, made in memory; false with `problem` (no path).
bool encodePngRgb(int width, int height, const uint8_t* rgb, std::vector<uint8_t>& out, std::string* problem,
                  PngEncoding encoding = PngEncoding::Small);
bool encodePngRgba(int width, int height, const uint8_t* rgba, std::vector<uint8_t>& out, std::string* problem,
                   PngEncoding encoding = PngEncoding::Small);

}  // namespace sp
