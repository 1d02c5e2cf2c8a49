// The first numbers of a few seeds, as fixed lists: any standard library, compiler or change to
// Random.h that plays another visit from the same seed fails here. The lists were worked out
// apart from Random.h, from the Mersenne Twister's definition and the two ranges' rules.
// Also the ranges' edges: an empty int range gives its low end, and the widest one stays inside.
#include <climits>
#include <cstdio>
#include <vector>

#include "core/Random.h"

namespace {

int failures = 0;

template <typename T>
void expectList(const char* what, const std::vector<T>& got, const std::vector<T>& want) {
    for (size_t i = 0; i < want.size(); ++i) {
        if (got[i] == want[i]) continue;
        std::printf("FAIL %s: number %zu is %.9g, the fixed list says %.9g\n", what, i + 1,
                    static_cast<double>(got[i]), static_cast<double>(want[i]));
        ++failures;
        return;
    }
}

template <typename F>
auto draw(size_t n, F next) {
    std::vector<decltype(next())> out;
    for (size_t i = 0; i < n; ++i) out.push_back(next());
    return out;
}

void expect(bool ok, const char* what) {
    if (ok) return;
    std::printf("FAIL %s\n", what);
    ++failures;
}

void fixedLists() {
    sp::Random one(1);
    expectList("seed 1, ints in [0, 100)", draw(8, [&] { return one.range(0, 100); }),
               {28, 62, 30, 46, 84, 9, 28, 65});
    expectList("seed 1, ints in [-3, 7)", draw(8, [&] { return one.range(-3, 7); }),
               {5, 1, 3, 0, 4, 4, -3, 0});
    expectList("seed 1, floats in [0, 1]", draw(6, [&] { return one.range(0.0f, 1.0f); }),
               {0.29186466336250305f, 0.8032363653182983f, 0.47459378838539124f,
                0.26993951201438904f, 0.28604182600975037f, 0.7489908337593079f});

    sp::Random fortyTwo(1);
    fortyTwo.seed(42);  // seeding again starts the seed's own list
    expectList("seed 42, ints in [0, 100)", draw(8, [&] { return fortyTwo.range(0, 100); }),
               {6, 24, 50, 62, 81, 28, 36, 44});

    sp::Random seven(7);
    expectList("seed 7, floats in [-0.87, 0.87]", draw(6, [&] { return seven.range(-0.87f, 0.87f); }),
               {0.4426305294036865f, 0.781784176826477f, -0.6656992435455322f,
                0.6819289922714233f, -0.6241875290870667f, -0.7741379737854004f});
    expectList("seed 7, floats in [1, 0.25]", draw(3, [&] { return seven.range(1.0f, 0.25f); }),
               {0.3756077289581299f, 0.32446712255477905f, 0.8071314096450806f});
    expectList("seed 7, ints in [0, 2)", draw(8, [&] { return seven.range(0, 2); }),
               {0, 0, 1, 1, 0, 0, 1, 1});
}

void edges() {
    sp::Random r(3);
    expect(r.range(5, 5) == 5 && r.range(5, -2) == 5, "an empty int range gives its low end");
    bool inside = true, sawNegative = false, sawPositive = false;
    for (int i = 0; i < 1000; ++i) {
        int v = r.range(INT_MIN, INT_MAX);
        inside = inside && v != INT_MAX;
        sawNegative = sawNegative || v < 0;
        sawPositive = sawPositive || v > 0;
        float f = r.range(-0.87f, -0.1f);
        inside = inside && f >= -0.87f && f <= -0.1f;
    }
    expect(inside, "draws stay inside their ranges");
    expect(sawNegative && sawPositive, "the widest int range reaches both signs");
}

}  // namespace

int main() {
    fixedLists();
    edges();
    if (failures) return 1;
    std::printf("seed check: the first numbers of seeds 1, 42 and 7 match the fixed lists\n");
    return 0;
}
