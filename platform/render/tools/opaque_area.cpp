// Writes a picture's opaque area (OpaqueArea.h) beside it, for the renderer to leave out what the
// picture hides.
//   sp_opaque_area IN.png OUT.opaque
#include <cstdio>

#include "render/OpaqueArea.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IN.png OUT.opaque\n", argv[0]);
        return 2;
    }
    sp::PngImage image;
    std::string error;
    if (!sp::readPng(argv[1], image, &error) || !sp::writeOpaqueBox(argv[2], sp::largestOpaqueBox(image), &error)) {
        std::fprintf(stderr, "sp_opaque_area: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
