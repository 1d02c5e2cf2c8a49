// Writes a picture's opaque area (OpaqueArea.h) and its hull (PictureHull.h) beside it, for the
// renderer to leave out what the picture hides and to draw it only where it shows, and its opaque
// mask, for behaviours to tell its painted pixels from the rest.
//   sp_opaque_area IN.png OUT.opaque [OUT.mask [OUT.hull]]
#include <cstdio>

#include "render/OpaqueArea.h"
#include "render/PictureHull.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: %s IN.png OUT.opaque [OUT.mask [OUT.hull]]\n", argv[0]);
        return 2;
    }
    sp::PngImage image;
    std::string error;
    bool ok = sp::readPng(argv[1], image, &error) && sp::writeOpaqueBox(argv[2], sp::largestOpaqueBox(image), &error);
    if (ok && argc >= 4) ok = sp::writeOpaqueMask(argv[3], sp::opaqueMaskOf(image), &error);
    if (ok && argc == 5) ok = sp::writePictureHull(argv[4], image.width, image.height, sp::pictureHull(image), &error);
    if (!ok) {
        std::fprintf(stderr, "sp_opaque_area: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
