// The home screen as the player sees it, measured the way the bubble peers in LÖVE and Godot
// measure theirs (../shared/peers): the real home scene from the built content, a bubble every
// 0.2 s living 7.5 s (about 38 at a time), fixed 1/60 s frames as fast as they go, 540 x 960.
//
//   home_bench --benchmark_filter=Logic      headless, nothing drawn: the game's own frame
//   home_bench --benchmark_filter=Rendered   drawn and presented: a window when there is a
//                                            display (vsync off), else the offscreen surface
//   home_bench --benchmark_filter=Bubbles    the same with only the bubbles shown, as the peers
//                                            draw them: no background, title, kitten or buttons
//   home_bench --benchmark_filter=TenMinutes 36000 frames: objects, sequences and memory at
//                                            the first and the tenth minute
// Each warms up for 10 s of game time first (the bubble count is steady from 7.5 s on); the
// timed part is 6000 frames (100 s of game time) by default, like the peers. Counters: bubbles
// alive, heap allocations per frame, peak resident memory (VmHWM, kB). SP_BENCH_CONTENT names
// another content folder (bench/run.sh's copies with more bubble spawners); bench/run.sh runs
// these beside the peers.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchGame.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/Engine.h"
#include "render/Display.h"

namespace sp {
namespace {

constexpr int kWarmUpFrames = 600;
constexpr int kWidth = Display::kPortraitWidth, kHeight = Display::kPortraitHeight;

long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
    }
    return -1;
}

// The built content, or the folder SP_BENCH_CONTENT names.
std::string contentDir() {
    const char* given = std::getenv("SP_BENCH_CONTENT");
    return given && *given ? given : SP_BENCH_CONTENT_DIR;
}

bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    return x && *x;
}

// The game as the harness builds it, less the input script and the trace; the home scene after
// its warm-up.
// With `bubblesOnly`, the pictures around the bubbles are hidden (the background, the title, the
// kitten, the buttons and the hint): the peers' own workload, drifting bubbles on a cleared screen.
struct HomeRun : BenchGame {
    explicit HomeRun(bool draw, bool bubblesOnly = false)
        : BenchGame("home_bench", makeDisplay(draw), contentDir(), kWidth, kHeight) {
        engine->store().setInt("Sound", 0);  // music on, as on a first start
        load("Home");
        if (bubblesOnly) hideAllButBubbles();
        frames(kWarmUpFrames);
    }
    void hideAllButBubbles() {
        for (const char* name : {"Background", "Title", "Kitty", "PlayButton", "FbLikeButton", "MuteButton"}) {
            Object* picture = engine->world().find(name);
            if (!picture) die("home_bench", std::string("no ") + name + " in the home scene");
            picture->setActive(false);
        }
        if (Object* hint = engine->world().find("TapPlay")) hint->setActive(false);
    }
    static std::unique_ptr<Display> makeDisplay(bool draw) {
        if (!draw) return nullptr;
        if (!haveDisplay()) return headless("home_bench", kWidth, kHeight, contentDir());
        // The pictures and shaders come from the built content wherever the bench is started,
        // and a missing one stops the run: a placeholder would be measured in its place.
        RenderSetup setup;
        setup.contentRoot = contentDir();
        setup.onError = [](const std::string& problem) { die("home_bench", problem); };
        std::string error;
        std::unique_ptr<Display> window = Display::createWindow(kWidth, kHeight, false, &error, setup);
        if (!window) die("home_bench", error);
        return window;
    }
    double bubbles() const { return static_cast<double>(engine->world().findAllWithTag("Bubble").size()); }
};

}  // namespace

static void report(benchmark::State& state, HomeRun& run, long allocationsBefore, long frames) {
    state.counters["bubbles"] = run.bubbles();
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocationCount() - allocationsBefore) / static_cast<double>(frames);
    state.counters["peak_rss_kB"] = static_cast<double>(statusKb("VmHWM:"));
}

void BM_HomeLogic(benchmark::State& state) {
    HomeRun run(false);
    long before = allocationCount(), frames = 0;
    for (auto _ : state) {
        run.frame();
        ++frames;
    }
    report(state, run, before, frames);
}

static void timeRendered(benchmark::State& state, bool bubblesOnly) {
    HomeRun run(true, bubblesOnly);
    long before = allocationCount(), frames = 0;
    for (auto _ : state) {
        run.frame();
        ++frames;
    }
    report(state, run, before, frames);
    state.SetLabel(run.display && haveDisplay() ? "window, vsync off" : "offscreen");
}

void BM_HomeRendered(benchmark::State& state) { timeRendered(state, false); }

void BM_BubblesRendered(benchmark::State& state) { timeRendered(state, true); }

// Ten minutes of game time: nothing may pile up (objects, running sequences, scheduled calls'
// clones, memory).
void BM_HomeTenMinutes(benchmark::State& state) {
    HomeRun run(false);
    for (auto _ : state) {
        for (int i = 0; i < 60 * 60; ++i) run.frame();
        long rssMinute = statusKb("VmRSS:");
        size_t objectsMinute = run.engine->world().objectCount();
        size_t sequencesMinute = run.engine->scheduler().sequenceCount();
        for (int i = 0; i < 9 * 60 * 60; ++i) run.frame();
        state.counters["objects_1min"] = static_cast<double>(objectsMinute);
        state.counters["objects_10min"] = static_cast<double>(run.engine->world().objectCount());
        state.counters["sequences_1min"] = static_cast<double>(sequencesMinute);
        state.counters["sequences_10min"] = static_cast<double>(run.engine->scheduler().sequenceCount());
        state.counters["rss_1min_kB"] = static_cast<double>(rssMinute);
        state.counters["rss_10min_kB"] = static_cast<double>(statusKb("VmRSS:"));
    }
}

}  // namespace sp

// SP_BENCH_FRAMES sets the number of timed frames (default 6000, as the peers).
int main(int argc, char** argv) {
    const char* given = std::getenv("SP_BENCH_FRAMES");
    long frames = given && std::atol(given) > 0 ? std::atol(given) : 6000;
    benchmark::RegisterBenchmark("BM_HomeLogic", sp::BM_HomeLogic)->Iterations(frames)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_HomeRendered", sp::BM_HomeRendered)->Iterations(frames)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BubblesRendered", sp::BM_BubblesRendered)->Iterations(frames)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_HomeTenMinutes", sp::BM_HomeTenMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
