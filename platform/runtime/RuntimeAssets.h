// Asset values backed by the real devices: sprites are textures of the Graphics (when there is
// one), clips are loaded into the AudioDevice, materials come from materials/NAME.json.
// Without a Graphics it still reads picture sizes, like the engine's default assets.
#pragma once

#include <string>

#include "audio/Audio.h"
#include "core/Components.h"
#include "core/DefaultAssets.h"
#include "render/Graphics.h"

namespace sp {

class RuntimeAssets : public AssetSource {
public:
    RuntimeAssets(std::string contentDir, Log& log, Graphics* graphics, AudioDevice* audio)
        : contentDir_(std::move(contentDir)), fallback_(contentDir_, log), graphics_(graphics), audio_(audio) {}
    Sprite sprite(const std::string& name) override;
    AudioClip clip(const std::string& name) override;
    AudioClip optionalClip(const std::string& name) override;
    Material material(const std::string& name) override;
    std::shared_ptr<const OpaqueMask> opaqueMask(const std::string& name) override { return fallback_.opaqueMask(name); }

private:
    std::string contentDir_;
    DefaultAssets fallback_;
    Graphics* graphics_;
    AudioDevice* audio_;
};

// The AudioOut that plays AudioSources through an AudioDevice.
class AudioDeviceOut : public AudioOut {
public:
    explicit AudioDeviceOut(AudioDevice& device) : device_(device) {}
    uint32_t play(const AudioClip& clip, float volume, bool loop) override {
        return device_.play(clip.id, volume, loop);
    }
    void stop(uint32_t voice) override { device_.stop(voice); }
    bool isPlaying(uint32_t voice) const override { return device_.isPlaying(voice); }
    void setVolume(uint32_t voice, float volume) override { device_.setVolume(voice, volume); }

private:
    AudioDevice& device_;
};

}  // namespace sp
