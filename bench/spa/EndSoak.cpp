// The spa's last panel left on screen for a long time (30 minutes of game time by default): the
// end animation adds a confetti clone every 1.5 s and each removes itself, so nothing may pile up.
// The game is built as the harness builds it (the real home and spa scenes from the built
// content), Done is pressed, and fixed 1/60 s frames run as fast as they go. For each minute of
// game time it prints the mean and the slowest frame, the objects and confetti clones alive, the
// running sequences, heap allocations per frame and resident memory.
//
//   end_soak                    30 minutes, drawn offscreen at 270 x 480
//   end_soak --minutes 5 --size 540x960
//   end_soak --no-draw          the game's own frame only
#include "AllocationCounter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "GameBehaviours.h"
#include "GameServices.h"
#include "core/Engine.h"
#include "physics/Physics2D.h"
#include "render/Display.h"

namespace sp {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFramesPerMinute = 60 * 60;

long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    }
    return -1;
}

int die(const std::string& error) {
    std::fprintf(stderr, "end_soak: %s\n", error.c_str());
    return 1;
}

size_t rootsNamed(Engine& e, const std::string& name) {
    size_t n = 0;
    for (auto& r : e.world().roots()) n += r->name() == name ? 1 : 0;
    return n;
}

}  // namespace

int runSoak(int minutes, bool draw, int width, int height) {
    std::string error;
    std::unique_ptr<Display> display;
    RenderSetup setup;
    setup.contentRoot = SP_BENCH_CONTENT_DIR;
    if (draw && !(display = Display::createHeadless(width, height, &error, setup))) return die(error);
    ClassRegistry registry;
    addEngineComponents(registry);
    addPhysicsComponents(registry);
    addGameBehaviours(registry);
    EngineOptions o;
    o.contentDir = SP_BENCH_CONTENT_DIR;
    o.dataDir = (std::filesystem::temp_directory_path() / "sp-end-soak").string();
    std::filesystem::create_directories(o.dataDir);
    o.screenWidth = width;
    o.screenHeight = height;
    auto engine = std::make_unique<Engine>(o, &registry);
    engine->log().setEchoInfo(false);
    auto services = std::make_unique<GameServices>(*engine, display.get(), ServiceOptions{.nullAudio = true, .recordLinks = true});
    services->readLinkSettings(o.contentDir, nullptr);
    if (!engine->scenes().readBuildList(&error) || !engine->scenes().loadNow("Home", &error)) return die(error);
    engine->frame(kDt);
    if (!engine->scenes().loadNow("Velvetnook", &error)) return die(error);
    auto frame = [&] {
        engine->frame(kDt);
        services->audio().update(kDt);
        if (display) display->present();
    };
    for (int i = 0; i < 60; ++i) frame();
    Object* controller = engine->world().find("KittyHandNFootManager");
    if (!controller) return die("no KittyHandNFootManager in the spa scene");
    engine->broadcast(*controller, "DoneButtonMouseUp");  // the last panel and its end animation

    std::printf("end_soak: the spa's last panel, %d min of game time, %s\n", minutes,
                display ? (std::to_string(width) + "x" + std::to_string(height) + " drawn offscreen").c_str()
                        : "nothing drawn");
    std::printf("%6s %10s %10s %8s %9s %10s %12s %9s\n", "minute", "mean_us", "max_us", "objects", "confetti",
                "sequences", "allocs/frame", "rss_kB");
    for (int m = 1; m <= minutes; ++m) {
        double total = 0, slowest = 0;
        long allocations = allocationCount();
        for (int i = 0; i < kFramesPerMinute; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            frame();
            double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
            total += us;
            slowest = std::max(slowest, us);
        }
        std::printf("%6d %10.1f %10.1f %8zu %9zu %10zu %12.2f %9ld\n", m, total / kFramesPerMinute, slowest,
                    engine->world().objectCount(), rootsNamed(*engine, "GameEndAnim"),
                    engine->scheduler().sequenceCount(),
                    static_cast<double>(allocationCount() - allocations) / kFramesPerMinute, statusKb("VmRSS:"));
        std::fflush(stdout);
    }
    services.reset();  // the devices go first
    engine.reset();
    return 0;
}

}  // namespace sp

int main(int argc, char** argv) {
    int minutes = 30, width = 270, height = 480;
    bool draw = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--minutes" && i + 1 < argc) {
            minutes = std::atoi(argv[++i]);
        } else if (a == "--size" && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) {
            ++i;
        } else if (a == "--no-draw") {
            draw = false;
        } else {
            std::fprintf(stderr, "usage: end_soak [--minutes N] [--size WxH] [--no-draw]\n");
            return 2;
        }
    }
    if (minutes < 1 || width < 16 || height < 16) {
        std::fprintf(stderr, "end_soak: --minutes must be at least 1 and --size at least 16x16\n");
        return 2;
    }
    return sp::runSoak(minutes, draw, width, height);
}
