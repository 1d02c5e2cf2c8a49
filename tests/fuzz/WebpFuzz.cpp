// Fuzz target: a picture decoded by the WebP reader, and its size read by the headless sprite
// loader's own header reader from the same bytes on disk.
#include <cstdint>

#include "FuzzSupport.h"
#include "core/DefaultAssets.h"
#include "render/Webp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sp::PngImage image;
    std::string error;
    sp::decodeWebp(data, size, "fuzz.webp", image, &error,
                   (size & 1) ? sp::PngRows::BottomFirst : sp::PngRows::TopFirst);
    int w = 0, h = 0;
    sp::webpSize(data, size, w, h);
    sp::DefaultAssets::pictureSize(sp::fuzz::writeScratch("fuzz.webp", data, size), w, h);
    return 0;
}
