// Writes a rasterised picture in the smallest form that keeps every pixel: lossless WebP, or PNG
// where that is smaller (RGB when every pixel is opaque). The chosen bytes are decoded again and
// compared with the original before they replace the file, so a picture never changes on the way;
// the other format's file of the same name is removed, so the game finds the one written.
//   sp_pack_picture IN.png OUT_BASE      (writes OUT_BASE.webp or OUT_BASE.png)
#include <cstdio>
#include <string>
#include <vector>

#include "core/AtomicFile.h"
#include "render/Png.h"
#include "render/Webp.h"

namespace {

bool allOpaque(const sp::PngImage& image) {
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] != 255) return false;
    return true;
}

std::vector<uint8_t> withoutAlpha(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> rgb;
    rgb.reserve(rgba.size() / 4 * 3);
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) rgb.insert(rgb.end(), &rgba[i], &rgba[i + 3]);
    return rgb;
}

// The PNG's bytes: RGB for an opaque picture, else RGBA.
bool pngBytes(const sp::PngImage& image, std::vector<uint8_t>& out, std::string& problem) {
    if (allOpaque(image))
        return sp::encodePngRgb(image.width, image.height, withoutAlpha(image.rgba).data(), out, &problem);
    return sp::encodePngRgba(image.width, image.height, image.rgba.data(), out, &problem);
}

bool pack(const std::string& in, const std::string& base, std::string* error) {
    sp::PngImage image;
    if (!sp::readPng(in, image, error)) return false;
    std::vector<uint8_t> webp, png;
    std::string problem;
    if (!sp::encodeWebpLossless(image.width, image.height, image.rgba.data(), webp, &problem)) {
        *error = base + ".webp: " + problem;
        return false;
    }
    if (!pngBytes(image, png, problem)) {
        *error = base + ".png: " + problem;
        return false;
    }
    bool usePng = png.size() < webp.size();
    const std::vector<uint8_t>& bytes = usePng ? png : webp;
    std::string out = base + (usePng ? ".png" : ".webp");
    sp::PngImage check;
    bool read = usePng ? sp::decodePng(bytes.data(), bytes.size(), out, check, error)
                       : sp::decodeWebp(bytes.data(), bytes.size(), out, check, error);
    if (!read) return false;
    if (check.width != image.width || check.height != image.height || check.rgba != image.rgba) {
        *error = out + ": pixels changed when written again";
        return false;
    }
    if (!sp::writeFileAtomically(out, bytes.data(), bytes.size(), error)) return false;
    std::remove((base + (usePng ? ".webp" : ".png")).c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN.png OUT_BASE\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!pack(argv[1], argv[2], &error)) {
        std::fprintf(stderr, "sp_pack_picture: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
