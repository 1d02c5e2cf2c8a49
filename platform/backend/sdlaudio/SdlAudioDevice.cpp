// The sound card through SDL2: a float stereo stream at the mixer's rate, filled by the mixer on
// SDL's audio thread. SDL converts to whatever the hardware wants, so the mixer's format never
// changes. When no device opens, AudioDevice::open() falls back to the null device.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/Audio.h"

namespace sp {

namespace {

// ~12 ms per callback at 44.1 kHz: short enough that a tap and its sound feel like one event.
constexpr Uint16 kBufferFrames = 512;

// While it lives, the process's stderr goes nowhere: the sound libraries under SDL (ALSA above
// all) print their own lines for every device they probe and fail to open, which a parent
// starting the game should not see. What went wrong still reaches us through SDL_GetError().
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

// Without /dev/snd there is no sound card: ALSA then has only plugins that hand the sound to a
// server (PulseAudio, PipeWire), which have SDL drivers of their own, and sndio plays through
// ALSA unless its own server runs. Probing them anyway costs about 100 ms of start-up on a
// machine without sound (and leaves ALSA's configuration allocated).
bool soundCardOrServer(const std::string& driver) {
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    return driver == "sndio" && std::filesystem::exists("/tmp/sndio", ec);
}

// The drivers worth trying, in SDL's order: all of them unless SDL_AUDIODRIVER names some.
// "disk" and "dummy" play to no speaker, so they are only used when asked for by name.
std::vector<std::string> driversToTry() {
    std::vector<std::string> names;
    const char* asked = std::getenv("SDL_AUDIODRIVER");
    if (asked && *asked) return {std::string()};  // SDL reads the variable itself
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        std::string name = SDL_GetAudioDriver(i);
        if (name == "disk" || name == "dummy" || ((name == "alsa" || name == "sndio") && !soundCardOrServer(name))) continue;
        names.push_back(name);
    }
    return names;
}

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice() : AudioDevice(kDefaultSampleRate) {}
    ~SdlAudioDevice() override {
        // Close first: the callback must stop before the mixer and clips go away.
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        if (subsystemUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Tries each driver until one opens a device; `why` is the last driver's reason otherwise.
    bool start(std::string& why) {
        QuietStderr quiet;
        std::vector<std::string> drivers = driversToTry();
        for (const std::string& driver : drivers) {
            if (startWith(driver, why)) return true;
        }
        if (drivers.empty()) {
            why = "SDL has no audio driver";
        } else if (drivers.size() > 1) {
            std::string tried;
            for (const std::string& d : drivers) tried += (tried.empty() ? "" : ", ") + d;
            why = "tried " + tried;
        }
        return false;
    }

    bool startWith(const std::string& driver, std::string& why) {
        if (!driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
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
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            subsystemUp_ = false;
            return false;
        }
        const char* current = SDL_GetCurrentAudioDriver();
        driver_ = current ? current : "?";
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
    if (silent) return openSilent(note);
    auto device = std::make_unique<SdlAudioDevice>();
    std::string why;
    if (!device->start(why)) {
        device.reset();
        return openSilent(note, "no sound device (" + why + ")");
    }
    if (note) *note = device->describe();
    return device;
}

}  // namespace sp
