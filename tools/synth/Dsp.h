// Building blocks for the sound generator: a seeded random source, noise colours, biquad
// filters, envelopes, and helpers that place, fade, loop and normalise mono buffers.
//
// Everything works on mono float buffers at kRate frames per second, values in -1..1 once
// normalised. Randomness only comes from Rng with a fixed seed, so every run writes the same
// files. Times are seconds, frequencies hertz, levels dBFS where a name says so.
#pragma once

#include <cstdint>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

using Buffer = std::vector<float>;

inline int frames(float seconds) { return int(seconds * float(kRate) + 0.5f); }
float midiHz(float note);

// xorshift64*: small, fast and the same on every platform.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint32_t next();
    float uniform();                 // 0..1
    float range(float lo, float hi);  // lo..hi
    float bipolar() { return range(-1.0f, 1.0f); }

private:
    uint64_t state_;
};

// White noise with a 1/f slope (-3 dB per octave): softer on the ear than white.
class PinkNoise {
public:
    explicit PinkNoise(uint64_t seed) : rng_(seed) {}
    float next();

private:
    Rng rng_;
    float b0_ = 0, b1_ = 0, b2_ = 0, b3_ = 0, b4_ = 0, b5_ = 0, b6_ = 0;
};

// Second-order filter (RBJ cookbook). Coefficients may change between samples for sweeps; the
// state carries over so a sweep stays smooth.
class Biquad {
public:
    static Biquad lowpass(float hz, float q = 0.7071f);
    static Biquad highpass(float hz, float q = 0.7071f);
    static Biquad bandpass(float hz, float q);  // 0 dB at the centre
    void setLowpass(float hz, float q);
    void setBandpass(float hz, float q);
    float process(float x);
    void run(Buffer& b);

private:
    void set(float b0, float b1, float b2, float a0, float a1, float a2);
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float z1_ = 0, z2_ = 0;
};

// A key-framed curve through (time, value) points with smooth (cosine) steps between them.
struct Key {
    float t, value;
};
float curve(const std::vector<Key>& keys, float t);

// Envelope shapes, 0..1. attackDecay rises with a raised-cosine over `attack` seconds, then
// falls exponentially with time constant `decay`.
float attackDecay(float t, float attack, float decay);
float raisedCosine(float x);  // 0 at x <= 0, 1 at x >= 1, smooth in between

// Adds `src * gain` into `dst` at `offset` frames; with `wrap`, what runs past the end comes
// in again at the start (loops render their tails this way and join seamlessly).
void addAt(Buffer& dst, const Buffer& src, int offset, float gain, bool wrap);
void fadeIn(Buffer& b, float seconds);
void fadeOut(Buffer& b, float seconds);
void removeDc(Buffer& b);
void normalizePeak(Buffer& b, float peakDbfs);
float peakOf(const Buffer& b);

// Cuts `longer` (at least loopFrames + fadeFrames long) to a loop of loopFrames whose end runs
// on into its start: the first fadeFrames are crossfaded with what follows the loop point.
// The fade is equal-power, which keeps the level of uncorrelated material (noise) steady;
// periodic parts should be made a whole number of cycles long and added after.
Buffer makeLoop(const Buffer& longer, int loopFrames, int fadeFrames);

}  // namespace synth
