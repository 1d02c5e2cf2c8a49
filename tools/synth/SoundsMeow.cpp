// Kitten meows by additive formant synthesis: a bright harmonic voice whose pitch glides, with
// each harmonic weighted by three mouth resonances (formants) that move from a closed "m"
// through an open "a" to a rounded "ow". A little vibrato, pitch drift and breath make it alive.
// The same voice giggles (four quick "hee"s stepping down); the purr is a low rolled breath.
#include <cmath>
#include <cstdint>

#include "Sounds.h"

namespace synth {

namespace {

struct MeowShape {
    float seconds;
    std::vector<Key> pitchHz;  // keys on 0..1 of the meow's length
    std::vector<Key> f1, f2, f3;
    float purrUntil;  // a rolled "mrr" at the start, up to this fraction (0 = none)
    uint64_t seed;
};

constexpr int kHarmonics = 14;
constexpr float kBandwidths[3] = {260.0f, 320.0f, 480.0f};
constexpr float kFormantLevels[3] = {1.0f, 0.75f, 0.3f};
constexpr float kTopHz = 9000.0f;  // harmonics above this are left out: no fizz, no aliasing

// How strongly the mouth passes a harmonic at `hz`: a sum of bell-shaped resonances.
float mouthGain(float hz, const float formants[3]) {
    float g = 0.02f;  // a little of everything gets through
    for (int k = 0; k < 3; ++k) {
        float x = (hz - formants[k]) / (0.5f * kBandwidths[k]);
        g += kFormantLevels[k] / (1.0f + x * x);
    }
    return g;
}

Buffer renderMeow(const MeowShape& shape) {
    Buffer b(size_t(frames(shape.seconds)), 0.0f);
    Rng rng(shape.seed);
    PinkNoise breath(shape.seed + 1);
    Biquad breathBand = Biquad::bandpass(2500.0f, 1.0f);
    double phase[kHarmonics] = {};
    float rolloff[kHarmonics];  // a brighter voice than a plain sawtooth: the mouth shapes it
    for (int h = 0; h < kHarmonics; ++h) rolloff[h] = std::pow(float(h + 1), -0.7f);
    float drift = 0, driftTarget = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / float(kRate);
        float x = t / shape.seconds;
        if (i % 441 == 0) driftTarget = rng.range(-0.012f, 0.012f);
        drift += (driftTarget - drift) * 0.002f;
        float vibrato = 0.015f * std::sin(kTwoPi * 5.5f * t) * raisedCosine((x - 0.2f) / 0.3f);
        float f0 = curve(shape.pitchHz, x) * (1.0f + vibrato + drift);
        float formants[3] = {curve(shape.f1, x), curve(shape.f2, x), curve(shape.f3, x)};
        float voice = 0;
        for (int h = 0; h < kHarmonics; ++h) {
            float hz = f0 * float(h + 1);
            phase[h] = std::fmod(phase[h] + 2.0 * 3.141592653589793 * hz / kRate, 2.0 * 3.141592653589793);
            if (hz > kTopHz) continue;
            float taper = hz > 0.75f * kTopHz ? (kTopHz - hz) / (0.25f * kTopHz) : 1.0f;
            voice += float(std::sin(phase[h])) * mouthGain(hz, formants) * taper * rolloff[h];
        }
        // The roll fades out smoothly by purrUntil: a sudden end would click.
        float rollDepth = shape.purrUntil > 0 ? 0.45f * (1.0f - raisedCosine(x / shape.purrUntil)) : 0.0f;
        float purr = 1.0f - rollDepth * (0.5f + 0.5f * std::sin(kTwoPi * 28.0f * t));
        float env = raisedCosine(t / 0.045f) * raisedCosine((shape.seconds - t) / 0.14f);
        float air = breathBand.process(breath.next()) * 0.05f;
        b[i] = (voice * purr + air) * env;
    }
    finishOneShot(b, 0.002f, 0.01f);
    return b;
}

}  // namespace

