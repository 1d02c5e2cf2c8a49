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
#include "audio/Audio.h"
#include "core/BatterySaver.h"
#include "core/Engine.h"
#include "core/FramePacer.h"
#include "core/SceneFile.h"
#include "core/Scenes.h"
#include "lang/Locale.h"
#include "menu/CornerSettings.h"
#include "physics/Physics2D.h"
#include "render/Display.h"
#include "render/PictureLoader.h"
#include "render/PictureScale.h"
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
// was presented (one that repeated the last was not, and nothing held the loop for it);
// `frames`: the frames of game time the picture covered.
void pace(FramePacer& pacer, Engine& engine, bool shown, int frames) {
    FramePacer::Mode before = pacer.mode();
    auto now = FramePacer::Clock::now();
    auto wait = shown ? pacer.afterPresent(now, frames) : pacer.afterUnshownFrame(now, frames);
    if (before != pacer.mode()) engine.log().info(std::string("sudsypaws: frame pacing: ") + describe(pacer.mode()));
    if (wait > FramePacer::Clock::duration::zero()) std::this_thread::sleep_for(wait);
}

// The battery saver's state at start: the command line's choice, else the parents' one, else
// on while the device runs on its battery.
bool saverOnAtStart(SaverChoice choice, Engine& engine, const Display* display) {
    if (choice == SaverChoice::On || choice == SaverChoice::Off) return choice == SaverChoice::On;
    int stored = choice == SaverChoice::Setting ? CornerSettings::batterySaver(engine.store(), engine.log()) : -1;
    return stored >= 0 ? stored == 1 : display && display->onBattery();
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

// Everything a run holds between its frames.
struct GameRun::State {
    explicit State(const Options& options) : o(options) {}
    const Options& o;
    EngineOptions eo;
    ClassRegistry registry;
    RenderSetup setup;
    std::unique_ptr<SceneDocuments> startDocuments;  // read for the pictures, kept for the loads
    std::string displayNote;  // why there is no window, or no picture at all
    std::string setupNote;    // what the renderer chose (raster threads)
    Engine* engineForErrors = nullptr;
    std::unique_ptr<Display> display;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GameServices> services;
    bool headless = false;
    bool realTime = false;  // frame times from the clock, not fixed
    bool paced = false;
    float fixedDt = Engine::kFixedStep;
    std::unique_ptr<FramePacer> pacer;
    BatterySaver saver;
    std::chrono::steady_clock::time_point last;
    float owed = 0;  // seconds of real time not yet given to a frame
    TouchState touch;
    InputScript script;
    bool scripted = false;
    std::unique_ptr<Autoplay> player;
    std::unique_ptr<Monkey> monkey;
    int galleryCount = 0;
    RunFailures failures;
    long frame = 0;
    long shown = 0;
    int64_t shadedPixels = 0;  // by the last frame presented, 0 when the last frame was not
    bool wasHeld = false;  // the last frame's touch was held
    bool ended = false;
};

GameRun::GameRun(const Options& options) : s_(std::make_unique<State>(options)) {}
GameRun::~GameRun() = default;

long GameRun::frames() const { return s_->frame; }
long GameRun::shownFrames() const { return s_->shown; }
Engine& GameRun::engine() { return *s_->engine; }
BatterySaver& GameRun::batterySaver() { return s_->saver; }

int GameRun::setUp() {
    for (auto part : {&GameRun::openScreen, &GameRun::startEngine, &GameRun::startScenes, &GameRun::preparePlayers}) {
        if (int code = (this->*part)()) return code;
    }
    return 0;
}

// The folders, the classes scene files name, and the window or the offscreen surface (the first
// scene's pictures read ahead while it opens).
int GameRun::openScreen() {
    State& s = *s_;
    const Options& o = s.o;
    EngineOptions& eo = s.eo;
    eo.contentDir = o.contentDir.empty() ? SP_CONTENT_DIR : o.contentDir;
    eo.dataDir = o.dataDir.empty() ? defaultDataDir() : o.dataDir;
    eo.seed = o.seedGiven ? o.seed : std::random_device{}();
    eo.screenWidth = o.width;
    eo.screenHeight = o.height;
    std::string error;
    if (!std::filesystem::is_directory(eo.contentDir)) return fail("sudsypaws: --content: no content folder at '" + eo.contentDir + "'");
    if (!prepareFolder(eo.dataDir, "--data-dir", error)) return fail(error);

    s.headless = o.headless || !haveDisplay();
    s.setup.contentRoot = eo.contentDir;
    s.setup.drawCaches = o.drawCaches;
    if (!o.fullSizePictures) s.setup.layoutWidth = kLayoutWidth, s.setup.layoutHeight = kLayoutHeight;
    s.setup.onError = [&s](const std::string& e) {
        if (s.engineForErrors) {
            s.engineForErrors->log().error(e);
        } else {
            std::fprintf(stderr, "[error] %s\n", terminalSafe(e).c_str());
        }
    };
    addEngineComponents(s.registry);
    addPhysicsComponents(s.registry);
    addGameBehaviours(s.registry);
    s.startDocuments = std::make_unique<SceneDocuments>(eo.contentDir);
    int width = o.sizeGiven || s.headless ? o.width : Display::kPortraitWidth;
    int height = o.sizeGiven || s.headless ? o.height : Display::kPortraitHeight;
    auto divisorFor = [&s, width, height](float drawnScale) {
        return pictureDivisorForScreen(width, height, s.setup.layoutWidth, s.setup.layoutHeight, drawnScale);
    };
    std::vector<std::string> startFiles;
    std::vector<float> startScales;
    s.setup.pictures = readStartPicturesAhead(eo.contentDir, o.scene, s.registry, *s.startDocuments, divisorFor,
                                              startFiles, startScales);
    s.setup.onInfo = [&s](const std::string& note) { s.setupNote = note; };
    s.display = openDisplay(o, s.headless, s.setup, s.displayNote);
    if (s.display) {
        s.display->graphics().readAhead(startFiles, startScales);  // their scales, for every load of them
        eo.screenWidth = s.display->width();
        eo.screenHeight = s.display->height();
    }
    if (!s.display && !o.screenshots.empty()) return fail("sudsypaws: --screenshot: " + s.displayNote, 1);
    return 0;
}

// The engine with its trace and the services the run plugs into it.
int GameRun::startEngine() {
    State& s = *s_;
    const Options& o = s.o;
    std::string error;
    s.engine = std::make_unique<Engine>(s.eo, &s.registry);
    Engine& engine = *s.engine;
    s.engineForErrors = &engine;
    engine.scenes().keepDocuments(std::move(*s.startDocuments));  // each start scene is read once
    s.startDocuments.reset();
    if (!o.traceFile.empty() && !engine.trace().open(o.traceFile, &error)) return fail("sudsypaws: --trace: " + error);
    engine.setProfiling(o.profile);
    if (!s.displayNote.empty()) engine.log().warning(s.displayNote);
    if (!s.setupNote.empty()) engine.log().info("sudsypaws: " + s.setupNote);

    // No advertising package and, headless or when asked, no browser: both only record.
    // Headless, the screen is drawn only for the pictures taken of it (unless asked to draw it
    // every frame, to measure the drawing).
    s.services = std::make_unique<GameServices>(engine, s.display.get(),
                                                ServiceOptions{.nullAudio = s.headless,
                                                               .recordLinks = s.headless || o.noOpenLinks,
                                                               .adStrip = o.adStrip,
                                                               .editor = o.editor,
                                                               .screenOnDemand = s.headless && !o.drawEveryFrame});
    engine.log().info("sudsypaws: " + std::string(s.headless ? "headless " : "window ") +
                      std::to_string(s.eo.screenWidth) + "x" + std::to_string(s.eo.screenHeight) +
                      (s.services->audio().isNull() ? ", silent" : ", with sound"));
    return 0;
}

// The input script, the first scene and the settings read once the run is sure to go ahead.
int GameRun::startScenes() {
    State& s = *s_;
    const Options& o = s.o;
    Engine& engine = *s.engine;
    GameServices& services = *s.services;
    const std::string& contentDir = s.eo.contentDir;
    std::string error;
    s.scripted = !o.inputFile.empty();
    if (s.scripted && !s.script.load(o.inputFile, error)) return fail("sudsypaws: --input: " + error);
    if (!engine.scenes().readBuildList(&error)) return fail("sudsypaws: " + error);
    if (!loadStartScene(engine, o.scene, &error)) return fail("sudsypaws: " + error);
    if (s.setup.pictures) s.setup.pictures->dropUntaken();  // read ahead, and not in the scene after all
    // A scene's pictures and sounds are read on worker threads while the scene before it plays,
    // and its materials' shaders compiled one a frame.
    Graphics* graphics = s.display ? &s.display->graphics() : nullptr;
    AudioDevice& audio = services.audio();
    const ClassRegistry& registry = s.registry;
    engine.scenes().onReadAhead([graphics, &audio, &registry, contentDir](const std::string& name) {
        SceneAssetFiles files = sceneAssetFiles(contentDir, name, registry);
        if (graphics) {
            graphics->readAhead(files.pictures, files.pictureScales);
            graphics->readMaterialsAhead(files.materials);
        }
        audio.readAhead(files.sounds);
    });
    // The screen is drawn as it is presented, after the frame's profile event: the figure is the
    // frame before's.
    if (graphics && o.profile) engine.addProfileCounter("shaded_px", [&s] { return s.shadedPixels; });
    // The first lines are out: a trace that cannot take them (a full disk) is refused at start.
    if (engine.trace().enabled() && !engine.trace().flush()) {
        std::string why = engine.trace().error();
        engine.trace().discard();
        return fail("sudsypaws: --trace: " + why);
    }
    // Read once the run is sure to go ahead; a broken file leaves the links dead, not the game.
    if (!services.readLinkSettings(contentDir, &error)) engine.log().error(error);
    if (!services.readGateSetting(contentDir, GateBuild::Desktop, &error)) engine.log().error(error);
    if (!services.readSnapshotSetting(contentDir, &error)) engine.log().error(error);
    if (o.parentalGate >= 0) services.gate().setEnabled(o.parentalGate == 1);
    services.chooseLanguage(contentDir, o.language, systemLocale());
    s.saver.setOn(saverOnAtStart(o.batterySaver, engine, s.display.get()));
    engine.setService<BatterySaver>(&s.saver);
    return 0;
}

// The frame clock and pacing, and whoever plays: the built-in player or the monkey.
int GameRun::preparePlayers() {
    State& s = *s_;
    const Options& o = s.o;
    std::string error;
    s.realTime = !s.headless && o.fixedDt <= 0;
    // A window is held to the display's refresh (by vsync, or by sleeping where vsync is not
    // honoured) so that it does not burn a core; --no-vsync leaves it uncapped for benchmarks.
    s.pacer = std::make_unique<FramePacer>(s.display ? s.display->refreshRate() : 0);
    s.paced = !s.headless && o.vsync;
    s.fixedDt = o.fixedDt > 0 ? static_cast<float>(o.fixedDt) : Engine::kFixedStep;
    s.last = std::chrono::steady_clock::now();
    AutoplayPlan plan;
    if (o.autoplay && !plan.read(s.eo.contentDir + "/autoplay/plan.json", &error))
        return fail("sudsypaws: --autoplay: " + error);
    s.player = std::make_unique<Autoplay>(std::move(plan));
    s.player->setHintPauses(o.hintPauses);
    if (o.monkey) {
        // Every scene of the build list gets an equal share of the run (a minute each without --frames).
        long share = o.frames > 0 ? std::max(60L, o.frames / std::max(1, s.engine->scenes().sceneCount())) : 3600;
        s.monkey = std::make_unique<Monkey>(*s.engine, o.monkeySeed, share);
    }
    if (!o.galleryDir.empty() && !prepareFolder(o.galleryDir, "--gallery", error)) return fail(error);
    // In a window played in real time the first frame shows without waiting for the sounds it
    // starts (the music): their files are read, and they start, as the second frame begins.
    s.services->audio().holdFirstReads(s.realTime);
    return 0;
}

// The touch the next frame plays: scripted, the monkey's, the built-in player's or the person's.
void GameRun::feedInput() {
    State& s = *s_;
    Engine& engine = *s.engine;
    if (s.scripted) {
        s.script.beforeFrame(s.frame, engine);
    } else if (s.monkey) {
        engine.input().setTouch(s.monkey->next());
    } else if (s.o.autoplay) {
        engine.input().setTouch(s.player->next(engine));
    } else {
        engine.input().setTouch(s.touch);
    }
}

// The pictures this frame is asked for: the gallery's and the screenshots'.
void GameRun::savePictures() {
    State& s = *s_;
    const Options& o = s.o;
    if (o.autoplay && s.display && !o.galleryDir.empty()) {
        std::string moment = s.player->milestone();
        if (!moment.empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "%02d-", ++s.galleryCount);
            if (!saveScreenshot(s.display->graphics(), o.galleryDir + "/" + name + moment + ".png", *s.engine))
                ++s.failures.screenshots;
        }
    }
    for (auto& [f, file] : o.screenshots) {
        if (f == s.frame && s.display && !saveScreenshot(s.display->graphics(), file, *s.engine))
            ++s.failures.screenshots;
    }
}

