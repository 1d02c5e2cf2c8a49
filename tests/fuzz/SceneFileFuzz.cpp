// Fuzz target: a scene file read by the loader into a fresh engine with every game behaviour,
// then a few frames run on what it built, with a touch held and released over the screen.
#include <cstdint>

#include "FuzzSupport.h"
#include "GameBehaviours.h"
#include "core/Engine.h"
#include "physics/Physics2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static sp::ClassRegistry* registry = [] {
        auto* r = new sp::ClassRegistry;
        sp::addEngineComponents(*r);
        sp::addPhysicsComponents(*r);
        sp::addGameBehaviours(*r);
        return r;
    }();
    std::string path = sp::fuzz::writeScratch("scenes/Fuzz.json", data, size);
    sp::EngineOptions options;
    options.contentDir = sp::fuzz::scratch().string();
    options.dataDir = sp::fuzz::scratch().string();
    options.screenWidth = 108;
    options.screenHeight = 192;
    sp::Engine engine(options, registry);
    engine.log().setEcho(false);
    std::string error;
    if (!engine.scenes().loadFile(path, &error)) return 0;
    for (int frame = 0; frame < 4; ++frame) {
        engine.input().setTouch({frame < 3, 54.0f, 96.0f - 20.0f * frame});
        engine.frame(1.0f / 60.0f);
    }
    return 0;
}
