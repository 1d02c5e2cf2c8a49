// One headless frame, drawn offscreen at 540 x 960 from the real built content, in three moments
// of a visit, side by side in one run:
//   BM_HomeFrame        the home screen with its bubbles (after 10 s)
//   BM_BathSoapFrame    the bath with the soap scrubbing the kitten (bubbles, the mask cut)
//   BM_SpaCuttingFrame  the spa while the nail cutter snips a paw's nails
// Fixed 1/60 s frames as fast as they go; the spa starts a new paw (outside the timing, though
// cpu_ms counts it) whenever the cutting is over. Read the median of
//   spa_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <string>

#include "BenchGame.h"
#include "common/ToolButton.h"
#include "core/Engine.h"
#include "core/SceneDump.h"
#include "render/Display.h"

namespace sp {
namespace {

constexpr int kWidth = Display::kPortraitWidth, kHeight = Display::kPortraitHeight;

// The game drawing offscreen, with the home scene loaded.
struct Run : BenchGame {
    Run() : BenchGame("spa_bench", headless("spa_bench", kWidth, kHeight, SP_BENCH_CONTENT_DIR), SP_BENCH_CONTENT_DIR,
                      kWidth, kHeight) {
        load("Home");
        frame();  // the sound manager starts and stays for the scenes after
    }
    static void die(const std::string& error) { BenchGame::die("spa_bench", error); }
    Object& obj(const char* path) {
        Object* o = findByNameOrPath(engine->world(), path);
        if (!o) die(std::string("no object ") + path);
        return *o;
    }
    void touchAt(bool held, Vec3 world) {
        Vec2 s = engine->input().worldToScreen(*engine->mainCamera(), world);
        engine->input().setTouch({held, s.x, s.y});
    }
};

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// All threads' CPU time per frame (the software rasteriser draws on a thread pool): the work
// done, which other programs on the machine inflate less than the wall-clock time.
struct CpuPerFrame {
    benchmark::State& state;
    double start = processCpuMs();
    ~CpuPerFrame() {
        state.counters["cpu_ms"] = (processCpuMs() - start) / static_cast<double>(state.iterations());
    }
};

void BM_HomeFrame(benchmark::State& state) {
    Run run;
    run.frames(600);
    CpuPerFrame cpu{state};
    for (auto _ : state) run.frame();
}

void BM_BathSoapFrame(benchmark::State& state) {
    Run run;
    run.load("Sudhollow");
    run.frames(90);  // the tools' entry
    Vec3 kitten = run.obj("KittyClean").position();
    run.touchAt(true, run.obj("BathCleaningToolsParent/Soap").position());
    run.frame();
    long i = 0;
    CpuPerFrame cpu{state};
    for (auto _ : state) {
        float t = static_cast<float>(i++) * 0.05f;
        run.touchAt(true, {kitten.x + 1.4f * std::sin(t * 2.3f), kitten.y + 1.3f * std::sin(t * 0.7f), 0});
        run.frame();
    }
}

// A paw chosen and the cutter dragged onto it: from the contact on, the cutter snips.
void startCutting(Run& run) {
    run.load("Velvetnook");
    run.frames(2);
    run.touchAt(true, run.obj("Paws/LeftLeg").position());
    run.frame();
    run.touchAt(false, run.obj("Paws/LeftLeg").position());
    run.frames(30);
    run.touchAt(true, run.obj("NailCutter").position());
    run.frame();
    auto* cutter = run.obj("NailCutter").get<ToolButton>();
    for (int i = 0; i < 120 && cutter->Draggable; ++i) {
        run.touchAt(true, run.obj("Paws/LeftLeg").position());
        run.frame();
    }
    run.touchAt(false, run.obj("Paws/LeftLeg").position());
    if (cutter->Draggable) Run::die("the cutter never reached the paw");
}

void BM_SpaCuttingFrame(benchmark::State& state) {
    Run run;
    startCutting(run);
    int framesLeft = 170;  // contact to the glide home: 3.0 s
    CpuPerFrame cpu{state};
    for (auto _ : state) {
        if (framesLeft-- == 0) {
            state.PauseTiming();
            startCutting(run);
            framesLeft = 170;
            state.ResumeTiming();
        }
        run.frame();
    }
}

BENCHMARK(BM_HomeFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BathSoapFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SpaCuttingFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
}  // namespace sp

BENCHMARK_MAIN();
