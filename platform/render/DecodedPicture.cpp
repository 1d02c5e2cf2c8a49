#include "render/DecodedPicture.h"

#include <fstream>

#include "render/OpaqueArea.h"
#include "render/PictureFile.h"

namespace sp {
namespace {

// "x y width height" in pixels from the top-left, beside NAME.webp (or NAME.png) as NAME.opaque;
// none, or one that does not fit the picture: no area.
RectF opaqueAreaFromFile(const std::string& picturePath, int width, int height) {
    size_t dot = picturePath.rfind('.');
    size_t slash = picturePath.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::ifstream in(picturePath.substr(0, dot) + ".opaque");
    int x = 0, y = 0, w = 0, h = 0;
    if (!(in >> x >> y >> w >> h) || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width || y + h > height)
        return {};
    float fw = static_cast<float>(width), fh = static_cast<float>(height);
    return {static_cast<float>(x) / fw, static_cast<float>(height - y - h) / fh, static_cast<float>(w) / fw,
            static_cast<float>(h) / fh};
}

}  // namespace

DecodedPicture decodePicture(const std::string& path, std::vector<uint8_t> pixels) {
    DecodedPicture out;
    out.image.rgba = std::move(pixels);
    if (!readPicture(path, out.image, &out.error, PngRows::BottomFirst)) return out;
    premultiplyAlpha(out.image.rgba);
    out.opaque = allOpaque(out.image.rgba);
    out.opaqueArea = out.opaque ? RectF{0, 0, 1, 1} : opaqueAreaFromFile(path, out.image.width, out.image.height);
    if (!out.opaque) out.visibleArea = visibleAreaOf(out.image.rgba, out.image.width, out.image.height);
    return out;
}

void premultiplyAlpha(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255) continue;
        rgba[i] = static_cast<uint8_t>((rgba[i] * a + 127) / 255);
        rgba[i + 1] = static_cast<uint8_t>((rgba[i + 1] * a + 127) / 255);
        rgba[i + 2] = static_cast<uint8_t>((rgba[i + 2] * a + 127) / 255);
    }
}

RectF visibleAreaOf(const std::vector<uint8_t>& rgba, int width, int height) {
    PixelBox box = visibleBox(rgba.data(), width, height);
    float w = static_cast<float>(width), h = static_cast<float>(height);
    return {static_cast<float>(box.x) / w, static_cast<float>(box.y) / h, static_cast<float>(box.width) / w,
            static_cast<float>(box.height) / h};
}

bool allOpaque(const std::vector<uint8_t>& rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

}  // namespace sp
