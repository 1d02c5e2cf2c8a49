#include "render/DecodedPicture.h"

#include <algorithm>
#include <fstream>

#include "render/OpaqueArea.h"
#include "render/PictureFile.h"
#include "render/PictureHull.h"
#include "render/PictureScale.h"

namespace sp {
namespace {

// The file beside a picture with another extension ("" when the path has none).
std::string besideFile(const std::string& picturePath, const char* extension) {
    size_t dot = picturePath.rfind('.');
    size_t slash = picturePath.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return picturePath.substr(0, dot) + extension;
}

// "x y width height" in pixels from the top-left, beside NAME.webp (or NAME.png) as NAME.opaque;
// none, or one that does not fit the picture: no area.
RectF opaqueAreaFromFile(const std::string& picturePath, int width, int height) {
    std::string path = besideFile(picturePath, ".opaque");
    if (path.empty()) return {};
    std::ifstream in(path);
    int x = 0, y = 0, w = 0, h = 0;
    if (!(in >> x >> y >> w >> h) || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width || y + h > height)
        return {};
    float fw = static_cast<float>(width), fh = static_cast<float>(height);
    return {static_cast<float>(x) / fw, static_cast<float>(height - y - h) / fh, static_cast<float>(w) / fw,
            static_cast<float>(h) / fh};
}

// A reduced texel averages the whole texels under it, and bilinear filtering reaches a texel
// further: the opaque area shrinks and the visible one grows by two reduced texels a side, so
// what is drawn unblended is opaque and what is clipped away is transparent in the reduced
// picture too.
RectF shrunk(RectF area, float dx, float dy) {
    float x0 = area.x + dx, y0 = area.y + dy, x1 = area.xMax() - dx, y1 = area.yMax() - dy;
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

RectF grown(RectF area, float dx, float dy) {
    float x0 = std::max(0.0f, area.x - dx), y0 = std::max(0.0f, area.y - dy);
    float x1 = std::min(1.0f, area.xMax() + dx), y1 = std::min(1.0f, area.yMax() + dy);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void reduceAreas(DecodedPicture& picture) {
    if (picture.opaque) return;
    float dx = 2.0f / static_cast<float>(picture.image.width), dy = 2.0f / static_cast<float>(picture.image.height);
    picture.opaqueArea = shrunk(picture.opaqueArea, dx, dy);
    if (picture.visibleArea.width > 0 && picture.visibleArea.height > 0)
        picture.visibleArea = grown(picture.visibleArea, dx, dy);
}

// NAME.hull beside the picture, for its texture's size. A picture with neither it nor
// NAME.opaque was not made by the content build (a test's, a player's): drawn whole without a word.
void readHull(const std::string& picturePath, DecodedPicture& out) {
    std::string path = besideFile(picturePath, ".hull");
    if (path.empty()) return;
    if (!std::ifstream(path) && !std::ifstream(besideFile(picturePath, ".opaque"))) return;
    out.hullKnown = readPictureHull(path, out.image.width, out.image.height, out.hull, &out.hullError);
    if (!out.hullKnown) out.hullError += "; the picture is drawn whole";
}

}  // namespace

// To be reduced, the picture is read whole into storage of its own, freed as soon as the reduced
// copy is in `pixels`: only one whole picture at a time per reading thread.
DecodedPicture decodePicture(const std::string& path, std::vector<uint8_t> pixels, int divisor) {
    DecodedPicture out;
    PngImage whole;
    if (divisor == 1) whole.rgba = std::move(pixels);
    if (!readPicture(path, whole, &out.error, PngRows::BottomFirst)) return out;
    premultiplyAlpha(whole.rgba);
    out.opaque = allOpaque(whole.rgba);
    out.opaqueArea = out.opaque ? RectF{0, 0, 1, 1} : opaqueAreaFromFile(path, whole.width, whole.height);
    if (!out.opaque) out.visibleArea = visibleAreaOf(whole.rgba, whole.width, whole.height);
    out.fullWidth = whole.width;
    out.fullHeight = whole.height;
    if (divisor > 1 && reducible(whole.width, whole.height)) {
        out.image.rgba = std::move(pixels);
        reducePicture(whole, divisor, out.image);
        out.divisor = divisor;
        reduceAreas(out);
    } else {
        out.image = std::move(whole);
    }
    if (!out.opaque) readHull(path, out);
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
