// Engine benchmarks: a headless frame without rendering (40 drifting bubbles with bodies and
// colliders, 10 draggable tools), a broadcast through a small hierarchy, and heap allocations per
// frame in that scene's steady state (counted by replacing operator new in this binary).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "GameBehaviours.h"
#include "common/BubbleWaterTalkMoving.h"
#include "common/ToolButton.h"
#include "core/Engine.h"
#include "physics/Physics2D.h"

namespace sp {
namespace {

// A receiver whose handler only counts, so the broadcast benchmark times the delivery of the
// message rather than work done in response to it.
struct Answer : Behaviour {
    static constexpr const char* kTypeName = "Answer";
    static void bindMessages(MessageTable<Answer>& t) { t.on("SoapMouseDrag", &Answer::Drag); }
    int count = 0;
    void Drag() { ++count; }
};

// Writes a one-scene content folder and returns its path for contentDir. Each stream is a
// temporary that closes at the end of its statement, so both files are complete on return, and a
// later call overwrites them with the same text.
std::string writeBenchContent() {
    auto dir = std::filesystem::temp_directory_path() / "sp-bench-content";
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["Bench"]})";
    std::string tools;
    // Each entry starts with a comma because it follows the Ctl object in the list. The tools
    // stand 0.4 apart, from x = -2.0 for Tool0 to x = 1.6 for Tool9; with colliders 0.3 wide that
    // leaves gaps of 0.1.
    for (int i = 0; i < 10; ++i) {
        tools += R"(, { "name": "Tool)" + std::to_string(i) + R"(", "position": [)" + std::to_string(-2.0 + 0.4 * i) +
                 R"(, -4, 0], "components": [ { "type": "BoxCollider2D", "size": [0.3, 0.3] },
                 { "type": "ToolButton", "buttonType": "Soap", "OnClick": "Ctl", "Draggable": true } ] })";
    }
    std::ofstream(dir / "scenes" / "Bench.json") << R"({ "objects": [
        { "name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [ { "type": "Camera" } ] },
        { "name": "Ctl" })" + tools + R"( ],
      "templates": [ { "name": "Bubble", "tag": "Bubble", "layer": 8, "components": [ { "type": "CircleCollider2D", "radius": 0.178 } ] } ] })";
    return dir.string();
}

// The scene under test, already running when the constructor returns. The registry is declared
// before the engine, which is given its address, so it is destroyed after it.
struct BenchGame {
    ClassRegistry registry;
    std::unique_ptr<Engine> engine;
    explicit BenchGame(int bubbles) {
        addEngineComponents(registry);
        addPhysicsComponents(registry);
        addGameBehaviours(registry);
        EngineOptions o;
        o.contentDir = writeBenchContent();
        o.dataDir = std::filesystem::temp_directory_path().string();
        engine = std::make_unique<Engine>(o, &registry);
        std::string error;
        if (!engine->scenes().readBuildList(&error) || !engine->scenes().loadNow("Bench", &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        // Layer 8 is the one writeBenchContent gives the Bubble template; the two numbers must
        // change together.
        engine->physics().ignoreLayerCollision(8, 8);  // bubbles pass through one another
        Object& tmpl = *engine->world().find("@Bubble");
        for (int i = 0; i < bubbles; ++i) {
            Object* b = engine->world().instantiate(tmpl, {engine->random().range(-1.5f, 1.5f), engine->random().range(-2.5f, 2.5f), 0});
            b->add<BubbleWaterTalkMoving>();
        }
        // One tool held under a still finger, as while a child drags it.
        engine->input().setTouch({true, 540 - 200 * 1.0f, 1920 - 96});
        // These frames keep start-up work out of the caller's measurement, but they also use up
        // bubble lifetime: 30 here and 400 timed make 430 frames, about 7.2 s at 60 a second.
        for (int i = 0; i < 30; ++i) engine->frame(Engine::kFixedStep);
    }
};

void BM_HeadlessFrameNoRender(benchmark::State& state) {
    BenchGame game(40);
    long before = allocationCount();
    long frames = 0;
    for (auto _ : state) {
        game.engine->frame(Engine::kFixedStep);
        ++frames;  // 400 frames: inside the bubbles' 7.5 s lifetime, so the scene stays the same
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocationCount() - before) / static_cast<double>(frames);
    state.counters["objects"] = static_cast<double>(game.engine->world().objectCount());
}
// The count is fixed because the library would otherwise choose its own and could run past the
// bubbles' lifetime. Each repetition calls the function again and so starts with a new game.
BENCHMARK(BM_HeadlessFrameNoRender)->Iterations(400)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BroadcastTenBehavioursThreeLevels(benchmark::State& state) {
    ClassRegistry registry;
    addEngineComponents(registry);
    addPhysicsComponents(registry);
    registry.add<Answer>();
    EngineOptions o;
    o.dataDir = std::filesystem::temp_directory_path().string();
    Engine engine(o, &registry);
    Object* root = engine.world().create("Root");
    Object* mid = engine.world().create("Mid", root);
    Object* leaf = engine.world().create("Leaf", mid);
    // An object is listed once for each behaviour it gets: three on Root, three on Mid and four on
    // Leaf, ten receivers for one broadcast.
    for (Object* at : {root, root, root, mid, mid, mid, leaf, leaf, leaf, leaf}) at->add<Answer>();
    // The id is looked up once, outside the loop, so the timed part does not include finding the
    // message by name.
    MessageId drag = messageId("SoapMouseDrag");
    engine.frame(Engine::kFixedStep);
    long before = allocationCount();
    for (auto _ : state) engine.broadcast(*root, drag);
    // A total for the whole loop, not an average as in the frame benchmark, so even a single
    // allocation in a long run shows up.
    state.counters["allocs"] = static_cast<double>(allocationCount() - before);
}
BENCHMARK(BM_BroadcastTenBehavioursThreeLevels);

}  // namespace
}  // namespace sp

BENCHMARK_MAIN();
