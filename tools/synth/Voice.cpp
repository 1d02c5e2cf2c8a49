// The kitten's spoken lines, finished for the game from what espeak-ng wrote: mono at kRate,
// rumble and hiss taken off (a gentle low-pass softens the synthetic edge), the silence around
// the words trimmed, soft edges, and the peak at the effects' level.
#include <algorithm>
#include <cmath>

#include "Sounds.h"

namespace synth {
namespace {

constexpr float kLowCutHz = 140.0f;
constexpr float kHighCutHz = 4800.0f;
constexpr float kSilence = 0.003f;  // about -50 dBFS
constexpr float kPadSeconds = 0.02f;

Buffer monoAtRate(const sp::PcmSound& in) {
    size_t n = in.frames();
    int channels = std::max(1, in.channels);
    Buffer mono(n);
    for (size_t i = 0; i < n; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) sum += in.samples[i * size_t(channels) + size_t(c)];
        mono[i] = sum / float(channels);
    }
    if (in.sampleRate == kRate || n < 2) return mono;
    // Linear interpolation; the low-pass below removes what it leaves above the voice.
    double step = double(in.sampleRate) / double(kRate);
    Buffer out(size_t(double(n - 1) / step) + 1);
    for (size_t i = 0; i < out.size(); ++i) {
        double at = double(i) * step;
        size_t k = std::min(size_t(at), n - 2);
        float f = float(at - double(k));
        out[i] = mono[k] * (1 - f) + mono[k + 1] * f;
    }
    return out;
}

Buffer trimmed(const Buffer& b) {
    size_t first = 0, last = b.size();
    while (first < last && std::fabs(b[first]) < kSilence) ++first;
    while (last > first && std::fabs(b[last - 1]) < kSilence) --last;
    size_t pad = size_t(frames(kPadSeconds));
    first = first > pad ? first - pad : 0;
    last = std::min(b.size(), last + pad);
    return Buffer(b.begin() + long(first), b.begin() + long(last));
}

}  // namespace

Buffer finishVoice(const sp::PcmSound& spoken) {
    Buffer b = monoAtRate(spoken);
    Biquad low = Biquad::highpass(kLowCutHz), high = Biquad::lowpass(kHighCutHz);
    low.run(b);
    high.run(b);
    b = trimmed(b);
    if (b.empty()) return b;
    finishOneShot(b, 0.005f, 0.04f);
    return b;
}

}  // namespace synth
