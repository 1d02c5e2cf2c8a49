// What the scene-reading fuzz targets share: a content folder in the scratch folder with the
// game's own prefabs, animator controllers and settings (copied, so a target can add its input
// beside them) and its pictures (the built textures, linked), and one run of a scene file in a
// fresh engine with every game behaviour: the load, then a few frames with a touch held and
// released over the screen.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "FuzzSupport.h"
#include "GameBehaviours.h"
#include "core/Engine.h"
#include "physics/Physics2D.h"

namespace sp::fuzz {

inline const std::filesystem::path& content() {
    static const std::filesystem::path dir = [] {
        const std::filesystem::path& d = scratch();
        const std::filesystem::path source = SP_FUZZ_SOURCE_CONTENT;
        auto options = std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
        for (const char* folder : {"prefabs", "animators", "settings"}) std::filesystem::copy(source / folder, d / folder, options);
        std::error_code ec;
        std::filesystem::create_directory_symlink(std::filesystem::path(SP_FUZZ_BUILT_CONTENT) / "textures", d / "textures", ec);
        return d;
    }();
    return dir;
}

// Loads the scene file and plays a few frames of it; `touched` may poke the loaded engine.
inline void playScene(const std::string& path, const std::function<void(Engine&, int frame)>& touched = {}) {
    static ClassRegistry* registry = [] {
        auto* r = new ClassRegistry;
        addEngineComponents(*r);
        addPhysicsComponents(*r);
        addGameBehaviours(*r);
        return r;
    }();
    EngineOptions options;
    options.contentDir = content().string();
    options.dataDir = scratch().string();
    options.screenWidth = 108;
    options.screenHeight = 192;
    Engine engine(options, registry);
    engine.log().setEcho(false);
    std::string error;
    if (!engine.scenes().loadFile(path, &error)) return;
    for (int frame = 0; frame < 4; ++frame) {
        engine.input().setTouch({frame < 3, 54.0f, 96.0f - 20.0f * frame});
        if (touched) touched(engine, frame);
        engine.frame(1.0f / 60.0f);
    }
}

}  // namespace sp::fuzz
