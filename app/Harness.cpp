#include "Harness.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "GameBehaviours.h"
#include "InputScript.h"
#include "core/Engine.h"

#ifndef SP_CONTENT_DIR
#define SP_CONTENT_DIR "content"
#endif

namespace sp {
namespace {

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/sudsypaws";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/sudsypaws";
    return ".sudsypaws";
}

bool prepareDataDir(const std::string& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        error = "sudsypaws: --data-dir: cannot use '" + dir + "' as the data folder: " +
                (ec ? ec.message() : std::string("not a folder"));
        return false;
    }
    return true;
}

int fail(const std::string& message, int code = 2) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return code;
}

}  // namespace

int runGame(const Options& o) {
    EngineOptions eo;
    eo.contentDir = o.contentDir.empty() ? SP_CONTENT_DIR : o.contentDir;
    eo.dataDir = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
    eo.seed = o.seedGiven ? o.seed : std::random_device{}();
    eo.screenWidth = o.width;
    eo.screenHeight = o.height;
    std::string error;
    if (!std::filesystem::is_directory(eo.contentDir)) return fail("sudsypaws: --content: no content folder at '" + eo.contentDir + "'");
    if (!prepareDataDir(eo.dataDir, error)) return fail(error);

    ClassRegistry registry;
    addEngineComponents(registry);
    addGameBehaviours(registry);
    Engine engine(eo, &registry);
    if (!o.traceFile.empty() && !engine.trace().open(o.traceFile, &error)) return fail("sudsypaws: --trace: " + error);

    InputScript script;
    bool scripted = !o.inputFile.empty();
    if (scripted && !script.load(o.inputFile, error)) return fail("sudsypaws: --input: " + error);
    if (!engine.scenes().readBuildList(&error)) return fail("sudsypaws: " + error);
    if (!engine.scenes().loadNow(o.scene, &error)) return fail("sudsypaws: " + error);

    float dt = o.fixedDt > 0 ? static_cast<float>(o.fixedDt) : 1.0f / 60.0f;
    for (long frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
        if (scripted) script.beforeFrame(frame, engine);
        engine.frame(dt);
        if (scripted && script.afterFrame(frame, engine)) break;
        if (o.frames < 0 && !scripted) break;  // headless with nothing to do: one frame is enough
    }
    return 0;
}

}  // namespace sp
