// Sound output: clips loaded from WAV files, voices that play them, and a mixer that sums the
// voices into one stereo stream for the sound card (or for a buffer, offline).
//
// Does: read PCM WAV files (8/16/24/32-bit integer or 32-bit float, mono or stereo, any rate),
// convert each once to the mixer's format (16-bit, mono or stereo, at sampleRate()); a long file
// already in that format is played from its own mapped pages, not copied (MappedFile); play clips
// as voices with a volume and an optional seamless loop, and mix them without hard clipping.
// Volume changes and stops ramp over a few milliseconds so that they never click. Clips a scene
// will play can be decoded ahead on worker threads (readAhead, ClipReader.h).
// Does not: decode while playing, change pitch, pan, or add effects. Clips live as long as the device.
//
//   std::string note;
//   auto audio = sp::AudioDevice::open(headless, &note);      // never null
//   if (!note.empty()) log.info(note);
//   sp::ClipId pop = audio->loadClip(contentDir + "/sounds/pop.wav");
//   sp::VoiceId v = audio->play(pop, 0.8f, false);
//   ...each game frame: audio->update(dt);  if (!audio->isPlaying(v)) ...
//
// Errors: a missing or unreadable WAV gives one error line naming the file (through the error
// sink, stderr by default) and the silent clip kSilentClip; the failure is cached with the path,
// so loading it again stays quiet. Playing the silent clip returns kNoVoice. A stale or unknown
// VoiceId is ignored (stop and setVolume do nothing, isPlaying is false): ids carry a generation.
// When no sound device can be opened, open() gives the null device instead (plays nothing; its
// voices keep time through update(), so isPlaying behaves the same with or without sound).
//
// Threads: every call comes from the game thread, except render(), which the sound card's
// thread calls; the two meet at a briefly held lock on the voice list. Only the decoding of
// clips read ahead runs on the reader's workers.
// Units: volumes are linear gains (1 = as recorded, 0 = silent); times are seconds; sample
// rates are frames per second; one frame is one left and one right sample.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Wav.h"

namespace sp {

using ClipId = uint32_t;
using VoiceId = uint32_t;
constexpr ClipId kSilentClip = 0;
constexpr VoiceId kNoVoice = 0;

class ClipReader;
class Mixer;
class MixerClip;

class AudioDevice {
public:
    static constexpr int kDefaultSampleRate = 44100;
    using ErrorSink = std::function<void(const std::string&)>;

    // The sound card through SDL2, or the null device when `silent` or when no device opens.
    // *note, if given, gets one line for the info log: the device's driver and format, or why
    // the run is silent. Defined by the SDL audio backend: link sp_backend (sp_platform).
    static std::unique_ptr<AudioDevice> open(bool silent, std::string* note);
    // A device that plays nothing and keeps time through update(); render() still mixes, which
    // is how tests and tools hear it.
    static std::unique_ptr<AudioDevice> openNull(int sampleRate = kDefaultSampleRate);
    // What open() gives for a silent run: the null device, and in *note "audio: silent run, ..."
    // when `reason` is empty (silence was asked for), else "audio: REASON; playing silently".
    static std::unique_ptr<AudioDevice> openSilent(std::string* note, const std::string& reason = "");

    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Clips. loadClip caches by path: the same path gives the same id without reading again.
    ClipId loadClip(const std::string& wavPath);
    // The same id as loadClip, but the file is read and converted only when the clip first plays
    // (or its length is asked): a scene names many sounds that a visit never plays. A missing
    // file is reported at once; a broken one when it is read; either once, playing as silence.
    ClipId declareClip(const std::string& wavPath);
    // Starts reading on worker threads the files of `paths` (declared or not yet) and of every
    // clip declared and not yet read, which objects that outlive a scene load may play in the
    // next scene: their first plays then find them decoded. A first play hears what the file
    // held when it was read and says what a read then says (a broken file's error, at the first
    // play as without reading ahead). Without threads it does nothing.
    void readAhead(const std::vector<std::string>& paths);
    // A clip made in memory (generated sounds, tests); `name` is only for messages.
    ClipId addClip(const PcmSound& sound, const std::string& name);
    float clipSeconds(ClipId clip) const;

    // Voices. play() starts at the clip's first frame; a looping voice runs until stopped.
    VoiceId play(ClipId clip, float volume, bool loop);
    // While held, a declared clip's first play does not read the file: its voice counts as
    // playing (stop and setVolume apply) and starts, at the clip's first frame, when the hold
    // ends, which reads the file then. A window's first frame need not wait for the music.
    void holdFirstReads(bool hold);
    void stop(VoiceId voice);
    bool isPlaying(VoiceId voice) const;
    void setVolume(VoiceId voice, float volume);
    void stopAll();
    void setMasterVolume(float volume);
    int playingCount() const;

    // Once per game frame with the frame's duration in seconds.
    virtual void update(float dt) = 0;
    // True for the null device (nothing reaches a speaker).
    virtual bool isNull() const = 0;

    // Mixes the next `frames` frames into `stereoOut` (2 * frames floats, left then right,
    // each within -1..1) and moves the voices on. The sound card's thread calls this on a real
    // device; on the null device it is the offline way to hear what plays.
    void render(float* stereoOut, int frames);

    int sampleRate() const { return sampleRate_; }
    void setErrorSink(ErrorSink sink) { errorSink_ = std::move(sink); }

protected:
    explicit AudioDevice(int sampleRate);
    // Moves voices on by `seconds` without producing sound (the null device's clock).
    void advanceSeconds(float seconds);

private:
    void reportError(const std::string& text) const;
    // Reads a declared clip's file into its slot unless that is done.
    void decodeDeclared(ClipId clip) const;
    // `sound` converted to the mixer's format; empty (after an error line) when it has no samples.
    std::unique_ptr<MixerClip> convert(const PcmSound& sound, const std::string& name) const;
    // A WAV file in the mixer's format; empty (after an error line) when it cannot be read.
    std::unique_ptr<MixerClip> readClip(const std::string& path) const;

    // A first play held back by holdFirstReads; `voice` is the mixer's once it started.
    struct HeldStart {
        ClipId clip = kSilentClip;
        float volume = 1;
        bool loop = false;
        bool stopped = false;
        VoiceId voice = kNoVoice;
    };
    // The held start a voice id names (ids below 256 are never the mixer's), or null.
    HeldStart* held(VoiceId voice);
    const HeldStart* held(VoiceId voice) const;
    // The mixer's id for a voice id (a held one's once it started).
    VoiceId mixerVoice(VoiceId voice) const;

    int sampleRate_;
    std::unique_ptr<Mixer> mixer_;
    bool holding_ = false;
    std::vector<HeldStart> held_;  // voice id i + 1 is held_[i]
    std::vector<std::unique_ptr<MixerClip>> clips_;  // index = ClipId; 0 is the silent clip
    std::unordered_map<std::string, ClipId> clipsByPath_;
    // The file of each declared clip not yet read (index = ClipId, empty once read). The slot
    // in clips_ is filled in place: no voice can hold it before its first play.
    mutable std::vector<std::string> undecoded_;
    ErrorSink errorSink_;
    double pendingFrames_ = 0;  // fractions of a frame the null clock still owes
    std::unique_ptr<ClipReader> reader_;  // made by the first readAhead; last, so its workers end first
};

}  // namespace sp
