// The game's one random generator, seeded from the command line (--seed) for repeatable runs.
//   random().range(1, 10)            // an int in [1, 10)
//   random().range(0.005f, 0.025f)   // a float in [0.005, 0.025]; a > b is allowed
#pragma once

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
        return std::uniform_int_distribution<int>(lo, hi - 1)(gen_);
    }
    // A float between a and b, both included, in either order.
    float range(float a, float b) {
        float u = std::uniform_real_distribution<float>(0.0f, 1.0f)(gen_);
        return a + (b - a) * u;
    }

private:
    std::mt19937_64 gen_;
};

}  // namespace sp
