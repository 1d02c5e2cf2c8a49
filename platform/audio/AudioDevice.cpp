/*
 * Turns sound files and PCM samples into clips in the mixer's format and passes playback on to one
 * Mixer. A ClipId is an index into clips_, where index 0 is an empty clip that failed loads map
 * to. A declared clip gets its id at once, and its path waits in undecoded_ until a play, a length
 * query or a release reads it. While holding is on, playing such a clip returns a small id into
 * held_, so the voice calls look there before asking the mixer.
 */
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "Audio.h"
#include "ClipReader.h"
#include "Mixer.h"

namespace sp {

namespace {

// Held first plays take the voice ids the mixer never gives (1 to 255: generation 0).
constexpr size_t kMaxHeldStarts = 255;

// Plays nothing: time passes only through update(), so voices end after their clip's length of
// game time exactly as they would on a sound card.
class NullAudioDevice final : public AudioDevice {
public:
    explicit NullAudioDevice(int sampleRate) : AudioDevice(sampleRate) {}
    void update(float dt) override { advanceSeconds(dt); }
    bool isNull() const override { return true; }
};

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::openSilent(std::string* note, const std::string& reason) {
    if (note) *note = reason.empty() ? "audio: silent run, no sound device opened" : "audio: " + reason + "; playing silently";
    return openNull();
}

std::unique_ptr<AudioDevice> AudioDevice::openNull(int sampleRate) {
    return std::make_unique<NullAudioDevice>(sampleRate > 0 ? sampleRate : kDefaultSampleRate);
}

AudioDevice::AudioDevice(int sampleRate) : sampleRate_(sampleRate), mixer_(std::make_unique<Mixer>()) {
    clips_.push_back(std::make_unique<MixerClip>());  // kSilentClip: no frames, never plays
}

AudioDevice::~AudioDevice() = default;

void AudioDevice::reportError(const std::string& text) const {
    if (errorSink_) {
        errorSink_(text);
    } else {
        std::fprintf(stderr, "[error] %s\n", text.c_str());
    }
}

ClipId AudioDevice::loadClip(const std::string& wavPath) {
    if (auto it = clipsByPath_.find(wavPath); it != clipsByPath_.end()) return it->second;
    ClipId id = kSilentClip;
    if (std::unique_ptr<MixerClip> clip = readClip(wavPath)) {
        // Voices in the mixer keep a raw pointer to their clip, so each clip is its own
        // allocation: growing clips_ moves the owners and not the clips.
        clips_.push_back(std::move(clip));
        id = ClipId(clips_.size() - 1);
    }
    clipsByPath_[wavPath] = id;  // failures too, so a broken file is reported once
    return id;
}

ClipId AudioDevice::declareClip(const std::string& wavPath) {
    if (auto it = clipsByPath_.find(wavPath); it != clipsByPath_.end()) return it->second;
    // A missing file is said at once, as the scene that names it loads; only reading waits.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(wavPath, ec)) {
        reportError("audio: " + wavPath + ": cannot open the file; it will play as silence");
        clipsByPath_[wavPath] = kSilentClip;
        return kSilentClip;
    }
    clips_.push_back(std::make_unique<MixerClip>());
    ClipId id = ClipId(clips_.size() - 1);
    // undecoded_ runs parallel to clips_, but loadClip and addClip do not grow it, so it can be
    // shorter and its size is checked before indexing. With ids 1 and 2 loaded directly, declaring
    // id 3 resizes it to 4 and leaves 0 to 2 empty, meaning nothing is left to read.
    undecoded_.resize(clips_.size());
    undecoded_[id] = wavPath;
    clipsByPath_[wavPath] = id;
    return id;
}

void AudioDevice::decodeDeclared(ClipId clip) const {
    if (clip >= undecoded_.size() || undecoded_[clip].empty()) return;
    // The path is cleared before the read, so a file that fails is tried once and its clip stays
    // empty. The result is moved into the existing MixerClip, which keeps its address; no voice is
    // on it yet, since the mixer refuses to start an empty clip.
    std::string path = std::move(undecoded_[clip]);
    undecoded_[clip].clear();
    if (std::unique_ptr<MixerClip> read = readClip(path)) *clips_[clip] = std::move(*read);
}

void AudioDevice::readAhead(const std::vector<std::string>& paths) {
    if (!reader_) reader_ = std::make_unique<ClipReader>(sampleRate_);
    if (!reader_->hasWorkers()) return;
    for (const std::string& path : paths) {
        auto it = clipsByPath_.find(path);
        if (it == clipsByPath_.end()) reader_->start(path);  // declared ones follow
    }
    for (const std::string& path : undecoded_)
        if (!path.empty()) reader_->start(path);
}

std::unique_ptr<MixerClip> AudioDevice::readClip(const std::string& path) const {
    auto clip = std::make_unique<MixerClip>();
    std::string why;
    ClipReader::Result ahead;
    bool read = false;
    // take() waits for a read in progress and hands its result over once; a path that was not
    // queued, or was already taken, is read here on the caller.
    if (reader_ && reader_->take(path, ahead)) {
        read = ahead.ok;
        *clip = std::move(ahead.clip);
        why = std::move(ahead.error);
    } else {
        read = readMixerClip(path, sampleRate_, *clip, why);
    }
    if (!read) {
        reportError("audio: " + path + ": " + why + "; it will play as silence");
        return nullptr;
    }
    if (clip->frames() == 0) {
        reportError("audio: " + path + ": no samples; it will play as silence");
        return nullptr;
    }
    return clip;
}

std::unique_ptr<MixerClip> AudioDevice::convert(const PcmSound& sound, const std::string& name) const {
    auto clip = std::make_unique<MixerClip>(toMixerClip(sound, sampleRate_));
    if (clip->frames() == 0) {
        reportError("audio: " + name + ": no samples; it will play as silence");
        return nullptr;
    }
    return clip;
}

ClipId AudioDevice::addClip(const PcmSound& sound, const std::string& name) {
    std::unique_ptr<MixerClip> clip = convert(sound, name);
    if (!clip) return kSilentClip;
    clips_.push_back(std::move(clip));
    return ClipId(clips_.size() - 1);
}

float AudioDevice::clipSeconds(ClipId clip) const {
    if (clip >= clips_.size()) return 0;
    decodeDeclared(clip);
    return float(clips_[clip]->frames()) / float(sampleRate_);
}

VoiceId AudioDevice::play(ClipId clip, float volume, bool loop) {
    if (clip >= clips_.size()) return kNoVoice;
    bool unread = clip < undecoded_.size() && !undecoded_[clip].empty();
    // The id is the 1-based place in held_: the third held start returns 3, while the mixer's own
    // ids begin at 256 (generation 1, slot 0). Once 255 places are used, the clip is decoded at
    // once instead.
    if (holding_ && unread && held_.size() < kMaxHeldStarts) {
        held_.push_back({clip, volume, loop});
        return VoiceId(held_.size());
    }
    decodeDeclared(clip);
    return mixer_->start(clips_[clip].get(), volume, loop);
}

void AudioDevice::holdFirstReads(bool hold) {
    holding_ = hold;
    if (hold) return;
    for (HeldStart& start : held_) {
        // Entries stay in the list after a release because callers still hold their small ids, so
        // a later release must skip those already started or stopped.
        if (start.stopped || start.voice != kNoVoice) continue;
        decodeDeclared(start.clip);
        start.voice = mixer_->start(clips_[start.clip].get(), start.volume, start.loop);
        start.stopped = start.voice == kNoVoice;  // a broken file: the voice is over
    }
}

AudioDevice::HeldStart* AudioDevice::held(VoiceId voice) {
    return voice >= 1 && voice <= held_.size() ? &held_[voice - 1] : nullptr;
}

const AudioDevice::HeldStart* AudioDevice::held(VoiceId voice) const {
    return voice >= 1 && voice <= held_.size() ? &held_[voice - 1] : nullptr;
}

// A held voice that has not started maps to kNoVoice, which the mixer ignores, so callers can pass
// the result on without a check.
VoiceId AudioDevice::mixerVoice(VoiceId voice) const {
    const HeldStart* start = held(voice);
    return start ? start->voice : voice;
}

void AudioDevice::stop(VoiceId voice) {
    HeldStart* start = held(voice);
    if (start && start->voice == kNoVoice) start->stopped = true;
    mixer_->stop(mixerVoice(voice));
}

bool AudioDevice::isPlaying(VoiceId voice) const {
    const HeldStart* start = held(voice);
    // A waiting start counts as playing, so a caller polling for the end does not take it as
    // finished.
    if (start && start->voice == kNoVoice) return !start->stopped;
    return mixer_->isPlaying(mixerVoice(voice));
}

void AudioDevice::setVolume(VoiceId voice, float volume) {
    HeldStart* start = held(voice);
    if (start && start->voice == kNoVoice) start->volume = volume;
    mixer_->setVolume(mixerVoice(voice), volume);
}

void AudioDevice::stopAll() {
    for (HeldStart& start : held_) start.stopped = start.stopped || start.voice == kNoVoice;
    mixer_->stopAll();
}

void AudioDevice::setMasterVolume(float volume) { mixer_->setMasterVolume(volume); }

int AudioDevice::playingCount() const {
    int waiting = 0;
    for (const HeldStart& start : held_) waiting += start.voice == kNoVoice && !start.stopped;
    return mixer_->playingCount() + waiting;
}

void AudioDevice::render(float* stereoOut, int frames) {
    if (stereoOut && frames > 0) mixer_->mix(stereoOut, frames);
}

void AudioDevice::advanceSeconds(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    // The fraction of a frame carries over to the next call. At 44100 Hz, 0.001 s is 44.1 frames:
    // 44 advance and 0.1 stays, so ten such calls advance 441 frames and not 440.
    pendingFrames_ += double(seconds) * double(sampleRate_);
    double whole = std::floor(pendingFrames_);
    pendingFrames_ -= whole;
    mixer_->advance(int64_t(whole));
}

}  // namespace sp
