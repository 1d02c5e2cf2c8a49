// A placeholder where the banner advert would stand: while the advertising layer says a banner
// is shown, a grey strip with the word "Advert" is drawn across the bottom of the screen, over
// the finished scene. For looking at layouts on the desktop (the harness's --ad-strip); off by
// default, and never part of the game's own drawing.
//
// It does NOT take touches: the strip is a picture only, so what lies under it stays touchable.
//
//   SceneRenderer scene(graphics);
//   AdStrip strip(scene, graphics, ads);
//   engine.setRenderer(&strip);      // draws the scene, then the strip when a banner is shown
//
// Units: the strip's height is a share of the screen's height (a smart banner on a phone held
// upright: 50 dp of about 640 dp). Errors: none of its own (see Graphics.h).
#pragma once

#include <vector>

#include "Ads.h"
#include "core/Engine.h"
#include "render/Graphics.h"

namespace sp {

class AdStrip : public FrameRenderer {
public:
    static constexpr float kHeightShare = 50.0f / 640.0f;

    AdStrip(FrameRenderer& scene, Graphics& graphics, const Ads& ads) : scene_(scene), graphics_(graphics), ads_(ads) {}
    void render(Engine& engine) override;

private:
    void drawStrip();

    FrameRenderer& scene_;
    Graphics& graphics_;
    const Ads& ads_;
    TextureId white_ = 0;
    std::vector<DrawItem> items_;
};

}  // namespace sp
