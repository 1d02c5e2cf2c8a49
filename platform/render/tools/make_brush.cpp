// Writes the eraser brush: a soft round white spot, opaque in the middle and fading to clear at
// the rim, so stamps along a stroke blend into a smooth band.
//   sp_make_brush OUT.png [SIZE]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "render/Png.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [SIZE]\n", argv[0]);
        return 2;
    }
    int size = argc > 2 ? std::atoi(argv[2]) : 64;
    if (size < 2 || size > 4096) {
        std::fprintf(stderr, "bad brush size %s (2..4096)\n", argv[2]);
        return 2;
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(size * size * 4), 255);
    float centre = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float r = std::hypot(x + 0.5f - centre, y + 0.5f - centre) / centre;  // 0 centre, 1 rim
            float t = std::fmin(std::fmax((1.0f - r) / 0.45f, 0.0f), 1.0f);       // soft outer 45 %
            float alpha = t * t * (3 - 2 * t);
            rgba[static_cast<size_t>((y * size + x) * 4 + 3)] = static_cast<uint8_t>(std::lround(alpha * 255));
        }
    }
    std::string error;
    if (!sp::writePngRgba(argv[1], size, size, rgba.data(), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