// Whether the run ends after this frame.
bool GameRun::ends() {
    State& s = *s_;
    const Options& o = s.o;
    if (o.frames >= 0 && s.frame + 1 >= o.frames) return true;
    if (s.scripted && s.script.afterFrame(s.frame, *s.engine)) return true;
    bool alone = s.headless && o.frames < 0 && !s.scripted && !s.monkey;
    if (alone && !o.autoplay) return true;  // headless with nothing to do: one frame
    if (alone && o.autoplay) {
        // Nobody watches and no length was given: the run ends with the visit, or fails
        // where the player cannot finish it.
        if (s.player->backHome(*s.engine)) return true;
        if (s.frame + 1 >= kLongestAutoplayFrames) {
            s.engine->log().error("sudsypaws: --autoplay: the visit did not come back home within " +
                                  std::to_string(kLongestAutoplayFrames / 3600) + " minutes of game time");
            s.failures.autoplayUnfinished = true;
            return true;
        }
    }
    return false;
}

// The length of the next frame: fixed, or the real time since the last one, shared out evenly
// over the frames of a picture (the battery saver's two). What a frame cut short leaves over
// goes to the next one, so that game time follows the clock.
float GameRun::nextDt(int framesLeft) {
    State& s = *s_;
    if (!s.realTime) return s.fixedDt;
    auto now = std::chrono::steady_clock::now();
    s.owed =
        std::min(0.1f * static_cast<float>(framesLeft), s.owed + std::chrono::duration<float>(now - s.last).count());
    s.last = now;
    float dt = s.owed / static_cast<float>(framesLeft);
    if (s.frame == 0 || dt <= 0) dt = Engine::kFixedStep;
    s.owed = std::max(0.0f, s.owed - dt);
    return dt;
}

