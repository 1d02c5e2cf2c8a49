// Lossless WebP pictures in and out, with libwebp: the game's pictures ship as lossless WebP,
// about half the bytes of the same pixels as PNG, for the browser's download and the disk.
//
// It does NOT write lossy WebP, animations or metadata; reading takes any still WebP.
//
//   std::vector<uint8_t> bytes;
//   std::string problem;
//   if (!encodeWebpLossless(w, h, rgba.data(), bytes, &problem)) ...   // straight RGBA, top row first
//   PngImage img;
//   if (!decodeWebp(bytes.data(), bytes.size(), "soap.webp", img, &err)) log.error(err);
//
// Errors: false and one line in *error naming the file (the `name` given) and the problem (not
// a WebP file, corrupt data, too large: at most 4096 pixels a side, as PNG files).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/Png.h"

namespace sp {

// True when the bytes begin as a WebP file does ("RIFF", size, "WEBP").
bool looksLikeWebp(const uint8_t* data, size_t size);
// Straight RGBA8 into out.rgba's storage when its capacity is enough.
bool decodeWebp(const uint8_t* data, size_t size, const std::string& name, PngImage& out, std::string* error,
                PngRows rows = PngRows::TopFirst);
// Width and height from the bytes' header; false when they are not a WebP picture.
bool webpSize(const uint8_t* data, size_t size, int& width, int& height);
// Straight RGBA8, top row first, every pixel kept exactly (also the colour under alpha 0).
bool encodeWebpLossless(int width, int height, const uint8_t* rgba, std::vector<uint8_t>& out, std::string* problem);

}  // namespace sp
