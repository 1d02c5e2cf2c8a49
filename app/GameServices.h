// Everything a run of the game plugs into its engine besides the scene: the audio device, the
// assets backed by the devices, the scene renderer (with the optional advert placeholder), and
// the desktop stand-ins for adverts and links with the link settings. The harness and the
// benchmarks build a run the same way through it.
//
//   GameServices services(engine, display.get(), {/*nullAudio=*/headless, /*recordLinks=*/true});
//   services.readLinkSettings(contentDir, &error);   // once the first scene is in
//
// The audio device is released before the engine: on the way out the engine gets its silent
// output back first, so audio sources stopping while it is destroyed touch nothing freed.
#pragma once

#include <memory>
#include <string>

#include "ads/DesktopAds.h"
#include "audio/Audio.h"
#include "links/DesktopLinks.h"
#include "links/LinkSettings.h"

namespace sp {

class Engine;
class Display;
class SceneRenderer;
class AdStrip;
class DeviceAudio;
class RuntimeAssets;

struct ServiceOptions {
    bool nullAudio = false;    // a device that plays nothing (headless, benchmarks)
    bool recordLinks = true;   // links are only recorded, never opened
    bool adStrip = false;      // a placeholder strip where the banner would stand
};

class GameServices {
public:
    GameServices(Engine& engine, Display* display, const ServiceOptions& options);
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    AudioDevice& audio() { return *audio_; }
    // Reads content/settings/links.json; false with `error` set when it is broken (the links
    // then go nowhere, the game goes on).
    bool readLinkSettings(const std::string& contentDir, std::string* error);

private:
    Engine& engine_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<DeviceAudio> audioOut_;
    std::unique_ptr<RuntimeAssets> assets_;
    std::unique_ptr<SceneRenderer> renderer_;
    std::unique_ptr<AdStrip> adStrip_;
    DesktopAds ads_;
    DesktopLinks links_;
    LinkSettings linkSettings_;
};

}  // namespace sp
