// The voice list and the mixing loop behind AudioDevice (internal to sp_audio).
//
// Does: keep a fixed pool of voices, each reading one clip at a volume, and sum them into a
// stereo float block with a soft limiter above 0.9 so the sum stays inside -1..1. Volume changes
// ramp over kRampFrames; a stopped voice fades out over kRampFrames before its slot is free.
// Does not: own the clips (AudioDevice keeps them alive longer than any voice), resample.
//
//   Mixer m;
//   VoiceId v = m.start(&clip, 0.5f, true);
//   m.mix(block, 512);          // on the sound card's thread
//   m.stop(v);
//
// Errors: stale or unknown ids are ignored; when every slot is busy, start() takes the oldest
// one-shot voice, or returns kNoVoice if all of them loop.
// Threads: one mutex guards the voices; mix() holds it for one block, the rest briefly.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sp {

using VoiceId = uint32_t;

// A clip in the mixer's format: 16-bit frames at the mixer's rate, mono (played on both sides)
// or stereo. A minute of mono music is 5 MB, a quarter of it as stereo floats. The samples are
// either held by the clip (converted in memory) or are a file's own, kept mapped by `owner`.
class MixerClip {
public:
    static constexpr float kScale = 1.0f / 32768.0f;  // a sample's value in -1..1

    MixerClip() = default;
    MixerClip(std::vector<int16_t> samples, int channels) : channels_(channels), held_(std::move(samples)) {}
    MixerClip(std::shared_ptr<const void> owner, const int16_t* samples, size_t count, int channels)
        : channels_(channels), owner_(std::move(owner)), view_(samples), viewCount_(count) {}

    // Interleaved when stereo: left, right, left, right...
    const int16_t* samples() const { return owner_ ? view_ : held_.data(); }
    size_t sampleCount() const { return owner_ ? viewCount_ : held_.size(); }
    int channels() const { return channels_; }
    int64_t frames() const { return int64_t(sampleCount() / size_t(channels_)); }
    // True when the samples are the pages of a file rather than the clip's own.
    bool inFile() const { return owner_ != nullptr; }

private:
    int channels_ = 1;
    std::vector<int16_t> held_;
    std::shared_ptr<const void> owner_;  // keeps view_ valid; null when the samples are held_
    const int16_t* view_ = nullptr;
    size_t viewCount_ = 0;
};

struct PcmSound;
// Converts a decoded sound to the mixer's format: mono stays mono, more channels keep the first
// two, samples are rounded to 16 bits (16-bit files exactly), and a different rate is resampled
// by cubic interpolation (fine for the upsampling and small ratios clips need).
MixerClip toMixerClip(const PcmSound& sound, int mixerRate);
// Reads a WAV file into the mixer's format; false with a one-line reason when it cannot. A long
// file already in that format (16-bit at the mixer's rate) is played from the file's own pages
// (MappedFile) instead of a copy on the heap; short ones and every other format are converted.
bool readMixerClip(const std::string& path, int mixerRate, MixerClip& out, std::string& error);

class Mixer {
public:
    static constexpr int kMaxVoices = 48;
    static constexpr int kRampFrames = 256;  // ~6 ms at 44.1 kHz: short enough to feel instant

    VoiceId start(const MixerClip* clip, float volume, bool loop);
    void stop(VoiceId id);
    bool isPlaying(VoiceId id) const;
    void setVolume(VoiceId id, float volume);
    void stopAll();
    void setMasterVolume(float volume);
    int playingCount() const;

    void mix(float* stereoOut, int frames);
    // Moves every voice on by `frames` without sound: stopping voices end at once.
    void advance(int64_t frames);

private:
    enum class State { Free, Playing, Stopping };
    struct Voice {
        const MixerClip* clip = nullptr;
        int64_t position = 0;
        float gain = 0;        // the gain applied now, ramping towards target
        float target = 0;
        bool loop = false;
        State state = State::Free;
        uint32_t generation = 0;
        uint64_t startedOrder = 0;
    };

    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    int pickSlot() const;
    void mixVoice(Voice& v, float* out, int frames);

    mutable std::mutex mutex_;
    std::array<Voice, kMaxVoices> voices_{};
    uint64_t nextOrder_ = 1;
    float master_ = 1, masterTarget_ = 1;
};

}  // namespace sp
