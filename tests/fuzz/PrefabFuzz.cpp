// Fuzz target: a prefab file, prefabs/Fuzz.json beside the game's own, used by a scene in the
// ways a scene can use one (a root, an instance that changes it and adds to it, a template),
// then a few frames run on what the load built.
#include "SceneFuzz.h"

namespace {

// The objects the game's prefabs refer to are there, so an input made from one loads whole.
const char* kScene = R"({ "objects": [
    { "prefab": "Fuzz" },
    { "name": "Holder", "children": [
      { "prefab": "Fuzz", "name": "Changed", "position": [1, 2], "active": true, "scale": [2, 2],
        "components": [ { "type": "AudioSource" } ], "children": [ { "prefab": "Bubble", "name": "Extra" } ] } ] },
    { "name": "BathManager" }, { "name": "KittyHandNFootManager" }, { "name": "Controller" },
    { "prefab": "IdleHint" } ],
  "templates": [ { "prefab": "Fuzz", "name": "Spare" }, { "name": "StarPop" } ] })";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string scene = [] {
        sp::fuzz::content();
        return sp::fuzz::writeScratch("scenes/UsesFuzz.json", reinterpret_cast<const uint8_t*>(kScene), std::strlen(kScene));
    }();
    sp::fuzz::writeScratch("prefabs/Fuzz.json", data, size);
    sp::fuzz::playScene(scene);
    return 0;
}
