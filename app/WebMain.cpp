// sudsypaws in the browser: the game on the page's canvas, one frame per animation frame of the
// browser. The page (platform/backend/web/page) loads it; the packed content is at /content and
// the data folder at /data, whose settings file is kept in local storage.
//
// The game screen follows the canvas (a phone turned round, a resized window): the cameras fit
// each frame's shape as they do at start. While the page is hidden the game's clock stands still
// (the page suspends its sound). The battery saver (core/BatterySaver.h) is the parents' choice,
// else on while the browser says the device runs on its battery (navigator.getBattery, where
// there is one; else off); idle, it leaves every other animation frame to the browser. The page's back button (see
// page.js) presses the scene's own back button, when it shows one.
//
// Query of the page's address: "autoplay" (the built-in player plays), "seed=N", "maxside=N"
// (the canvas's longer side in device pixels at most N; kMaxCanvasSide by default).
// For the page and its tests: sp_web_status(), sp_web_object(path) and sp_web_active_with(type)
// answer JSON (see below).
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "Autoplay.h"
#include "GameBehaviours.h"
#include "GameServices.h"
#include "StartPictures.h"
#include "WebFrameStats.h"
#include "backend/web/LocalStorageMirror.h"
#include "backend/web/ScenePackages.h"
#include "backend/web/WebCanvas.h"
#include "backend/web/WebFiles.h"
#include "backend/web/WebLinks.h"
#include "backend/web/WebShare.h"
#include "common/ToolButton.h"
#include "core/BatterySaver.h"
#include "core/Engine.h"
#include "core/SceneDump.h"
#include "core/SceneFile.h"
#include "menu/CornerSettings.h"
#include "physics/Physics2D.h"
#include "render/Display.h"
#include "render/PictureLoader.h"

