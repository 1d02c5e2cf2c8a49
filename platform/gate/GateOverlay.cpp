#include "GateOverlay.h"

#include <cmath>

namespace sp {
namespace {

constexpr Rgba kDim{0.18f, 0.08f, 0.16f, 0.6f};
constexpr Rgba kBeadFull{1.0f, 0.5f, 0.66f, 1};
constexpr float kPi = 3.14159265f;
constexpr float kPulse = 0.035f;      // the waiting button breathes by this share of its size
constexpr float kPressed = 0.93f;     // and sinks to this size while held

}  // namespace

void GateOverlay::render(Engine& engine) {
    scene_.render(engine);
    if (!gate_.shown() || (screenDrawn_ && !screenDrawn_())) return;
    loadPictures();
    drawGate(static_cast<float>(engine.time().time));
}

void GateOverlay::loadPictures() {
    if (white_) return;
    const uint8_t pixel[4] = {255, 255, 255, 255};
    white_ = graphics_.createTexture(1, 1, pixel);
    panel_ = graphics_.loadTexture("textures/gate_panel.png");
    button_ = graphics_.loadTexture("textures/gate_button.png");
    ring_ = graphics_.loadTexture("textures/gate_ring.png");
    bead_ = graphics_.loadTexture("textures/gate_bead.png");
    close_ = graphics_.loadTexture("textures/close_button.png");
}

// A square picture `diameter` screen pixels wide centred on a screen point.
void GateOverlay::addPicture(TextureId texture, Vec2 screen, float diameter, Rgba tint, int order) {
    Vec3 at{screen.x - screen_.x * 0.5f, screen_.y * 0.5f - screen.y, 0};
    items_.push_back(DrawItem::sprite(texture, {-0.5f, -0.5f, 1, 1}, Affine2::trs(at, 0, {diameter, diameter, 1}), tint, order));
}

// In screen pixels: a view as tall as the screen, centred on its middle, y up.
void GateOverlay::drawGate(float time) {
    screen_ = graphics_.textureSize(0);
    if (screen_.x <= 0 || screen_.y <= 0) return;
    GateLayout l = gateLayout(static_cast<int>(screen_.x), static_cast<int>(screen_.y));
    items_.clear();
    items_.push_back(DrawItem::sprite(white_, {-0.5f, -0.5f, 1, 1}, Affine2::trs({0, 0, 0}, 0, {screen_.x, screen_.y, 1}), kDim));
    addPicture(panel_, l.centre, l.panelHalf * 2, {}, 1);
    addPicture(ring_, l.centre, (l.ringRadius + l.ringWidth * 0.5f) * 2, {}, 2);
    int lit = static_cast<int>(std::floor(gate_.progress() * kRingBeads + 0.5f));
    for (int i = 0; i < lit; ++i) {
        float a = kPi * 0.5f - 2 * kPi * (i + 0.5f) / kRingBeads;  // clockwise from the top
        Vec2 p{l.centre.x + std::cos(a) * l.ringRadius, l.centre.y - std::sin(a) * l.ringRadius};
        addPicture(bead_, p, l.ringWidth, kBeadFull, 3);
    }
    float size = gate_.holding() ? kPressed : 1 + kPulse * std::sin(time * 4);
    addPicture(button_, l.centre, l.buttonRadius * 2 * size, {}, 4);
    addPicture(close_, l.close, l.closeRadius * 2, {}, 4);
    CameraView view;
    view.halfHeight = screen_.y * 0.5f;
    view.clear = ClearFlags::Nothing;
    graphics_.renderCamera(view, items_);
    graphics_.endFrame();
}

}  // namespace sp
