#include <bit>
#include <cmath>
#include <cstring>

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

static int16_t toSample(float v) {
    float scaled = std::round(v * 32768.0f);
    return int16_t(scaled < -32768.0f ? -32768.0f : (scaled > 32767.0f ? 32767.0f : scaled));
}

MixerClip toMixerClip(const PcmSound& sound, int mixerRate) {
    MixerClip clip;
    int64_t inFrames = int64_t(sound.frames());
    if (inFrames == 0 || sound.sampleRate <= 0 || mixerRate <= 0) return clip;
    clip.channels = sound.channels >= 2 ? 2 : 1;
    const size_t channels = size_t(clip.channels);
    if (sound.sampleRate == mixerRate) {
        clip.samples.resize(size_t(inFrames) * channels);
        for (int64_t i = 0; i < inFrames; ++i) {
            for (size_t c = 0; c < channels; ++c)
                clip.samples[size_t(i) * channels + c] = toSample(sampleAt(sound, i, int(c)));
        }
        return clip;
    }
    double step = double(sound.sampleRate) / double(mixerRate);
    int64_t outFrames = int64_t(std::llround(double(inFrames) / step));
    clip.samples.resize(size_t(outFrames) * channels);
    for (int64_t o = 0; o < outFrames; ++o) {
        double x = double(o) * step;
        int64_t i = int64_t(x);
        float t = float(x - double(i));
        for (size_t c = 0; c < channels; ++c) {
            int ch = int(c);
            float v = cubic(sampleAt(sound, i - 1, ch), sampleAt(sound, i, ch), sampleAt(sound, i + 1, ch),
                            sampleAt(sound, i + 2, ch), t);
            clip.samples[size_t(o) * channels + c] = toSample(v);
        }
    }
    return clip;
}

bool readMixerClip(const std::string& path, int mixerRate, MixerClip& out, std::string& error) {
    out = MixerClip{};
    std::vector<uint8_t> bytes;
    WavSamples stored;
    if (!readFileBytes(path, bytes, error) || !findWavSamples(bytes.data(), bytes.size(), stored, error)) return false;
    if (stored.bits == 16 && !stored.isFloat && stored.sampleRate == mixerRate) {
        // Already the mixer's format: the samples are copied as they are, with no float copy of
        // the whole sound in between (a minute of music would take 11 MB more for a moment).
        out.channels = stored.channels;
        out.samples.resize(stored.frames * size_t(stored.channels));
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out.samples.data(), stored.data, out.samples.size() * sizeof(int16_t));
        } else {
            for (size_t i = 0; i < out.samples.size(); ++i) {
                const uint8_t* p = stored.data + 2 * i;
                out.samples[i] = int16_t(uint16_t(p[0] | (p[1] << 8)));
            }
        }
        return true;
    }
    PcmSound sound;
    if (!decodeWav(bytes.data(), bytes.size(), sound, error)) return false;
    bytes = {};
    out = toMixerClip(sound, mixerRate);
    return true;
}

}  // namespace sp
