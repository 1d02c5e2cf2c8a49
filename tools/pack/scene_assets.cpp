// Prints, for each scene of the build list, the pictures and sounds that loading it asks for,
// in build order, as the engine itself loads it (prefabs, templates and every assigned field):
// the browser build packs each scene's files apart from the others' (dev/web-pack.mjs).
//   sp_scene_assets CONTENT_DIR
//   {"scenes":[{"name":"Home","pictures":["home_bg",...],"sounds":["music",...]},...]}
// Exits 1, with one line naming the problem, when the build list or a scene cannot be read.
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameBehaviours.h"
#include "core/DefaultAssets.h"
#include "core/Engine.h"
#include "core/Scenes.h"
#include "physics/Physics2D.h"

namespace {

// The engine's own asset values, with each name asked for noted once, in order.
class NotingAssets : public sp::AssetSource {
public:
    NotingAssets(const std::string& contentDir, sp::Log& log) : values_(contentDir, log) {}
    sp::Sprite sprite(const std::string& name) override {
        note(pictures, name);
        return values_.sprite(name);
    }
    sp::AudioClip clip(const std::string& name) override {
        note(sounds, name);
        return values_.clip(name);
    }
    sp::AudioClip optionalClip(const std::string& name) override {
        sp::AudioClip clip = values_.optionalClip(name);
        if (!clip.empty()) note(sounds, name);
        return clip;
    }
    sp::Material material(const std::string& name) override { return values_.material(name); }

    std::vector<std::string> pictures, sounds;

private:
    static void note(std::vector<std::string>& list, const std::string& name) {
        for (const auto& n : list)
            if (n == name) return;
        list.push_back(name);
    }
    sp::DefaultAssets values_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CONTENT_DIR\n", argv[0]);
        return 2;
    }
    sp::ClassRegistry registry;
    sp::addEngineComponents(registry);
    sp::addPhysicsComponents(registry);
    sp::addGameBehaviours(registry);
    sp::EngineOptions options;
    options.contentDir = argv[1];
    sp::Engine engine(options, &registry);
    engine.log().setEcho(false);
    std::string error;
    if (!engine.scenes().readBuildList(&error)) {
        std::fprintf(stderr, "sp_scene_assets: %s\n", error.c_str());
        return 1;
    }
    nlohmann::json scenes = nlohmann::json::array();
    for (int i = 0; i < engine.scenes().sceneCount(); ++i) {
        const std::string& name = engine.scenes().nameAt(i);
        NotingAssets assets(options.contentDir, engine.log());
        engine.setAssets(&assets);
        if (!engine.scenes().loadNow(name, &error)) {
            std::fprintf(stderr, "sp_scene_assets: %s\n", error.c_str());
            return 1;
        }
        scenes.push_back({{"name", name}, {"pictures", assets.pictures}, {"sounds", assets.sounds}});
        engine.setAssets(nullptr);
    }
    std::printf("%s\n", nlohmann::json{{"scenes", scenes}}.dump().c_str());
    return 0;
}
