#include "Harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>
#include <utility>

#include "Autoplay.h"
#include "AutoplayPlan.h"
#include "GameBehaviours.h"
#include "GameServices.h"
#include "InputScript.h"
#include "Monkey.h"
#include "StartPictures.h"
#include "core/Engine.h"
#include "core/FramePacer.h"
#include "core/SceneFile.h"
#include "core/Scenes.h"
#include "lang/Locale.h"
#include "physics/Physics2D.h"
#include "render/Display.h"
#include "render/PictureLoader.h"
#include "render/Png.h"

#ifndef SP_CONTENT_DIR
#define SP_CONTENT_DIR "content"
#endif

namespace sp {
namespace {

// A whole visit takes about 6 minutes of game time; a headless autoplay without --frames gives
// up (exit code 1) when it has not come back home after ten times that.
constexpr long kLongestAutoplayFrames = 60L * 3600;

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/sudsypaws";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/sudsypaws";
    return ".sudsypaws";
}

bool prepareFolder(const std::string& dir, const char* option, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        error = std::string("sudsypaws: ") + option + ": cannot use '" + dir + "' as a folder: " +
                (ec ? ec.message() : std::string("not a folder"));
        return false;
    }
    return true;
}

int fail(const std::string& message, int code = 2) {
    std::fprintf(stderr, "%s\n", terminalSafe(message).c_str());
    return code;
}

bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Opens the window, or the offscreen surface; null (with a note) when neither can be had.
std::unique_ptr<Display> openDisplay(const Options& o, bool& headless, const RenderSetup& setup, std::string& note) {
    std::string error;
    if (!headless) {
        int w = o.sizeGiven ? o.width : Display::kPortraitWidth, h = o.sizeGiven ? o.height : Display::kPortraitHeight;
        if (auto d = Display::createWindow(w, h, o.vsync, &error, setup)) return d;
        note = "no window (" + error + "): running headless";
        headless = true;
    }
    if (auto d = Display::createHeadless(o.width, o.height, &error, setup)) return d;
    note += (note.empty() ? "" : "; ") + std::string("no offscreen surface (") + error + "): running without pictures";
    return nullptr;
}

// False (after one error line) when the picture could not be written.
bool saveScreenshot(Graphics& g, const std::string& file, Engine& engine) {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    g.readPixels(rgb, w, h);
    std::string error;
    if (!writePngRgb(file, w, h, rgb.data(), &error)) {
        engine.log().error("Could not save screenshot: " + error);
        return false;
    }
    if (engine.trace().enabled()) engine.trace().event("screenshot", {{"file", file}, {"width", w}, {"height", h}});
    return true;
}

// Failures that do not stop the run but must show in its exit code: a screenshot or the trace
// that could not be written. Each is said once, when it happens.
struct RunFailures {
    int screenshots = 0;
    bool traceReported = false;
    bool unexpectedErrors = false;  // seen by the monkey
    int scriptEvents = 0;           // input script events that named no object
    bool autoplayUnfinished = false;

    void checkTrace(Engine& engine) {
        if (traceReported || !engine.trace().failed()) return;
        traceReported = true;
        engine.log().error("sudsypaws: --trace: " + engine.trace().error() + ": the trace stops here");
    }
    int exitCode(Engine& engine) {
        if (engine.trace().enabled() && !engine.trace().close()) checkTrace(engine);
        if (screenshots > 0) {
            std::fprintf(stderr, "sudsypaws: %d screenshot%s could not be saved (see above)\n", screenshots,
                         screenshots == 1 ? "" : "s");
        }
        if (scriptEvents > 0) {
            std::fprintf(stderr, "sudsypaws: --input: %d event%s named no object (see above)\n", scriptEvents,
                         scriptEvents == 1 ? "" : "s");
        }
        return screenshots > 0 || traceReported || unexpectedErrors || scriptEvents > 0 || autoplayUnfinished ? 1 : 0;
    }
};

// Sleeps as long as the pacer asks, and says once how the window is paced. `shown`: the frame
// was presented (one that repeated the last was not, and nothing held the loop for it).
void pace(FramePacer& pacer, Engine& engine, bool shown) {
    FramePacer::Mode before = pacer.mode();
    auto now = FramePacer::Clock::now();
    auto wait = shown ? pacer.afterPresent(now) : pacer.afterUnshownFrame(now);
    if (before != pacer.mode()) engine.log().info(std::string("sudsypaws: frame pacing: ") + describe(pacer.mode()));
    if (wait > FramePacer::Clock::duration::zero()) std::this_thread::sleep_for(wait);
}

}  // namespace

