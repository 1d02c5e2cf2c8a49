#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "MappedFile.h"
#include "Mixer.h"
#include "Vorbis.h"
#include "Wav.h"

namespace sp {

namespace {

// From this many bytes of samples on, a clip in the mixer's format plays from its file's pages
// (a few seconds: music, long loops); below it the copy is cheaper than a mapping of its own.
constexpr size_t kPlayFromFileBytes = 256 * 1024;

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
    int64_t inFrames = int64_t(sound.frames());
    if (inFrames == 0 || sound.sampleRate <= 0 || mixerRate <= 0) return MixerClip{};
    const int channelCount = sound.channels >= 2 ? 2 : 1;
    const size_t channels = size_t(channelCount);
    std::vector<int16_t> samples;
    if (sound.sampleRate == mixerRate) {
        samples.resize(size_t(inFrames) * channels);
        for (int64_t i = 0; i < inFrames; ++i) {
            for (size_t c = 0; c < channels; ++c)
                samples[size_t(i) * channels + c] = toSample(sampleAt(sound, i, int(c)));
        }
        return MixerClip(std::move(samples), channelCount);
    }
    double step = double(sound.sampleRate) / double(mixerRate);
    int64_t outFrames = int64_t(std::llround(double(inFrames) / step));
    samples.resize(size_t(outFrames) * channels);
    for (int64_t o = 0; o < outFrames; ++o) {
        double x = double(o) * step;
        int64_t i = int64_t(x);
        float t = float(x - double(i));
        for (size_t c = 0; c < channels; ++c) {
            int ch = int(c);
            float v = cubic(sampleAt(sound, i - 1, ch), sampleAt(sound, i, ch), sampleAt(sound, i + 1, ch),
                            sampleAt(sound, i + 2, ch), t);
            samples[size_t(o) * channels + c] = toSample(v);
        }
    }
    return MixerClip(std::move(samples), channelCount);
}

bool readMixerClip(const std::string& path, int mixerRate, MixerClip& out, std::string& error) {
    out = MixerClip{};
    std::shared_ptr<const MappedFile> file = MappedFile::open(path, error);
    if (file && looksLikeOgg(file->data(), file->size())) {
        // Compressed: decoded once, whole, into the clip (the music's minute is 5.6 MB).
        PcmSound sound;
        if (!decodeVorbis(file->data(), file->size(), sound, error)) return false;
        file.reset();
        out = toMixerClip(sound, mixerRate);
        return true;
    }
    WavSamples stored;
    if (!file || !findWavSamples(file->data(), file->size(), stored, error)) return false;
    const size_t count = stored.frames * size_t(stored.channels);
    if (stored.bits == 16 && !stored.isFloat && stored.sampleRate == mixerRate) {
        // Already the mixer's format: a long sound plays from the file's pages as they are (no
        // copy on the heap; they are read in as they play). A short one is copied, a few pages
        // that then never wait on the file.
        const bool asStored = std::endian::native == std::endian::little &&
                              reinterpret_cast<uintptr_t>(stored.data) % alignof(int16_t) == 0;
        if (asStored && file->mapped() && count * sizeof(int16_t) >= kPlayFromFileBytes) {
            out = MixerClip(file, reinterpret_cast<const int16_t*>(stored.data), count, stored.channels);
            return true;
        }
        std::vector<int16_t> samples(count);
        if (asStored) {
            std::memcpy(samples.data(), stored.data, count * sizeof(int16_t));
        } else {
            for (size_t i = 0; i < count; ++i) {
                const uint8_t* p = stored.data + 2 * i;
                samples[i] = int16_t(uint16_t(p[0] | (p[1] << 8)));
            }
        }
        out = MixerClip(std::move(samples), stored.channels);
        return true;
    }
    PcmSound sound;
    if (!decodeWav(file->data(), file->size(), sound, error)) return false;
    file.reset();
    out = toMixerClip(sound, mixerRate);
    return true;
}

}  // namespace sp
