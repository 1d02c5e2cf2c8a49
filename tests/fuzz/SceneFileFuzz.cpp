// Fuzz target: a scene file read by the loader from a content folder with the game's prefabs,
// controllers and pictures, then a few frames run on what it built.
#include "SceneFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sp::fuzz::content();
    sp::fuzz::playScene(sp::fuzz::writeScratch("scenes/Fuzz.json", data, size));
    return 0;
}
