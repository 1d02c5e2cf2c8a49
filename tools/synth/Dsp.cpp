/*
 * Makes and shapes mono sample buffers: seeded noise, second-order filters, envelopes and in-place
 * edits of whole buffers. The noise sources and filters work one sample at a time and carry state
 * between calls, so the order of calls decides their output, while the envelopes depend on their
 * arguments alone. raisedCosine is the shared ease under the key curve, the attack and both fades.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>

namespace synth {

// Twelve notes double the frequency: 69 gives 440 Hz, 81 gives 880, and fractions fall in between.
float midiHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

uint32_t Rng::next() {
    // A zero state would stay zero through these shifts, which is why the constructor swaps a zero
    // seed for a constant.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return uint32_t((state_ * 0x2545F4914F6CDD1Dull) >> 32);
}

// Keeps the top 24 bits, as many as a float holds exactly, so the result stays below 1.
float Rng::uniform() { return float(next() >> 8) / float(1u << 24); }
float Rng::range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

// Paul Kellet's refined pink filter over white noise; scaled to about -1..1.
float PinkNoise::next() {
    float white = rng_.bipolar();
    b0_ = 0.99886f * b0_ + white * 0.0555179f;
    b1_ = 0.99332f * b1_ + white * 0.0750759f;
    b2_ = 0.96900f * b2_ + white * 0.1538520f;
    b3_ = 0.86650f * b3_ + white * 0.3104856f;
    b4_ = 0.55000f * b4_ + white * 0.5329522f;
    b5_ = -0.7616f * b5_ - white * 0.0168980f;
    float pink = b0_ + b1_ + b2_ + b3_ + b4_ + b5_ + b6_ + white * 0.5362f;
    // Set after the sum, so the next call adds this sample's white noise one step late.
    b6_ = white * 0.115926f;
    return pink * 0.11f;
}

// Dividing by a0 here spares process() the division for each sample. The delay values z1_ and z2_
// are left alone, so a sweep goes on without a restart.
void Biquad::set(float b0, float b1, float b2, float a0, float a1, float a2) {
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void Biquad::setLowpass(float hz, float q) {
    // Caps the corner at 19845 Hz, below half the rate, so a sweep cannot run past what the filter
    // can represent.
    float w = kTwoPi * std::min(hz, 0.45f * kRate) / float(kRate);
    float alpha = std::sin(w) / (2.0f * q), c = std::cos(w);
    set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::setBandpass(float hz, float q) {
    float w = kTwoPi * std::min(hz, 0.45f * kRate) / float(kRate);
    float alpha = std::sin(w) / (2.0f * q), c = std::cos(w);
    set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::lowpass(float hz, float q) {
    Biquad f;
    f.setLowpass(hz, q);
    return f;
}

Biquad Biquad::highpass(float hz, float q) {
    Biquad f;
    float w = kTwoPi * hz / float(kRate);
    float alpha = std::sin(w) / (2.0f * q), c = std::cos(w);
    f.set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
    return f;
}

Biquad Biquad::bandpass(float hz, float q) {
    Biquad f;
    f.setBandpass(hz, q);
    return f;
}

// Transposed direct form II: well behaved when coefficients move during a sweep.
float Biquad::process(float x) {
    float y = b0_ * x + z1_;
    // Needs the old z2_, so it must come before the next line overwrites it.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
}

void Biquad::run(Buffer& b) {
    for (float& s : b) s = process(s);
}

float raisedCosine(float x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    return 0.5f - 0.5f * std::cos(kPi * x);
}

// Keys must be in rising time order; outside them the end values hold. With keys (0, 0) and (1,
// 10), t = 0.25 eases to about 1.46. Two keys at one time make a jump: that instant still gives
// the earlier value.
float curve(const std::vector<Key>& keys, float t) {
    if (keys.empty()) return 0;
    if (t <= keys.front().t) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].t) {
            const Key& a = keys[i - 1];
            const Key& b = keys[i];
            float x = b.t > a.t ? (t - a.t) / (b.t - a.t) : 1.0f;
            return a.value + (b.value - a.value) * raisedCosine(x);
        }
    }
    return keys.back().value;
}

float attackDecay(float t, float attack, float decay) {
    if (t < 0) return 0;
    float rise = attack > 0 ? raisedCosine(t / attack) : 1.0f;
    // One `decay` after the attack ends, the level is down to about 0.37.
    float fall = t > attack ? std::exp(-(t - attack) / decay) : 1.0f;
    return rise * fall;
}

void addAt(Buffer& dst, const Buffer& src, int offset, float gain, bool wrap) {
    const int n = int(dst.size());
    if (n == 0) return;
    for (size_t i = 0; i < src.size(); ++i) {
        int at = offset + int(i);
        if (wrap) {
            // The remainder keeps the sign of a negative position: -30 in 100 frames stays -30,
            // and the next line makes it 70.
            at %= n;
            if (at < 0) at += n;
        } else if (at < 0 || at >= n) {
            continue;
        }
        dst[size_t(at)] += src[i] * gain;
    }
}

void fadeIn(Buffer& b, float seconds) {
    int n = std::min(int(b.size()), frames(seconds));
    for (int i = 0; i < n; ++i) b[size_t(i)] *= raisedCosine(float(i) / float(n));
}

void fadeOut(Buffer& b, float seconds) {
    int n = std::min(int(b.size()), frames(seconds));
    int start = int(b.size()) - n;
    // Counts down so that the last frame is exactly 0: four frames get about 0.85, 0.5, 0.15 and
    // 0.
    for (int i = 0; i < n; ++i) b[size_t(start + i)] *= raisedCosine(float(n - 1 - i) / float(n));
}

// A 20 Hz high-pass: takes out offsets and rumble no small speaker can play anyway.
void removeDc(Buffer& b) {
    Biquad hp = Biquad::highpass(20.0f);
    hp.run(b);
}

float peakOf(const Buffer& b) {
    float peak = 0;
    for (float s : b) peak = std::max(peak, std::fabs(s));
    return peak;
}

void normalizePeak(Buffer& b, float peakDbfs) {
    float peak = peakOf(b);
    // Silence has no peak to scale from and would divide by zero.
    if (peak <= 0) return;
    float gain = std::pow(10.0f, peakDbfs / 20.0f) / peak;
    for (float& s : b) s *= gain;
}

Buffer makeLoop(const Buffer& longer, int loopFrames, int fadeFrames) {
    Buffer loop(longer.begin(), longer.begin() + loopFrames);
    for (int i = 0; i < fadeFrames; ++i) {
        // Half-frame steps keep the two gains symmetric, and their squares add up to 1. The first
        // frame is almost wholly longer[loopFrames], the natural successor of the loop's last
        // frame.
        float x = (float(i) + 0.5f) / float(fadeFrames);
        float in = std::sin(0.5f * kPi * x), out = std::cos(0.5f * kPi * x);
        loop[size_t(i)] = longer[size_t(i)] * in + longer[size_t(loopFrames + i)] * out;
    }
    return loop;
}

}  // namespace synth
