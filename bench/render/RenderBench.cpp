// One headless frame of a bath-like scene at 1080 x 1920: the mask camera with one eraser cut
// into its 1920 x 1080 target, then the main camera with 40 sprites of three textures, two texts
// and one masked picture layer; present() waits until the frame is fully drawn.
//   sp_render_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// Read the median. FrameParts adds the pieces one at a time (0 clear only, 1 sprites, 2 texts,
// 3 the masked layer, 4 the eraser cut = the whole frame), to see where the time goes.
// OneSpriteMoves: the sprites and texts with one bubble moving a little each frame, drawn whole
// (partial:0) or only where it changed (partial:1; the headless screen keeps its pixels).
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "render/Display.h"

namespace {

using namespace sp;

constexpr int kWidth = 1080, kHeight = 1920;

// A soft disc of one colour, like the game's pictures: opaque middle, transparent corners.
TextureId blobTexture(Graphics& g, int size, Rgba c) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float r = std::hypot(x - size * 0.5f, y - size * 0.5f) / (size * 0.5f);
            uint8_t* p = &rgba[static_cast<size_t>((y * size + x) * 4)];
            p[0] = static_cast<uint8_t>(c.r * 255), p[1] = static_cast<uint8_t>(c.g * 255);
            p[2] = static_cast<uint8_t>(c.b * 255);
            p[3] = static_cast<uint8_t>(std::fmax(0.0f, std::fmin(1.0f, (1 - r) * 4)) * 255);
        }
    }
    return g.createTexture(size, size, rgba.data());
}

struct Scene {
    enum Part { Clear = 0, Sprites = 1, Text = 2, Layer = 3, Mask = 4 };

    explicit Scene(Graphics& g) : g(g) {
        TextureId textures[3] = {blobTexture(g, 256, {1, 0.6f, 0.7f, 1}), blobTexture(g, 128, {0.5f, 0.8f, 1, 1}),
                                 blobTexture(g, 512, {1, 1, 0.6f, 1})};
        for (int i = 0; i < 40; ++i) {  // bubbles and tools: 1..2.5 units (100..270 pixels) across
            float size = 1.0f + static_cast<float>(i % 4) * 0.5f;
            Vec3 at{-4.5f + static_cast<float>(i % 8) * 1.3f, -8.0f + static_cast<float>(i / 8) * 4.0f, 0};
            sprites.push_back(DrawItem::sprite(textures[i % 3], {-size / 2, -size / 2, size, size},
                                               Affine2::trs(at, static_cast<float>(i * 9), {1, 1, 1}), {}, i % 3));
        }
        texts.push_back(DrawItem::textLine("Sudsy Paws", 1.2f, Affine2::trs({0, 8, 0}, 0, {1, 1, 1}), {1, 1, 1, 1}));
        texts.push_back(DrawItem::textLine("Soap first, then the shower!", 0.5f,
                                           Affine2::trs({0, -9, 0}, 0, {1, 1, 1}), {0.2f, 0.2f, 0.4f, 1}));
        mask = g.createRenderTarget(kHeight, kWidth);  // crossed, as the mask camera wants it
        eraser = g.loadMaterial("eraser");
        layer = g.cloneMaterial(g.loadMaterial("masked"));
        g.setTexture(layer, "_MaskTex", mask);
        picture = blobTexture(g, 512, {0.6f, 0.45f, 0.3f, 1});
        layerItem = DrawItem::sprite(picture, {-5, -5, 10, 10}, Affine2{}, {}, 10, layer);
    }

    void frame(int parts, int frameIndex) {
        items.clear();
        if (parts >= Sprites) items.insert(items.end(), sprites.begin(), sprites.end());
        if (parts >= Text) items.insert(items.end(), texts.begin(), texts.end());
        if (parts >= Layer) items.push_back(layerItem);
        g.beginFrame();
        if (parts >= Mask) cutMask(frameIndex);
        CameraView main;
        main.halfHeight = 10;
        main.clearColor = {0.55f, 0.8f, 0.95f, 1};
        g.renderCamera(main, items);
        g.endFrame();
    }