// The sound manager comes with the first scene of the build list and then stays for the scenes
// after it: a run started on a later scene loads the first one before it, and what of it makes
// itself survive loads (the sound manager) comes along, as from a visit. Its other objects go
// before any of them starts.
bool loadStartScene(Engine& engine, const std::string& nameOrIndex, std::string* error) {
    Scenes& scenes = engine.scenes();
    int index = Scenes::parseIndex(nameOrIndex);
    if (index < 0) index = scenes.indexOf(nameOrIndex);
    if (index > 0 && index < scenes.sceneCount() && scenes.loadNow(0, error)) {
        for (Object* manager : engine.world().findAllWithTag("SoundManager")) engine.world().dontDestroyOnLoad(*manager);
    }
    return scenes.loadNow(nameOrIndex, error);
}

int runGame(const Options& o) {
    EngineOptions eo;
    eo.contentDir = o.contentDir.empty() ? SP_CONTENT_DIR : o.contentDir;
    eo.dataDir = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
    eo.seed = o.seedGiven ? o.seed : std::random_device{}();
    eo.screenWidth = o.width;
    eo.screenHeight = o.height;
    std::string error;
    if (!std::filesystem::is_directory(eo.contentDir)) return fail("sudsypaws: --content: no content folder at '" + eo.contentDir + "'");
    if (!prepareFolder(eo.dataDir, "--data-dir", error)) return fail(error);

    bool headless = o.headless || !haveDisplay();
    Engine* engineForErrors = nullptr;
    RenderSetup setup;
    setup.contentRoot = eo.contentDir;
    setup.drawCaches = o.drawCaches;
    setup.onError = [&engineForErrors](const std::string& e) {
        if (engineForErrors) {
            engineForErrors->log().error(e);
        } else {
            std::fprintf(stderr, "[error] %s\n", terminalSafe(e).c_str());
        }
    };
    ClassRegistry registry;
    addEngineComponents(registry);
    addPhysicsComponents(registry);
    addGameBehaviours(registry);
    SceneDocuments startDocuments(eo.contentDir);
    setup.pictures = readStartPicturesAhead(eo.contentDir, o.scene, registry, startDocuments);
    std::string displayNote, setupNote;
    setup.onInfo = [&setupNote](const std::string& note) { setupNote = note; };
    std::unique_ptr<Display> display = openDisplay(o, headless, setup, displayNote);
    if (display) {
        eo.screenWidth = display->width();
        eo.screenHeight = display->height();
    }
    if (!display && !o.screenshots.empty()) return fail("sudsypaws: --screenshot: " + displayNote, 1);

    Engine engine(eo, &registry);
    engine.scenes().keepDocuments(std::move(startDocuments));
    engineForErrors = &engine;
    if (!o.traceFile.empty() && !engine.trace().open(o.traceFile, &error)) return fail("sudsypaws: --trace: " + error);
    engine.setProfiling(o.profile);
    if (!displayNote.empty()) engine.log().warning(displayNote);
    if (!setupNote.empty()) engine.log().info("sudsypaws: " + setupNote);

    // No advertising package and, headless or when asked, no browser: both only record.
    // Headless, the screen is drawn only for the pictures taken of it (unless asked to draw it
    // every frame, to measure the drawing).
    GameServices services(engine, display.get(),
                          {headless, headless || o.noOpenLinks, o.adStrip, o.editor, headless && !o.drawEveryFrame});
    engine.log().info("sudsypaws: " + std::string(headless ? "headless " : "window ") + std::to_string(eo.screenWidth) +
                      "x" + std::to_string(eo.screenHeight) + (services.audio().isNull() ? ", silent" : ", with sound"));

    InputScript script;
    bool scripted = !o.inputFile.empty();
    if (scripted && !script.load(o.inputFile, error)) return fail("sudsypaws: --input: " + error);
    if (!engine.scenes().readBuildList(&error)) return fail("sudsypaws: " + error);
    if (!loadStartScene(engine, o.scene, &error)) return fail("sudsypaws: " + error);
    if (setup.pictures) setup.pictures->dropUntaken();  // read ahead, and not in the scene after all
    // The first lines are out: a trace that cannot take them (a full disk) is refused at start.
    if (engine.trace().enabled() && !engine.trace().flush()) {
        std::string why = engine.trace().error();
        engine.trace().discard();
        return fail("sudsypaws: --trace: " + why);
    }
    // Read once the run is sure to go ahead; a broken file leaves the links dead, not the game.
    if (!services.readLinkSettings(eo.contentDir, &error)) engine.log().error(error);
    if (!services.readGateSetting(eo.contentDir, GateBuild::Desktop, &error)) engine.log().error(error);
    if (!services.readSnapshotSetting(eo.contentDir, &error)) engine.log().error(error);
    if (o.parentalGate >= 0) services.gate().setEnabled(o.parentalGate == 1);
    services.chooseLanguage(eo.contentDir, o.language, systemLocale());

    bool realTime = !headless && o.fixedDt <= 0;
    // A window is held to the display's refresh (by vsync, or by sleeping where vsync is not
    // honoured) so that it does not burn a core; --no-vsync leaves it uncapped for benchmarks.
    FramePacer pacer(display ? display->refreshRate() : 0);
    bool paced = !headless && o.vsync;
    float fixedDt = o.fixedDt > 0 ? static_cast<float>(o.fixedDt) : Engine::kFixedStep;
    auto last = std::chrono::steady_clock::now();
    TouchState touch;
    AutoplayPlan plan;
    if (o.autoplay && !plan.read(eo.contentDir + "/autoplay/plan.json", &error))
        return fail("sudsypaws: --autoplay: " + error);
    Autoplay player(std::move(plan));
    player.setHintPauses(o.hintPauses);
    std::unique_ptr<Monkey> monkey;
    if (o.monkey) {
        // Every scene of the build list gets an equal share of the run (a minute each without --frames).
        long share = o.frames > 0 ? std::max(60L, o.frames / std::max(1, engine.scenes().sceneCount())) : 3600;
        monkey = std::make_unique<Monkey>(engine, o.monkeySeed, share);
    }
    int galleryCount = 0;
    RunFailures failures;
    if (!o.galleryDir.empty() && !prepareFolder(o.galleryDir, "--gallery", error)) return fail(error);
    // In a window played in real time the first frame shows without waiting for the sounds it
    // starts (the music): their files are read, and they start, as the second frame begins.
    services.audio().holdFirstReads(realTime);
    for (long frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
        if (frame == 1) services.audio().holdFirstReads(false);
        if (display && !display->pollEvents(touch)) break;  // the window was closed
        if (scripted) {
            script.beforeFrame(frame, engine);
        } else if (monkey) {
            engine.input().setTouch(monkey->next());
        } else if (o.autoplay) {
            engine.input().setTouch(player.next(engine));
        } else {
            engine.input().setTouch(touch);
        }
        bool pictureDue = o.autoplay && !o.galleryDir.empty() && player.milestoneDue();
        for (auto& shot : o.screenshots) pictureDue = pictureDue || shot.first == frame;
        if (pictureDue) services.wantScreen();
        float dt = fixedDt;
        if (realTime) {
            auto now = std::chrono::steady_clock::now();
            dt = std::min(0.1f, std::chrono::duration<float>(now - last).count());
            last = now;
            if (frame == 0 || dt <= 0) dt = Engine::kFixedStep;
        }
        engine.frame(dt);
        services.audio().update(dt);
        services.afterFrame();
        if (o.autoplay && display && !o.galleryDir.empty()) {
            std::string moment = player.milestone();
            if (!moment.empty()) {
                char name[32];
                std::snprintf(name, sizeof name, "%02d-", ++galleryCount);
                if (!saveScreenshot(display->graphics(), o.galleryDir + "/" + name + moment + ".png", engine))
                    ++failures.screenshots;
            }
        }
        for (auto& [f, file] : o.screenshots) {
            if (f == frame && display && !saveScreenshot(display->graphics(), file, engine)) ++failures.screenshots;
        }
        failures.checkTrace(engine);
        if (monkey) monkey->afterFrame();
        bool shown = display && display->present();
        if (paced) pace(pacer, engine, shown);
        if (scripted && script.afterFrame(frame, engine)) break;
        if (headless && o.frames < 0 && !scripted && !o.autoplay && !monkey) break;  // headless with nothing to do: one frame
        if (headless && o.frames < 0 && !scripted && !monkey && o.autoplay) {
            // Nobody watches and no length was given: the run ends with the visit, or fails
            // where the player cannot finish it.
            if (player.backHome(engine)) break;
            if (frame + 1 >= kLongestAutoplayFrames) {
                engine.log().error("sudsypaws: --autoplay: the visit did not come back home within " +
                                   std::to_string(kLongestAutoplayFrames / 3600) + " minutes of game time");
                failures.autoplayUnfinished = true;
                break;
            }
        }
    }
    failures.scriptEvents = script.failedEvents();
    if (monkey && !monkey->finish()) failures.unexpectedErrors = true;
    if (display) display->leaveToExit();  // the process ends when this returns
    return failures.exitCode(engine);
}

}  // namespace sp