// A giggle: four quick bright "hee"s, each a little lower, closer and softer than the one before.
Buffer renderGiggle() {
    Buffer b(size_t(frames(0.62f)), 0.0f);
    const float starts[4] = {0.0f, 0.13f, 0.25f, 0.36f};
    const float pitches[4] = {1240.0f, 1130.0f, 1040.0f, 960.0f};
    const float levels[4] = {1.0f, 0.9f, 0.8f, 0.75f};
    for (int k = 0; k < 4; ++k) {
        float p = pitches[k];
        Buffer hee = renderMeow({k == 3 ? 0.2f : 0.12f,
                                 {{0, p * 0.92f}, {0.3f, p}, {1, p * 0.88f}},
                                 {{0, 380}, {0.3f, 520}, {1, 430}},
                                 {{0, 2300}, {0.4f, 2500}, {1, 2200}},
                                 {{0, 3300}, {1, 3200}},
                                 0.0f,
                                 uint64_t(111 + k)});
        addAt(b, hee, frames(starts[k]), levels[k], false);
    }
    finishOneShot(b, 0.002f, 0.03f);
    return b;
}

// A purr: a low breath rolled some 26 times a second, in and then out, with a soft hum in it.
Buffer renderPurr() {
    const float seconds = 1.1f;
    Buffer b(size_t(frames(seconds)), 0.0f);
    PinkNoise breath(121);
    Biquad body = Biquad::bandpass(260.0f, 0.9f);
    Biquad soft = Biquad::lowpass(1400.0f);
    double hum = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = float(i) / float(kRate);
        bool in = t < 0.48f;  // breathing in is quicker, a little higher and quieter
        float local = in ? t / 0.48f : (t - 0.5f) / 0.6f;
        float swell = local > 0 && local < 1 ? std::sin(kPi * local) : 0.0f;
        float rate = in ? 27.0f : 24.0f;
        float roll = 0.5f + 0.5f * std::sin(kTwoPi * rate * t);
        roll *= roll;
        hum = std::fmod(hum + kTwoPi * (in ? 130.0 : 115.0) / kRate, double(kTwoPi));
        float voice = 0.35f * float(std::sin(hum) + 0.4 * std::sin(2 * hum) + 0.2 * std::sin(3 * hum));
        float x = body.process(breath.next()) * 2.5f + voice;
        b[i] = soft.process(x * roll) * swell * (in ? 0.75f : 1.0f);
    }
    finishOneShot(b, 0.005f, 0.05f);
    return b;
}

// A short high "mew": up and down, opening wide in the middle.
Buffer renderMeow1() {
    return renderMeow({0.45f,
                       {{0, 780}, {0.4f, 1050}, {1, 820}},
                       {{0, 550}, {0.35f, 1150}, {1, 750}},
                       {{0, 1900}, {0.35f, 2100}, {1, 1500}},
                       {{0, 3300}, {0.4f, 3600}, {1, 3000}},
                       0.0f,
                       101});
}

// A long "mi-aa-ow": rises, holds open, and closes round and low at the end.
Buffer renderMeow2() {
    return renderMeow({0.75f,
                       {{0, 640}, {0.3f, 920}, {0.6f, 860}, {1, 580}},
                       {{0, 500}, {0.3f, 1100}, {0.65f, 1000}, {1, 650}},
                       {{0, 2000}, {0.3f, 1900}, {0.7f, 1500}, {1, 1100}},
                       {{0, 3200}, {0.4f, 3400}, {1, 2800}},
                       0.0f,
                       102});
}

// A questioning "mrrp-meow?": a rolled low start, then up at the end.
Buffer renderMeow3() {
    return renderMeow({0.7f,
                       {{0, 700}, {0.3f, 610}, {0.65f, 780}, {1, 1020}},
                       {{0, 480}, {0.3f, 700}, {0.6f, 1100}, {1, 900}},
                       {{0, 1500}, {0.3f, 1600}, {0.6f, 2000}, {1, 1800}},
                       {{0, 3000}, {0.5f, 3400}, {1, 3300}},
                       0.28f,
                       103});
}

}  // namespace synth
