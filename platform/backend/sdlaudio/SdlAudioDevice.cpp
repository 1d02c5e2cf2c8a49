// The sound card through SDL2: a float stereo stream at the mixer's rate, filled by the mixer on
// SDL's audio thread. SDL converts to whatever the hardware wants, so the mixer's format never
// changes. When no device opens, AudioDevice::open() falls back to the null device.
#include <SDL.h>

#include <memory>
#include <string>

#include "Audio.h"

namespace sp {

namespace {

// ~12 ms per callback at 44.1 kHz: short enough that a tap and its sound feel like one event.
constexpr Uint16 kBufferFrames = 512;

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice() : AudioDevice(kDefaultSampleRate) {}
    ~SdlAudioDevice() override {
        // Close first: the callback must stop before the mixer and clips go away.
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool start(std::string& why) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            why = SDL_GetError();
            return false;
        }
        subsystemUp_ = true;
        SDL_AudioSpec want{};
        want.freq = sampleRate();
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = kBufferFrames;
        want.callback = &SdlAudioDevice::fill;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (device_ == 0) {
            why = SDL_GetError();
            return false;
        }
        const char* driver = SDL_GetCurrentAudioDriver();
        driver_ = driver ? driver : "?";
        bufferFrames_ = have.samples;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    // A device that was unplugged stops calling back; its voices then keep game time like the
    // null device's, so sounds still end and the game's logic does not wait forever.
    void update(float dt) override {
        if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) advanceSeconds(dt);
    }
    bool isNull() const override { return false; }
    std::string describe() const {
        return "audio: SDL driver " + driver_ + ", " + std::to_string(sampleRate()) + " Hz stereo, " +
               std::to_string(bufferFrames_) + "-frame buffer";
    }

private:
    static void SDLCALL fill(void* self, Uint8* stream, int bytes) {
        int frames = bytes / int(2 * sizeof(float));
        static_cast<SdlAudioDevice*>(self)->render(reinterpret_cast<float*>(stream), frames);
    }

    SDL_AudioDeviceID device_ = 0;
    bool subsystemUp_ = false;
    std::string driver_;
    int bufferFrames_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::open(bool silent, std::string* note) {
    if (note) note->clear();
    if (silent) {
        if (note) *note = "audio: silent run, no sound device opened";
        return openNull();
    }
    auto device = std::make_unique<SdlAudioDevice>();
    std::string why;
    if (!device->start(why)) {
        if (note) *note = "audio: no sound device (" + why + "); playing silently";
        device.reset();
        return openNull();
    }
    if (note) *note = device->describe();
    return device;
}

}  // namespace sp
