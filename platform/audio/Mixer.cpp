#include "Mixer.h"

#include <algorithm>
#include <cmath>

namespace sp {

namespace {

constexpr uint32_t kSlotBits = 8;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr uint32_t kGenerationMask = 0xFFFFFFu;
constexpr float kRampStep = 1.0f / float(Mixer::kRampFrames);
constexpr float kLimiterKnee = 0.9f;
constexpr VoiceId kNone = 0;

VoiceId makeId(int slot, uint32_t generation) { return (generation << kSlotBits) | uint32_t(slot); }

// Moves `value` one ramp step towards `target`: a full-scale change takes kRampFrames frames.
float rampTowards(float value, float target) {
    if (value < target) return std::min(target, value + kRampStep);
    if (value > target) return std::max(target, value - kRampStep);
    return value;
}

// Linear up to the knee, then a curve with the same slope there that approaches 1 but never
// gets to it: loud sums are squeezed smoothly instead of being cut flat (which crackles), and
// a louder sum still comes out a little louder.
float softLimit(float x) {
    float a = std::fabs(x);
    if (a <= kLimiterKnee) return x;
    float room = 1.0f - kLimiterKnee;
    float over = (a - kLimiterKnee) / room;
    return std::copysign(kLimiterKnee + room * over / (1.0f + over), x);
}

float sanitizeVolume(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

}  // namespace

Mixer::Voice* Mixer::find(VoiceId id) {
    uint32_t slot = id & kSlotMask;
    if (id == 0 || slot >= uint32_t(kMaxVoices)) return nullptr;
    Voice& v = voices_[slot];
    return v.state != State::Free && v.generation == (id >> kSlotBits) ? &v : nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const { return const_cast<Mixer*>(this)->find(id); }

// A free slot, else one that is fading out, else the oldest one-shot; -1 if all of them loop.
int Mixer::pickSlot() const {
    int fading = -1, oldest = -1;
    for (int i = 0; i < kMaxVoices; ++i) {
        const Voice& v = voices_[size_t(i)];
        if (v.state == State::Free) return i;
        if (v.state == State::Stopping) fading = i;
        if (v.state == State::Playing && !v.loop &&
            (oldest < 0 || v.startedOrder < voices_[size_t(oldest)].startedOrder)) {
            oldest = i;
        }
    }
    return fading >= 0 ? fading : oldest;
}

VoiceId Mixer::start(const MixerClip* clip, float volume, bool loop) {
    if (!clip || clip->frames() == 0) return kNone;
    std::lock_guard<std::mutex> lock(mutex_);
    int slot = pickSlot();
    if (slot < 0) return kNone;
    Voice& v = voices_[size_t(slot)];
    uint32_t generation = (v.generation + 1) & kGenerationMask;
    if (generation == 0) generation = 1;
    float gain = sanitizeVolume(volume);
    // A fresh voice starts at its volume at once: clips carry their own attack.
    v = Voice{clip, 0, gain, gain, loop, State::Playing, generation, nextOrder_++};
    return makeId(slot, generation);
}

void Mixer::stop(VoiceId id) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = find(id); v && v->state == State::Playing) {
        v->state = State::Stopping;
        v->target = 0;
    }
}

bool Mixer::isPlaying(VoiceId id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Voice* v = find(id);
    return v && v->state == State::Playing;
}

void Mixer::setVolume(VoiceId id, float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = find(id); v && v->state == State::Playing) v->target = sanitizeVolume(volume);
}

void Mixer::stopAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_) {
        if (v.state == State::Playing) {
            v.state = State::Stopping;
            v.target = 0;
        }
    }
}

void Mixer::setMasterVolume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    masterTarget_ = sanitizeVolume(volume);
}

int Mixer::playingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return int(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.state == State::Playing; }));
}

void Mixer::mixVoice(Voice& v, float* out, int frames) {
    const int16_t* samples = v.clip->samples();
    const int64_t length = v.clip->frames();
    const bool stereo = v.clip->channels() == 2;
    for (int i = 0; i < frames; ++i) {
        if (v.position >= length) {
            if (!v.loop) {
                v.state = State::Free;
                return;
            }
            v.position = 0;  // the clip's last frame is followed by its first: a seamless loop
        }
        v.gain = rampTowards(v.gain, v.target);
        float g = v.gain * MixerClip::kScale;
        if (stereo) {
            out[2 * i] += float(samples[2 * v.position]) * g;
            out[2 * i + 1] += float(samples[2 * v.position + 1]) * g;
        } else {
            float s = float(samples[v.position]) * g;
            out[2 * i] += s;
            out[2 * i + 1] += s;
        }
        ++v.position;
        if (v.state == State::Stopping && v.gain == 0.0f) {
            v.state = State::Free;
            return;
        }
    }
    // A one-shot that ended exactly on the block's last frame is done now, not a block later.
    if (!v.loop && v.position >= length) v.state = State::Free;
}

void Mixer::mix(float* stereoOut, int frames) {
    std::fill(stereoOut, stereoOut + 2 * size_t(std::max(frames, 0)), 0.0f);
    std::lock_guard<std::mutex> lock(mutex_);
    for (Voice& v : voices_) {
        if (v.state != State::Free) mixVoice(v, stereoOut, frames);
    }
    for (int i = 0; i < frames; ++i) {
        master_ = rampTowards(master_, masterTarget_);
        stereoOut[2 * i] = softLimit(stereoOut[2 * i] * master_);
        stereoOut[2 * i + 1] = softLimit(stereoOut[2 * i + 1] * master_);
    }
}

void Mixer::advance(int64_t frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    master_ = masterTarget_;
    for (Voice& v : voices_) {
        if (v.state == State::Stopping) v.state = State::Free;
        if (v.state != State::Playing) continue;
        v.gain = v.target;
        v.position += frames;
        int64_t length = v.clip->frames();
        if (v.position < length) continue;
        if (v.loop) {
            v.position %= length;
        } else {
            v.state = State::Free;
        }
    }
}

}  // namespace sp
