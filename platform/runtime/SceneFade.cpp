/*
 * Keeps the last picture of a scene about to be replaced and blends it out over the next one.
 * captureTarget hands out the texture and marks it kept; the following frameBegins starts the fade
 * if the load counter has moved, or else frees the texture. drawOver then shows it, fainter as
 * game time moves on from keptAt_.
 */
#include "SceneFade.h"

#include <algorithm>

namespace sp {

void SceneFade::frameBegins(Engine& engine) {
    uint64_t loads = engine.scenes().loadCount();
    bool loaded = loads != loadsSeen_;
    loadsSeen_ = loads;
    if (loaded && kept_) {
        fading_ = true;
    } else if (fading_ && alpha(engine) <= 0) {
        fading_ = false;
    }
    // The mark counts for one frame only: a replacement that has not loaded by now starts no fade
    // later.
    kept_ = false;
    if (!fading_) release();
}

TextureId SceneFade::captureTarget(Engine& engine) {
    if (!engine.scenes().replacesThisFrame()) return 0;
    const EngineOptions& screen = engine.options();
    if (picture_ && (pictureWidth_ != screen.screenWidth || pictureHeight_ != screen.screenHeight)) release();
    if (!picture_) {
        picture_ = graphics_.createRenderTarget(screen.screenWidth, screen.screenHeight);
        pictureWidth_ = screen.screenWidth;
        pictureHeight_ = screen.screenHeight;
    }
    kept_ = picture_ != 0;
    fading_ = false;  // a newer frame replaces the one fading out
    keptAt_ = engine.time().time;
    return picture_;
}

void SceneFade::drawOver(Engine& engine) {
    if (!fading_ || !picture_) return;
    const EngineOptions& screen = engine.options();
    float aspect = static_cast<float>(screen.screenWidth) / static_cast<float>(screen.screenHeight);
    CameraView view;
    view.halfHeight = 1;
    view.clear = ClearFlags::Nothing;
    item_.clear();
    item_.push_back(DrawItem::sprite(picture_, {-aspect, -1, 2 * aspect, 2}, Affine2{}, {1, 1, 1, alpha(engine)}));
    graphics_.renderCamera(view, item_);
}

float SceneFade::alpha(const Engine& engine) const {
    // 0.15 s after the kept frame gives 1 - 0.15 / 0.3 = 0.5.
    float elapsed = static_cast<float>(engine.time().time - keptAt_);
    return std::clamp(1 - elapsed / kDuration, 0.0f, 1.0f);
}

void SceneFade::release() {
    graphics_.releaseTexture(picture_);
    picture_ = 0;
    kept_ = false;
}

}  // namespace sp
