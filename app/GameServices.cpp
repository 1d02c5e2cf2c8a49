#include "GameServices.h"

#include "ads/AdStrip.h"
#include "core/Engine.h"
#include "render/Display.h"
#include "runtime/RuntimeAssets.h"
#include "runtime/SceneRenderer.h"

namespace sp {

GameServices::GameServices(Engine& engine, Display* display, const ServiceOptions& options)
    : engine_(engine),
      ads_(engine.log(), engine.trace()),
      links_(engine.log(), engine.trace(), options.recordLinks ? LinkMode::Record : LinkMode::Open) {
    std::string note;
    audio_ = options.nullAudio ? AudioDevice::openNull() : AudioDevice::open(false, &note);
    audio_->setErrorSink([&engine](const std::string& e) { engine.log().error(e); });
    audioOut_ = std::make_unique<DeviceAudio>(*audio_);
    engine.setAudio(audioOut_.get());
    Graphics* graphics = display ? &display->graphics() : nullptr;
    assets_ = std::make_unique<RuntimeAssets>(engine.options().contentDir, engine.log(), graphics, audio_.get());
    engine.setAssets(assets_.get());
    engine.setService<Ads>(&ads_);
    engine.setService<Links>(&links_);
    engine.setService<LinkSettings>(&linkSettings_);
    if (graphics) {
        renderer_ = std::make_unique<SceneRenderer>(*graphics);
        if (options.adStrip) adStrip_ = std::make_unique<AdStrip>(*renderer_, *graphics, ads_);
        engine.setRenderer(adStrip_ ? static_cast<FrameRenderer*>(adStrip_.get()) : renderer_.get());
        engine.setService<Graphics>(graphics);
    }
}

GameServices::~GameServices() {
    engine_.setAudio(nullptr);
    engine_.setAssets(nullptr);
    engine_.setRenderer(nullptr);
    engine_.setService<Ads>(nullptr);
    engine_.setService<Links>(nullptr);
    engine_.setService<LinkSettings>(nullptr);
    engine_.setService<Graphics>(nullptr);
}

bool GameServices::readLinkSettings(const std::string& contentDir, std::string* error) {
    return sp::readLinkSettings(contentDir + "/settings/links.json", linkSettings_, error);
}

}  // namespace sp
