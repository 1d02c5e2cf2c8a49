/*
 * Builds the devices and services of a run, registers them with the engine as plain pointers, and
 * takes them out again on destruction. Links and shares pass through wrappers tied to one parental
 * gate, which also filters touches and is drawn over the picture. Without a display there is no
 * renderer, overlay or snapshot taker, and the methods that use them do nothing there. The
 * settings readers and the language choice run after construction, since they fill in objects that
 * are already registered.
 */
#include "GameServices.h"

#include "ads/AdStrip.h"
#include "core/Engine.h"
#include "gate/GateOverlay.h"
#include "menu/CornerSettings.h"
#include "photos/Snapshots.h"
#include "render/Display.h"
#include "runtime/RuntimeAssets.h"
#include "runtime/SceneRenderer.h"

namespace sp {

GameServices::GameServices(Engine& engine, Display* display, const ServiceOptions& options)
    : engine_(engine),
      ads_(engine.log(), engine.trace()),
      links_(engine.log(), engine.trace(), options.recordLinks ? LinkMode::Record : LinkMode::Open),
      share_(engine.log(), engine.trace(), options.recordLinks ? ShareMode::Record : ShareMode::Open, options.editor),
      gate_(engine.log(), engine.trace()),
      gatedLinks_(links_, gate_),
      gatedShare_(share_, gate_) {
    std::string note;
    audio_ = options.nullAudio ? AudioDevice::openNull() : AudioDevice::open(false, &note);
    // Set only once the device is open, so trouble while opening it arrives through the note
    // instead.
    audio_->setErrorSink([&engine](const std::string& e) { engine.log().error(e); });
    if (!note.empty()) engine.log().info(note);  // which device plays, or why none does
    audioOut_ = std::make_unique<AudioDeviceOut>(*audio_);
    engine.setAudio(audioOut_.get());
    Graphics* graphics = display ? &display->graphics() : nullptr;
    assets_ = std::make_unique<RuntimeAssets>(engine.options().contentDir, engine.log(), graphics, audio_.get());
    engine.setAssets(assets_.get());
    engine.setService<Ads>(&ads_);
    engine.setService<Links>(&gatedLinks_);
    engine.setService<LinkSettings>(&linkSettings_);
    engine.setService<Share>(&gatedShare_);
    engine.setService<ParentalGate>(&gate_);
    engine.setService<Languages>(&languages_);
    // The gate's number words change together with its prompt: the built-in player finds the digit
    // asked for by matching these words against the question.
    languages_.setListener([this](const PhraseBook& book) {
        gate_.setWording({book.gatePrompt, book.numbers});
        engine_.log().info("Languages: the game speaks " + book.name + " (" + book.code + ")");
    });
    engine.setTouchFilter(&gate_);
    engine.setService<Cameras>(&cameras_);
    if (graphics) {
        snapshots_ = std::make_unique<Snapshots>(engine.log(), engine.trace(), *graphics, engine.options().dataDir);
        engine.setService<SnapshotTaker>(snapshots_.get());
        renderer_ = std::make_unique<SceneRenderer>(*graphics);
        if (options.adStrip) adStrip_ = std::make_unique<AdStrip>(*renderer_, *graphics, ads_);
        // The two branches have unrelated pointer types, so one is cast to the shared base. The
        // overlay wraps whichever is outermost, and the engine is given only the overlay.
        FrameRenderer& frame = adStrip_ ? static_cast<FrameRenderer&>(*adStrip_) : *renderer_;
        gateOverlay_ = std::make_unique<GateOverlay>(frame, *graphics, gate_, [this] { return renderer_->screenDrawn(); });
        engine.setRenderer(gateOverlay_.get());
        // The advert strip draws over the screen each frame, so it keeps the screen drawn.
        // A snapshot taken in a frame whose screen is not drawn (on demand, or left unshown
        // by the battery saver) draws it first.
        if (!adStrip_) snapshots_->setBeforeRead([this] { renderer_->drawScreenNow(engine_); });
        if (options.screenOnDemand && !adStrip_) {
            screenOnDemand_ = true;
            renderer_->setScreenOnDemand(true);
        }
        engine.setService<Graphics>(graphics);
    }
}

// The engine outlives this object, so each pointer it was given is cleared before the members
// behind them are freed. Clearing covers the services that were registered only with a display,
// too.
GameServices::~GameServices() {
    engine_.setAudio(nullptr);
    engine_.setAssets(nullptr);
    engine_.setRenderer(nullptr);
    engine_.setService<Ads>(nullptr);
    engine_.setService<Links>(nullptr);
    engine_.setService<LinkSettings>(nullptr);
    engine_.setService<Graphics>(nullptr);
    engine_.setService<Share>(nullptr);
    engine_.setService<Cameras>(nullptr);
    engine_.setService<SnapshotTaker>(nullptr);
    engine_.setService<ParentalGate>(nullptr);
    engine_.setService<Languages>(nullptr);
    engine_.setTouchFilter(nullptr);
}

void GameServices::wantScreen() {
    if (renderer_) renderer_->wantScreen();
}

// On demand is the opposite of shown. With two frames to a picture and no touch, the first frame
// turns it on and the second turns it off again and is presented.
void GameServices::showScreen(bool shown) {
    // The advert strip draws over the screen each frame, so it keeps the screen drawn.
    if (renderer_ && !adStrip_ && !screenOnDemand_) renderer_->setScreenOnDemand(!shown);
}

// The sp:: prefix is needed because the member hides the free function of the same name. A package
// id of "a.b" makes the share authority "a.b.photos".
bool GameServices::readLinkSettings(const std::string& contentDir, std::string* error) {
    bool ok = sp::readLinkSettings(contentDir + "/settings/links.json", linkSettings_, error);
    if (!linkSettings_.packageId.empty()) share_.setAuthority(linkSettings_.packageId + ".photos");
    return ok;
}

bool GameServices::readGateSetting(const std::string& contentDir, GateBuild build, std::string* error) {
    bool on = gateDefault(build);
    bool ok = sp::readGateSetting(contentDir + "/settings/gate.json", build, on, error);
    int stored = CornerSettings::gate(engine_.store(), engine_.log());
    // A negative stored value means the parents chose nothing, so the file or the build's default
    // decides; 1 turns the gate on whatever the file says.
    gate_.setEnabled(stored < 0 ? on : stored == 1);
    gate_.seed(engine_.options().seed);
    return ok;
}

bool GameServices::readSnapshotSetting(const std::string& contentDir, std::string* error) {
    int keep = Snapshots::kDefaultKept;
    bool ok = sp::readSnapshotSetting(contentDir + "/settings/snapshots.json", keep, error);
    // The file is read even without a display, so a broken one is still reported.
    if (snapshots_) snapshots_->setKept(keep);
    return ok;
}

void GameServices::afterFrame() { share_.poll(); }

void GameServices::chooseLanguage(const std::string& contentDir, const std::string& asked, const std::string& locale) {
    std::vector<std::string> errors;
    languages_.read(contentDir + "/lang", errors);
    for (const std::string& e : errors) engine_.log().error(e);
    // The books must be read before this, as the stored id is looked up among them. Zero means no
    // stored choice.
    int stored = CornerSettings::language(engine_.store(), engine_.log(), [this](int id) { return languages_.findById(id); });
    if (asked.empty() && stored) {
        setLanguage(languages_.findById(stored)->code);
        return;
    }
    std::string note;
    setLanguage(languages_.choose(asked.empty() ? locale : asked, &note));
    if (!note.empty()) engine_.log().info(note);
}

bool GameServices::setLanguage(const std::string& code) { return languages_.setCurrent(code); }

// The registered wrappers stay in place, so the engine's pointers hold and the gate still stands
// in front. Polling after each frame stays with the desktop share layer.
void GameServices::useOutlets(Links& links, Share& share) {
    gatedLinks_.setOpener(links);
    gatedShare_.setShare(share);
}

}  // namespace sp
