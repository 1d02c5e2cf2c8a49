// Writes a picture again in the encoding that is quickest to read (Png.h's QuickToRead), with the
// same pixels: RGB when every pixel is opaque, else RGBA. The result is read back and compared
// with the original before it replaces OUT, so a picture never changes on the way.
//   sp_repack_png IN.png OUT.png
#include <cstdio>
#include <string>
#include <vector>

#include "render/Png.h"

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

bool repack(const std::string& in, const std::string& out, std::string* error) {
    sp::PngImage image, check;
    if (!sp::readPng(in, image, error)) return false;
    std::string temp = out + ".repacked.png";
    bool written = allOpaque(image) ? sp::writePngRgb(temp, image.width, image.height, withoutAlpha(image.rgba).data(),
                                                     error, sp::PngEncoding::QuickToRead)
                                    : sp::writePngRgba(temp, image.width, image.height, image.rgba.data(), error,
                                                       sp::PngEncoding::QuickToRead);
    if (!written) return false;
    bool same = sp::readPng(temp, check, error) && check.width == image.width && check.height == image.height &&
                check.rgba == image.rgba;
    if (same && std::rename(temp.c_str(), out.c_str()) == 0) return true;
    std::remove(temp.c_str());
    if (error && error->empty()) *error = out + (same ? ": cannot rename the finished file" : ": pixels changed when written again");
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN.png OUT.png\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!repack(argv[1], argv[2], &error)) {
        std::fprintf(stderr, "sp_repack_png: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
