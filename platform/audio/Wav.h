// WAV files in and out: decoding RIFF/WAVE PCM into float samples, and writing 16-bit PCM.
//
// Does: read format tags PCM (8-bit unsigned, 16/24/32-bit signed) and IEEE float (32-bit),
// plain or WAVE_FORMAT_EXTENSIBLE, 1 or 2 channels, 1 kHz to 384 kHz; skip unknown chunks.
// Does not: read compressed formats (ADPCM, mu-law), more than two channels, or cue/loop chunks.
//
//   sp::PcmSound sound; std::string why;
//   if (!sp::readWavFile("pop.wav", sound, why)) log.error("pop.wav: " + why);
//   sp::writeWav16File("out.wav", sound, why);   // temp file, then renamed into place
//
// Errors: each function returns false with a one-line reason in `error` and leaves `out` empty;
// a writer failure leaves no file behind and never a half-written one at `path`.
// Units: samples are floats in -1..1, interleaved by channel; sampleRate in frames per second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sp {

struct PcmSound {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved: frame i is samples[i * channels + c]

    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    float seconds() const { return sampleRate > 0 ? float(frames()) / float(sampleRate) : 0.0f; }
};

// Where a file's samples lie, as stored, found without decoding them: `data` points into the
// bytes that were searched and is valid as long as they are.
struct WavSamples {
    int sampleRate = 0;
    int channels = 0;
    int bits = 0;
    bool isFloat = false;
    const uint8_t* data = nullptr;
    size_t frames = 0;
};

bool findWavSamples(const uint8_t* data, size_t size, WavSamples& out, std::string& error);
bool decodeWav(const uint8_t* data, size_t size, PcmSound& out, std::string& error);
bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
bool readWavFile(const std::string& path, PcmSound& out, std::string& error);
// 16-bit PCM with the sound's rate and channel count; samples beyond -1..1 are clamped.
std::vector<uint8_t> encodeWav16(const PcmSound& sound);
bool writeWav16File(const std::string& path, const PcmSound& sound, std::string& error);

}  // namespace sp
