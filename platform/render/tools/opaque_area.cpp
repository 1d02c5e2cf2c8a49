// Writes a picture's opaque area (OpaqueArea.h) beside it, for the renderer to leave out what the
// picture hides, and its opaque mask, for behaviours to tell its painted pixels from the rest.
//   sp_opaque_area IN.png OUT.opaque [OUT.mask]
#include <cstdio>

#include "render/OpaqueArea.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s IN.png OUT.opaque [OUT.mask]\n", argv[0]);
        return 2;
    }
    sp::PngImage image;
    std::string error;
    bool ok = sp::readPng(argv[1], image, &error) && sp::writeOpaqueBox(argv[2], sp::largestOpaqueBox(image), &error);
    if (ok && argc == 4) ok = sp::writeOpaqueMask(argv[3], sp::opaqueMaskOf(image), &error);
    if (!ok) {
        std::fprintf(stderr, "sp_opaque_area: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
