// Fuzz target: an animator controller file, animators/Fuzz.json beside the game's own, played
// by an object with a picture and a child (what clips animate), every bool turned over in turn
// while a few frames run.
#include "SceneFuzz.h"
#include "core/Animator.h"

namespace {

const char* kScene = R"({ "objects": [
    { "name": "Box", "components": [ { "type": "SpriteRenderer", "sprite": "soap" },
                                     { "type": "Animator", "controller": "Fuzz" } ],
      "children": [ { "name": "Lid", "components": [ { "type": "SpriteRenderer", "sprite": "bubble" } ] } ] } ] })";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string scene = [] {
        sp::fuzz::content();
        return sp::fuzz::writeScratch("scenes/UsesFuzz.json", reinterpret_cast<const uint8_t*>(kScene), std::strlen(kScene));
    }();
    sp::fuzz::writeScratch("animators/Fuzz.json", data, size);
    sp::fuzz::playScene(scene, [](sp::Engine& engine, int frame) {
        sp::Object* box = engine.world().find("Box");
        sp::Animator* animator = box ? box->get<sp::Animator>() : nullptr;
        if (!animator) return;
        auto bools = animator->bools();
        if (!bools.empty()) {
            auto& [name, value] = bools[static_cast<size_t>(frame) % bools.size()];
            animator->setBool(name, !value);
        }
    });
    return 0;
}
