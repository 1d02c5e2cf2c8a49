// Everything a run of the game plugs into its engine besides the scene: the audio device, the
// assets backed by the devices, the scene renderer (with the optional advert placeholder), and
// the desktop stand-ins for adverts, links, sharing and the camera, with the link settings, and
// snapshots of the screen into the data folder when the run draws. The harness and the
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
#include "camera/Cameras.h"
#include "gate/GateSetting.h"
#include "gate/GatedLinks.h"
#include "gate/GatedShare.h"
#include "gate/ParentalGate.h"
#include "lang/Languages.h"
#include "links/DesktopLinks.h"
#include "links/LinkSettings.h"
#include "photos/DesktopShare.h"

namespace sp {

class Engine;
class Display;
class SceneRenderer;
class AdStrip;
class AudioDeviceOut;
class RuntimeAssets;
class Snapshots;
class GateOverlay;

struct ServiceOptions {
    bool nullAudio = false;    // a device that plays nothing (headless, benchmarks)
    bool recordLinks = true;   // links are only recorded, never opened
    bool adStrip = false;      // a placeholder strip where the banner would stand
    bool editor = false;       // the game counts as running in the development editor (no sharing)
    bool screenOnDemand = false;  // nobody watches: the screen is drawn only to be read (see SceneRenderer.h)
};

class GameServices {
public:
    GameServices(Engine& engine, Display* display, const ServiceOptions& options);
    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    AudioDevice& audio() { return *audio_; }
    // Reads content/settings/links.json; false with `error` set when it is broken (the links
    // then go nowhere, the game goes on). The share layer's content URIs name the package.
    bool readLinkSettings(const std::string& contentDir, std::string* error);
    // With the screen on demand, the next frame draws the screen too (its picture is saved).
    void wantScreen();
    // Whether the next frames are shown: a window's frame that the battery saver leaves unshown
    // draws only what later frames read (see SceneRenderer.h); pictures asked for with
    // wantScreen() are still drawn. A run whose screen is on demand anyway is left so.
    void showScreen(bool shown);
    // Reads content/settings/gate.json for `build`; false with `error` set when it is broken
    // (the build's default then holds). The parents' choice in the store comes over it.
    bool readGateSetting(const std::string& contentDir, GateBuild build, std::string* error);
    ParentalGate& gate() { return gate_; }
    // Reads content/settings/snapshots.json (how many snapshots stay); false with `error` set
    // when it is broken (the default then holds).
    bool readSnapshotSetting(const std::string& contentDir, std::string* error);
    // After each frame: says how the system openers started for shares ended, where they failed.
    void afterFrame();
    // Reads content/lang and speaks the language `asked` names (--language), else the parents'
    // choice in the store, else the one of `locale` (such as "pt_BR.UTF-8"): English, with one
    // info line, when the game has no words for it. Each broken phrase book is one error line.
    void chooseLanguage(const std::string& contentDir, const std::string& asked, const std::string& locale);
    // Another language read before (the parents' corner); false for one the game does not have.
    bool setLanguage(const std::string& code);
    Languages& languages() { return languages_; }
    // The link opener and share layer behind the gate, in place of the desktop's.
    void useOutlets(Links& links, Share& share);

private:
    Engine& engine_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<AudioDeviceOut> audioOut_;
    std::unique_ptr<RuntimeAssets> assets_;
    std::unique_ptr<SceneRenderer> renderer_;
    std::unique_ptr<AdStrip> adStrip_;
    DesktopAds ads_;
    DesktopLinks links_;
    LinkSettings linkSettings_;
    DesktopShare share_;
    ParentalGate gate_;
    GatedLinks gatedLinks_;
    GatedShare gatedShare_;
    Languages languages_;
    std::unique_ptr<GateOverlay> gateOverlay_;
    NoCameras cameras_;
    std::unique_ptr<Snapshots> snapshots_;
    bool screenOnDemand_ = false;
};

}  // namespace sp
