#include <cmath>

#include "Mixer.h"
#include "Wav.h"

namespace sp {

namespace {

// Catmull-Rom through four neighbouring samples, t in 0..1 between b and c.
float cubic(float a, float b, float c, float d, float t) {
    return b + 0.5f * t * (c - a + t * (2.0f * a - 5.0f * b + 4.0f * c - d + t * (3.0f * (b - c) + d - a)));
}

float sampleAt(const PcmSound& s, int64_t frame, int channel) {
    int64_t last = int64_t(s.frames()) - 1;
    frame = frame < 0 ? 0 : (frame > last ? last : frame);
    int source = channel < s.channels ? channel : s.channels - 1;
    return s.samples[size_t(frame) * size_t(s.channels) + size_t(source)];
}

}  // namespace

MixerClip toMixerClip(const PcmSound& sound, int mixerRate) {
    MixerClip clip;
    int64_t inFrames = int64_t(sound.frames());
    if (inFrames == 0 || sound.sampleRate <= 0 || mixerRate <= 0) return clip;
    if (sound.sampleRate == mixerRate) {
        clip.stereo.resize(size_t(inFrames) * 2);
        for (int64_t i = 0; i < inFrames; ++i) {
            clip.stereo[size_t(2 * i)] = sampleAt(sound, i, 0);
            clip.stereo[size_t(2 * i + 1)] = sampleAt(sound, i, 1);
        }
        return clip;
    }
    double step = double(sound.sampleRate) / double(mixerRate);
    int64_t outFrames = int64_t(std::llround(double(inFrames) / step));
    clip.stereo.resize(size_t(outFrames) * 2);
    for (int64_t o = 0; o < outFrames; ++o) {
        double x = double(o) * step;
        int64_t i = int64_t(x);
        float t = float(x - double(i));
        for (int c = 0; c < 2; ++c) {
            float v = cubic(sampleAt(sound, i - 1, c), sampleAt(sound, i, c), sampleAt(sound, i + 1, c),
                            sampleAt(sound, i + 2, c), t);
            clip.stereo[size_t(2 * o + c)] = v;
        }
    }
    return clip;
}

}  // namespace sp
