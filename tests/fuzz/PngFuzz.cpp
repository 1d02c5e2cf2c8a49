// Fuzz target: a picture decoded by the PNG reader, and its size read by the headless sprite
// loader from the same bytes on disk.
#include <cstdint>

#include "FuzzSupport.h"
#include "core/DefaultAssets.h"
#include "render/Png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sp::PngImage image;
    std::string error;
    sp::decodePng(data, size, "fuzz.png", image, &error);
    int w = 0, h = 0;
    sp::DefaultAssets::pictureSize(sp::fuzz::writeScratch("fuzz.png", data, size), w, h);
    return 0;
}
