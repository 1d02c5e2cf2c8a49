/*
 * Assembles a whole game around a filled class registry and then moves it forward in fixed steps,
 * so a run does not depend on the wall clock. The constructor creates the engine, gives it to the
 * services and reads the build list; load and frame then work on that pair. A failure on the way
 * ends the process in die, so callers have no result to check.
 */
#include "BenchGame.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "GameBehaviours.h"
#include "physics/Physics2D.h"

namespace sp {

BenchGame::BenchGame(std::string name, std::unique_ptr<Display> shown, const std::string& contentDir, int width,
                     int height)
    : display(std::move(shown)), name_(std::move(name)) {
    addEngineComponents(registry);
    addPhysicsComponents(registry);
    addGameBehaviours(registry);
    EngineOptions o;
    o.contentDir = contentDir;
    // Benches with different names keep their data apart. Nothing empties the folder, so what one
    // run stores is still there for the next run of the same name.
    o.dataDir = (std::filesystem::temp_directory_path() / ("sp-" + name_)).string();
    std::filesystem::create_directories(o.dataDir);
    o.screenWidth = width;
    o.screenHeight = height;
    engine = std::make_unique<Engine>(o, &registry);
    engine->log().setEchoInfo(false);
    services = std::make_unique<GameServices>(*engine, display.get(), ServiceOptions{.nullAudio = true, .recordLinks = true});
    services->readLinkSettings(o.contentDir, nullptr);
    std::string error;
    if (!engine->scenes().readBuildList(&error)) die(name_, error);
}

BenchGame::~BenchGame() {
    // The services were built with a reference to the engine and a raw pointer to the display, so
    // both must outlive them. The display is a member and goes only after this body.
    services.reset();  // the devices go first
    engine.reset();
}

std::unique_ptr<Display> BenchGame::headless(const char* name, int width, int height, const std::string& contentDir) {
    std::string error;
    RenderSetup setup;
    setup.contentRoot = contentDir;  // wherever the bench is started from
    std::unique_ptr<Display> d = Display::createHeadless(width, height, &error, setup);
    if (!d) die(name, error);
    return d;
}

void BenchGame::die(const std::string& name, const std::string& error) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    std::exit(1);
}

void BenchGame::load(const std::string& scene) {
    std::string error;
    if (!engine->scenes().loadNow(scene, &error)) die(name_, error);
}

void BenchGame::frame() {
    if (display) {
        // What the events report is dropped here, so a finger or mouse on the window cannot change
        // the run.
        TouchState none;
        display->pollEvents(none);
    }
    engine->frame(Engine::kFixedStep);
    services->audio().update(Engine::kFixedStep);
    if (display) display->present();
}

}  // namespace sp