bool GameRun::step() {
    State& s = *s_;
    if (s.ended) return false;
    if (s.display && !s.display->pollEvents(s.touch)) {  // the window was closed
        s.ended = true;
        return false;
    }
    Engine& engine = *s.engine;
    GameServices& services = *s.services;
    const Options& o = s.o;
    int frames = s.saver.framesPerPicture();
    for (int i = 0; i < frames; ++i) {
        if (o.frames >= 0 && s.frame >= o.frames) {
            s.ended = true;
            break;
        }
        if (s.frame == 1) services.audio().holdFirstReads(false);
        feedInput();
        bool held = engine.input().touch().held;
        bool touched = held || s.wasHeld;  // held, or lifted in this frame
        s.wasHeld = held;
        bool shown = touched || i + 1 == frames;
        bool pictureDue = o.autoplay && !o.galleryDir.empty() && s.player->milestoneDue();
        for (auto& shot : o.screenshots) pictureDue = pictureDue || shot.first == s.frame;
        if (pictureDue) services.wantScreen();
        services.showScreen(shown);
        float dt = nextDt(frames - i);
        s.saver.frame(dt, touched);
        engine.frame(dt);
        services.audio().update(dt);
        services.afterFrame();
        savePictures();
        s.failures.checkTrace(engine);
        if (s.monkey) s.monkey->afterFrame();
        if (shown) {
            bool presented = s.display && s.display->present();
            if (s.paced) pace(*s.pacer, engine, presented, i + 1);
            ++s.shown;
        }
        s.shadedPixels = shown && s.display ? s.display->graphics().stats().shadedPixels : 0;
        s.ended = ends();
        ++s.frame;
        if (s.ended || shown) break;
    }
    return !s.ended;
}

int GameRun::finish() {
    State& s = *s_;
    s.failures.scriptEvents = s.script.failedEvents();
    if (s.monkey && !s.monkey->finish()) s.failures.unexpectedErrors = true;
    if (s.display) s.display->leaveToExit();  // the process ends when this returns
    return s.failures.exitCode(*s.engine);
}

int runGame(const Options& options) {
    GameRun run(options);
    if (int code = run.setUp()) return code;
    while (run.step()) {
    }
    return run.finish();
}

}  // namespace sp
