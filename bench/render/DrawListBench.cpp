// The renderer's per-frame passes on the CPU, at 1x, 10x and 100x a home screen's pictures:
// sorting the draw list, the occlusion pass (which pictures are hidden under opaque parts drawn
// later) and building vertices and batches. The home screen is an opaque background, a dozen
// pictures with opaque middles (kitten, buttons, title letters) and 37 bubbles whose opaque part
// is a thin strip, piled where they drift; every copy adds as many again.
//   sp_drawlist_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// Read the median per frame; 10x and 100x should cost about 10 and 100 times 1x.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "render/DrawList.h"
#include "render/Occlusion.h"

namespace {

using namespace sp;

constexpr float kPixelsPerUnit = 96;  // 540 x 960 over the 5.625 x 10 units of the view
const RectF kView{-2.8125f, -5, 5.625f, 10};
enum Texture : TextureId { Background = 1, Middle = 2, Bubble = 3 };

struct Areas : OpaqueAreaSource {
    RectF opaqueArea(TextureId t) const override {
        if (t == Background) return {0, 0, 1, 1};
        if (t == Middle) return {0.2f, 0.2f, 0.6f, 0.6f};
        return {0.05f, 0.48f, 0.9f, 0.03f};  // a bubble's 30 x 3 px strip
    }
    RectF visibleArea(TextureId t) const override {
        return t == Bubble ? RectF{0.02f, 0.02f, 0.96f, 0.96f} : RectF{0, 0, 1, 1};
    }
};

std::vector<DrawItem> homeScreen(int copies) {
    std::vector<DrawItem> items;
    uint32_t seed = 11;
    auto unit = [&seed] { return static_cast<float>((seed = seed * 1664525u + 1013904223u) >> 8 & 0xFFFF) / 65536.0f; };
    items.push_back(DrawItem::sprite(Background, {-3.75f, -6.5625f, 7.5f, 13.125f}, Affine2{}, {}, -10));
    for (int copy = 0; copy < copies; ++copy) {
        for (int i = 0; i < 12; ++i) {
            float size = 0.6f + unit() * 2;
            Affine2 at = Affine2::trs({unit() * 5 - 2.5f, unit() * 9 - 4.5f, 0}, 0, {1, 1, 1});
            items.push_back(DrawItem::sprite(Middle, {-size / 2, -size / 2, size, size}, at, {}, i % 4));
        }
        for (int i = 0; i < 37; ++i) {
            float size = 0.2f + unit() * 0.4f;
            Affine2 at = Affine2::trs({unit() * 5 - 2.5f, unit() * 6 - 3, 0}, 0, {1, 1, 1});
            items.push_back(DrawItem::sprite(Bubble, {-size / 2, -size / 2, size, size}, at, {}, 5));
        }
    }
    return items;
}

void Passes(benchmark::State& state) {
    const std::vector<DrawItem> items = homeScreen(static_cast<int>(state.range(0)));
    Areas areas;
    DrawListBuilder list;
    list.setAreas(&areas);
    std::vector<uint8_t> covered;
    size_t hidden = 0;
    for (auto _ : state) {
        list.sort(items);
        findCovered(items, list.sorted(), areas, kView, kPixelsPerUnit, covered);
        list.build(items, 0, items.size(), kPixelsPerUnit, nullptr, &covered);
        benchmark::DoNotOptimize(list.vertices().data());
        hidden = 0;
        for (uint8_t c : covered) hidden += c;
    }
    state.counters["items"] = static_cast<double>(items.size());
    state.counters["hidden"] = static_cast<double>(hidden);
}
BENCHMARK(Passes)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void Occlusion(benchmark::State& state) {
    const std::vector<DrawItem> items = homeScreen(static_cast<int>(state.range(0)));
    Areas areas;
    DrawListBuilder list;
    list.sort(items);
    std::vector<uint8_t> covered;
    for (auto _ : state) {
        findCovered(items, list.sorted(), areas, kView, kPixelsPerUnit, covered);
        benchmark::DoNotOptimize(covered.data());
    }
}
BENCHMARK(Occlusion)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
