// The game's one random generator, seeded from the command line (--seed) for repeatable runs.
//   random().range(1, 10)            // an int in [1, 10)
//   random().range(0.005f, 0.025f)   // a float in [0.005, 0.025]; a > b is allowed
//
// Both ranges are written here on the 64-bit Mersenne Twister, whose output the C++ standard
// fixes, rather than with std::uniform_*_distribution, whose results differ between standard
// libraries: so one seed plays the same visit with libstdc++ on the desktop and with libc++ in
// the browser. tests/seed checks the first numbers of a seed against a fixed list in both.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>

namespace sp {

class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    // An integer in the half-open range [lo, hi); lo when hi <= lo.
    int range(int lo, int hi) {
        if (hi <= lo) return lo;
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
        return static_cast<int>(lo + static_cast<int64_t>(below(span)));
    }
    // A float between a and b, both included, in either order (held inside them where rounding
    // would step one ulp past an end).
    float range(float a, float b) {
        float v = a + (b - a) * unit();
        return a < b ? std::clamp(v, a, b) : std::clamp(v, b, a);
    }

private:
    // Uniform in [0, span): draws below 2^64 mod span are rejected, so every value is equally
    // likely (one draw in almost every case).
    uint64_t below(uint64_t span) {
        uint64_t rejectBelow = (0 - span) % span;
        for (;;) {
            uint64_t x = gen_();
            if (x >= rejectBelow) return x % span;
        }
    }
    // Uniform in [0, 1], both ends included: the top 24 bits (a float's precision) over 2^24 - 1.
    float unit() {
        constexpr uint32_t kMax = (1u << 24) - 1;
        return static_cast<float>(static_cast<uint32_t>(gen_() >> 40)) / static_cast<float>(kMax);
    }

    std::mt19937_64 gen_;
};

}  // namespace sp