namespace sp {
namespace {

constexpr const char* kContentDir = "/content";
constexpr const char* kDataDir = "/data";
constexpr int kMaxCanvasSide = 1920;   // a 1080x1920 phone's screen; larger ones are scaled down
constexpr int kPictureScanFrames = 15; // how often the data folder is looked at for new pictures

EM_JS(void, consoleLine, (int level, const char* text), {
    var line = UTF8ToString(text);
    if (level >= 2) console.error(line); else if (level == 1) console.warn(line); else console.log(line);
});

EM_JS(int, queryFlag, (const char* name), {
    return new URLSearchParams(window.location.search).has(UTF8ToString(name)) ? 1 : 0;
});

EM_JS(double, queryNumber, (const char* name), {
    var v = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    return v === null || isNaN(Number(v)) ? -1 : Number(v);
});

// The browser's language ("pt-BR"), as the person set it.
EM_JS(char*, browserLanguageText, (), {
    var s = navigator.language || "";
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

std::string browserLanguage() {
    char* text = browserLanguageText();
    std::string language = text ? text : "";
    free(text);
    return language;
}

// Tells the page that the game stopped before or while running: one line for the person.
EM_JS(void, reportFailure, (const char* text), {
    if (Module.onGameFailure) Module.onGameFailure(UTF8ToString(text));
});

EM_JS(void, reportFirstFrame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});

// Starts following the battery where the browser tells (navigator.getBattery resolves later).
EM_JS(void, watchBattery, (), {
    Module.spOnBattery = 0;
    if (!navigator.getBattery) return;
    navigator.getBattery()
        .then(function(battery) {
            var follow = function() { Module.spOnBattery = battery.charging ? 0 : 1; };
            follow();
            battery.addEventListener('chargingchange', follow);
        })
        .catch(function(){});
});

EM_JS(int, onBattery, (), { return Module.spOnBattery | 0; });

EM_JS(int, pageHidden, (), { return document.visibilityState === 'hidden' ? 1 : 0; });

// The page's back button pressed since the last call (page.js counts the presses).
EM_JS(int, takeBackPresses, (), {
    var n = Module.spBackPresses | 0;
    Module.spBackPresses = 0;
    return n;
});

void toConsole(LogLevel level, const std::string& text) {
    consoleLine(level == LogLevel::Error ? 2 : level == LogLevel::Warning ? 1 : 0,
                ("[" + std::string(logLevelName(level)) + "] " + text).c_str());
}

struct WebGame {
    std::unique_ptr<Display> display;
    ClassRegistry registry;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GameServices> services;
    std::unique_ptr<WebLinks> links;
    std::unique_ptr<WebShare> share;
    std::unique_ptr<LocalStorageMirror> prefs;
    std::unique_ptr<NewFiles> pictures;
    std::unique_ptr<ScenePackages> packages;  // the later scenes' files, fetched while the game plays
    Autoplay player;
    bool autoplay = false;
    BatterySaver saver;
    bool leftOne = false;  // the saver left the last animation frame to the browser
    TouchState touch;
    TouchState played;            // the touch the engine got last frame
    double touchChangedAt = 0;    // when it last changed (ms, the page's clock)
    double lastTime = -1;         // the last frame's time; -1 after a pause (the next one is 1/60 s)
    bool hidden = false;
    long frame = 0;
    WebFrameStats stats;
    std::string answer;  // the last JSON handed to the page
};

WebGame* game = nullptr;

bool start(WebGame& g, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(kDataDir, ec);
    g.prefs = std::make_unique<LocalStorageMirror>(std::string(kDataDir) + "/prefs.json", "sudsypaws/prefs.json",
                                                   [](const std::string& w) { toConsole(LogLevel::Warning, w); });
    g.prefs->restore();

    RenderSetup setup;
    setup.contentRoot = kContentDir;
    setup.pictures = std::make_shared<PictureLoader>();  // a scene read ahead, a few pictures a frame
    setup.layoutWidth = kLayoutWidth, setup.layoutHeight = kLayoutHeight;  // pictures at the canvas's size
    setup.onError = [](const std::string& e) { toConsole(LogLevel::Error, e); };
    double maxSide = queryNumber("maxside");
    g.display = createCanvasDisplay("#canvas", maxSide > 0 ? static_cast<int>(maxSide) : kMaxCanvasSide, &error, setup);
    if (!g.display) return false;

    EngineOptions eo;
    eo.contentDir = kContentDir;
    eo.dataDir = kDataDir;
    double seed = queryNumber("seed");
    eo.seed = seed >= 0 ? static_cast<uint64_t>(seed) : std::random_device{}();
    eo.screenWidth = g.display->width();
    eo.screenHeight = g.display->height();
    addEngineComponents(g.registry);
    addPhysicsComponents(g.registry);
    addGameBehaviours(g.registry);
    g.engine = std::make_unique<Engine>(eo, &g.registry);
    Engine& engine = *g.engine;
    // The console folds repeated lines as the desktop's does (a warning each frame shows once a second).
    engine.log().setConsole(toConsole);

    g.services = std::make_unique<GameServices>(engine, g.display.get(), ServiceOptions{.nullAudio = false, .recordLinks = true});
    g.links = std::make_unique<WebLinks>(engine.log(), engine.trace());
    g.pictures = std::make_unique<NewFiles>(kDataDir, ".png");
    g.share = std::make_unique<WebShare>(engine.log(), engine.trace(), g.pictures.get());
    // New tabs and the browser's share sheet (or a download) behind the parental gate.
    g.services->useOutlets(*g.links, *g.share);
    g.autoplay = queryFlag("autoplay") != 0;
    AutoplayPlan plan;
    std::string planError;
    if (g.autoplay && !plan.read(std::string(kContentDir) + "/autoplay/plan.json", &planError)) {
        engine.log().error(planError + "; the built-in player plays from the hint steps alone");
    }
    g.player = Autoplay(std::move(plan));
    engine.log().info("sudsypaws: page " + std::to_string(eo.screenWidth) + "x" + std::to_string(eo.screenHeight) +
                      (g.autoplay ? ", the built-in player plays" : ""));

    g.packages = std::make_unique<ScenePackages>(kContentDir, engine.log());
    engine.scenes().holdUntilReady([&g](const std::string& scene) { return g.packages->ready(scene); });
    engine.scenes().onReadAhead([&g](const std::string& scene) {
        std::vector<float> scales;
        std::vector<std::string> files = scenePictureFiles(kContentDir, scene, g.registry, &scales);
        g.display->graphics().readAhead(files, scales);
    });
    if (!engine.scenes().readBuildList(&error)) return false;
    std::vector<float> scales;
    std::vector<std::string> files = scenePictureFiles(kContentDir, engine.scenes().nameAt(0), g.registry, &scales);
    g.display->graphics().readAhead(files, scales);  // the first scene's pictures at the size they are drawn
    if (!engine.scenes().loadNow(0, &error)) return false;
    if (!g.services->readLinkSettings(kContentDir, &error)) engine.log().error(error);
    std::string gateError;
    if (!g.services->readGateSetting(kContentDir, GateBuild::Browser, &gateError)) engine.log().error(gateError);
    if (!g.services->readSnapshotSetting(kContentDir, &gateError)) engine.log().error(gateError);
    g.services->chooseLanguage(kContentDir, "", browserLanguage());
    int saver = CornerSettings::batterySaver(engine.store(), engine.log());
    g.saver.setOn(saver == 1);
    engine.setService<BatterySaver>(&g.saver);
    watchBattery();
    return true;
}

// The scene's back button, as if touched: only one that is shown and can be touched.
void pressBackButton(WebGame& g) {
    Engine& engine = *g.engine;
    if (g.services->gate().shown()) return;  // the grown-up's check has its own close button
    ToolButton* back = nullptr;
    engine.world().forEachObject([&back](Object& object) {
        auto* button = object.get<ToolButton>();
        if (back || !button || button->buttonType != ButtonType::BackButton || !object.activeInHierarchy()) return;
        auto* collider = object.get<Collider2D>();
        if (!collider || collider->enabled()) back = button;
    });
    if (!back) return;
    engine.log().info("sudsypaws: the page's back button presses " + back->object().path());
    back->onTouchDown();
    back->onTouchUp();
}

// The screen follows the canvas; the cameras read its shape every frame.
void followCanvas(WebGame& g) {
    Input& input = g.engine->input();
    int w = g.display->width(), h = g.display->height();
    if (w == input.screenWidth() && h == input.screenHeight()) return;
    input.setScreenSize(w, h);
    g.engine->log().info("sudsypaws: page " + std::to_string(w) + "x" + std::to_string(h));
}

// Without the parents' choice stored, the saver follows the battery.
void followBattery(WebGame& g) {
    if (!g.engine->store().hasKey(CornerSettings::kBatterySaver)) g.saver.setOn(onBattery() != 0);
}

// One frame of game time with `touch`; false when it is not shown (the saver's first of two).
bool playFrame(WebGame& g, const TouchState& touch, float dt, bool last) {
    Engine& engine = *g.engine;
    bool touched = touch.held || g.played.held;  // held, or lifted in this frame
    bool shown = touched || last;
    g.played = touch;
    g.services->showScreen(shown);
    g.saver.frame(dt, touched);
    engine.input().setTouch(touch);
    engine.frame(dt);
    g.services->audio().update(dt);
    if (shown) g.display->present();
    return shown;
}

void runFrame(WebGame& g, double now) {
    Engine& engine = *g.engine;
    g.hidden = pageHidden() != 0;
    double began = emscripten_get_now();
    // Hidden, or the WebGL context lost: the game's clock stands still until it can go on.
    if (g.hidden || !g.display->pollEvents(g.touch)) {
        g.lastTime = -1;
        return;
    }
    followBattery(g);
    int frames = g.saver.framesPerPicture();
    // Idle, every other animation frame is left alone (the canvas keeps its picture) and the
    // next plays the game time of both; a touch is played at once.
    if (frames > 1 && !g.leftOne && g.lastTime >= 0 && !g.touch.held && !g.autoplay) {
        g.leftOne = true;
        return;
    }
    g.leftOne = false;
    double elapsed = g.lastTime < 0 ? frames / 60.0 : std::min(0.1 * frames, (now - g.lastTime) / 1000.0);
    if (elapsed <= 0) elapsed = frames / 60.0;
    if (g.lastTime >= 0) g.stats.addInterval(now - g.lastTime);
    g.lastTime = now;

    followCanvas(g);
    for (int n = takeBackPresses(); n > 0; --n) {
        try {
            pressBackButton(g);
        } catch (const MissingReference& e) {
            engine.log().error(e.what());
        }
    }
    float dt = static_cast<float>(elapsed / frames);
    for (int i = 0; i < frames; ++i) {
        TouchState touch = g.autoplay ? g.player.next(engine) : g.touch;
        if (touch.held != g.played.held || touch.x != g.played.x || touch.y != g.played.y) g.touchChangedAt = now;
        if (!playFrame(g, touch, dt, i + 1 == frames)) continue;
        // Shown early (a touch in the first of two): the rest of the time goes to the next frame.
        g.lastTime = now - (frames - 1 - i) * dt * 1000.0;
        break;
    }
    g.stats.addWork(engine.scenes().currentName(), emscripten_get_now() - began);

    g.prefs->sync();
    g.packages->update(now);
    if (g.frame % kPictureScanFrames == 0) {
        for (const auto& path : g.pictures->scan()) offerDownload(path);
    }
    if (g.frame == 0) reportFirstFrame();
    ++g.frame;
}

EM_BOOL onAnimationFrame(double now, void*) {
    try {
        runFrame(*game, now);
        return EM_TRUE;
    } catch (const std::exception& e) {
        std::string line = std::string("sudsypaws: the game stopped: ") + e.what();
        toConsole(LogLevel::Error, line);
        reportFailure(line.c_str());
        return EM_FALSE;
    }
}

}  // namespace
}  // namespace sp

// {"frame":N,"scene":NAME,"index":I,"width":W,"height":H,"time":GAME_SECONDS,"hidden":B,
//  "work":{SCENE:{...}},"interval":{...},"touch":{"held":B,"unchangedMs":MS},"language":CODE,
//  "gate":{"on":B,"shown":B,"passed":N,"question":TEXT,"numbers":[WORD x10],"choices":[[DIGIT,x,y],...]}}
//  (frame times in ms, see WebFrameStats.h; the parental gate's question with the number words of
//  its language, and its digit buttons in game screen pixels)
extern "C" EMSCRIPTEN_KEEPALIVE const char* sp_web_status() {
    using namespace sp;
    if (!game || !game->engine) return "{}";
    nlohmann::json status{{"frame", game->frame},
                          {"scene", game->engine->scenes().currentName()},
                          {"index", game->engine->scenes().buildIndex()},
                          {"width", game->display->width()},
                          {"height", game->display->height()},
                          {"time", game->engine->time().time},
                          {"hidden", game->hidden},
                          {"work", game->stats.workJson()},
                          {"interval", game->stats.intervalJson()},
                          {"touch", {{"held", game->played.held}, {"unchangedMs", game->lastTime - game->touchChangedAt}}}};
    const ParentalGate& gate = game->services->gate();
    GateLayout layout = gateLayout(game->display->width(), game->display->height());
    nlohmann::json choices = nlohmann::json::array();
    for (size_t i = 0; i < gate.choices().size(); ++i)
        choices.push_back({gate.choices()[i], layout.choice[i].x, layout.choice[i].y});
    status["language"] = game->services->languages().current().code;
    status["gate"] = {{"on", gate.enabled()},
                      {"shown", gate.shown()},
                      {"passed", gate.passedCount()},
                      {"question", gate.question()},
                      {"numbers", gate.wording().numbers},
                      {"choices", choices}};
    game->answer = status.dump();
    return game->answer.c_str();
}

// The object's dump (core/SceneDump.h) with "screen":[x,y], its position on the game screen in
// pixels through the main camera, or "null" when there is no such object.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sp_web_object(const char* path) {
    using namespace sp;
    if (!game || !game->engine) return "null";
    Object* object = findByNameOrPath(game->engine->world(), path ? path : "");
    if (!object) return "null";
    nlohmann::json dump = dumpObject(*object);
    dump["activeInHierarchy"] = object->activeInHierarchy();
    if (Camera* camera = game->engine->mainCamera()) {
        Vec2 screen = game->engine->input().worldToScreen(*camera, object->position());
        dump["screen"] = {screen.x, screen.y};
    }
    game->answer = dump.dump();
    return game->answer.c_str();
}

// The names of the active objects that carry a component of type `typeName` (a behaviour's
// scene-file name, such as "RatePanel"), as a JSON array.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sp_web_active_with(const char* typeName) {
    using namespace sp;
    nlohmann::json names = nlohmann::json::array();
    if (!game || !game->engine || !typeName) return "[]";
    game->engine->world().forEachObject([&names, typeName](Object& object) {
        if (!object.activeInHierarchy()) return;
        for (const auto& component : object.components()) {
            if (std::string(component->typeName()) == typeName) {
                names.push_back(object.name());
                return;
            }
        }
    });
    game->answer = names.dump();
    return game->answer.c_str();
}

int main() {
    using namespace sp;
    game = new WebGame();  // lives as long as the page: the browser ends it
    std::string error;
    bool started = false;
    try {
        started = start(*game, error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!started) {
        std::string line = "sudsypaws: " + error;
        toConsole(LogLevel::Error, line);
        reportFailure(line.c_str());
        return 1;
    }
    emscripten_request_animation_frame_loop(onAnimationFrame, nullptr);
    return 0;
}