    void cutMask(int frameIndex) {
        CameraView maskCamera;
        maskCamera.target = mask;
        maskCamera.clear = ClearFlags::Nothing;
        g.renderCamera(maskCamera, {});
        float x = 0.2f + 0.6f * static_cast<float>(frameIndex % 50) / 50.0f;
        RectF hole{x - 64.0f / 480 / 2, 0.5f - 64.0f / 800 / 2, 64.0f / 480, 64.0f / 800};
        g.pushMatrix();
        g.loadOrtho01();
        for (int pass = 0; pass < g.passCount(eraser); ++pass) {
            g.setPass(eraser, pass);
            for (int quad = 0; quad < 2; ++quad) {  // the hole and the band joining the last one
                g.beginQuads();
                g.color({0, 0, 1, 1});
                g.texCoord({0, 1}), g.vertex({hole.xMin(), hole.yMax(), 0});
                g.texCoord({1, 1}), g.vertex({hole.xMax(), hole.yMax(), 0});
                g.texCoord({1, 0}), g.vertex({hole.xMax(), hole.yMin(), 0});
                g.texCoord({0, 0}), g.vertex({hole.xMin(), hole.yMin(), 0});
                g.endQuads();
            }
        }
        g.popMatrix();
    }

    Graphics& g;
    std::vector<DrawItem> sprites, texts, items;
    DrawItem layerItem;
    TextureId mask = 0, picture = 0;
    MaterialId eraser = 0, layer = 0;
};

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

std::unique_ptr<Display> openDisplay(benchmark::State& state, bool partial = false) {
    RenderSetup setup;
    setup.contentRoot = SP_BENCH_CONTENT_DIR;
    // The same frame again is drawn again, whole: its cost is what is measured.
    setup.skipUnchangedFrames = partial;
    std::string error;
    auto display = Display::createHeadless(kWidth, kHeight, &error, setup);
    if (!display) state.SkipWithError(error.c_str());
    return display;
}

void runFrames(benchmark::State& state, int parts) {
    auto display = openDisplay(state);
    if (!display) return;
    Scene scene(display->graphics());
    for (int i = 0; i < 3; ++i) {  // bake the glyphs and build the shaders before timing
        scene.frame(parts, i);
        display->present();
    }
    int frameIndex = 0;
    double cpuStart = processCpuMs();
    for (auto _ : state) {
        scene.frame(parts, frameIndex++);
        display->present();
    }
    // All threads' CPU time (llvmpipe rasterises on a thread pool): the work done, which other
    // programs on the machine do not inflate the way they inflate the wall-clock time.
    state.counters["cpu_ms"] = (processCpuMs() - cpuStart) / static_cast<double>(state.iterations());
    FrameStats stats = display->graphics().stats();
    state.counters["draws"] = stats.drawCalls;
    state.counters["quads"] = stats.quads;
}

void BM_BathFrame(benchmark::State& state) { runFrames(state, Scene::Mask); }
BENCHMARK(BM_BathFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_FrameParts(benchmark::State& state) { runFrames(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_FrameParts)
    ->ArgName("parts")
    ->DenseRange(Scene::Clear, Scene::Mask)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5);

void BM_OneSpriteMoves(benchmark::State& state) {
    auto display = openDisplay(state, state.range(0) != 0);
    if (!display) return;
    Scene scene(display->graphics());
    DrawItem& moving = scene.sprites[17];
    const Affine2 start = moving.transform;
    int frameIndex = 0;
    auto step = [&] {
        moving.transform = start;
        moving.transform.tx += 0.05f * static_cast<float>(frameIndex++ % 40);
        scene.frame(Scene::Text, frameIndex);
        display->present();
    };
    for (int i = 0; i < 3; ++i) step();
    double cpuStart = processCpuMs();
    for (auto _ : state) step();
    state.counters["cpu_ms"] = (processCpuMs() - cpuStart) / static_cast<double>(state.iterations());
    state.counters["pixels"] = display->graphics().stats().damagedPixels;
}
BENCHMARK(BM_OneSpriteMoves)
    ->ArgName("partial")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
