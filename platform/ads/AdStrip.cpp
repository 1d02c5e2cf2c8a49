/*
 * Renders the wrapped scene first, then, while the ads object reports a banner, a tinted quad and
 * its label through a second camera.
 */
#include "AdStrip.h"

namespace sp {

void AdStrip::render(Engine& engine) {
    scene_.render(engine);
    if (ads_.bannerShown()) drawStrip();
}

// A view two units high centred on the origin: the strip is the bottom 2 * kHeightShare units.
void AdStrip::drawStrip() {
    if (!white_) {
        const uint8_t pixel[4] = {255, 255, 255, 255};
        white_ = graphics_.createTexture(1, 1, pixel);
    }
    Vec2 screen = graphics_.textureSize(0);
    float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    float height = 2 * kHeightShare;
    // At 50/640 the height is 0.15625, so the centre lies at y = -0.921875 and the strip spans -1
    // to -0.84375.
    Affine2 at = Affine2::trs({0, -1 + height / 2, 0}, 0, {1, 1, 1});
    items_.clear();
    items_.push_back(DrawItem::sprite(white_, {-aspect, -height / 2, 2 * aspect, height}, at, {0.32f, 0.32f, 0.36f, 0.92f}));
    items_.push_back(DrawItem::textLine("Advert", height * 0.45f, at, {1, 1, 1, 0.9f}, TextAlign::Center, 1));
    CameraView view;
    view.halfHeight = 1;
    // Clearing here would wipe the scene already drawn.
    view.clear = ClearFlags::Nothing;
    graphics_.renderCamera(view, items_);
    graphics_.endFrame();
}

}  // namespace sp
