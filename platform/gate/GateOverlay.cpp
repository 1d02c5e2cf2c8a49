#include "GateOverlay.h"

#include <string>

#include "core/DefaultAssets.h"

namespace sp {
namespace {

constexpr Rgba kDim{0.18f, 0.08f, 0.16f, 0.6f};
constexpr Rgba kInk{0.357f, 0.204f, 0.278f, 1};  // the plum of the pictures' outlines
constexpr float kPressed = 0.9f;      // a button sinks to this size while pressed
constexpr float kButtonArt = 1.2f;    // the button picture's shadow reaches past its round face

}  // namespace

void GateOverlay::render(Engine& engine) {
    scene_.render(engine);
    if (!gate_.shown() || (screenDrawn_ && !screenDrawn_())) return;
    loadPictures(engine.options().contentDir);
    drawGate();
}

void GateOverlay::loadPictures(const std::string& contentDir) {
    if (white_) return;
    const uint8_t pixel[4] = {255, 255, 255, 255};
    white_ = graphics_.createTexture(1, 1, pixel);
    panel_ = graphics_.loadTexture(pictureFile(contentDir, "gate_panel"));
    digit_ = graphics_.loadTexture(pictureFile(contentDir, "gate_digit"));
    close_ = graphics_.loadTexture(pictureFile(contentDir, "close_button"));
}

// A square picture `diameter` screen pixels wide centred on a screen point.
void GateOverlay::addPicture(TextureId texture, Vec2 screen, float diameter, Rgba tint, int order) {
    Vec3 at{screen.x - screen_.x * 0.5f, screen_.y * 0.5f - screen.y, 0};
    items_.push_back(DrawItem::sprite(texture, {-0.5f, -0.5f, 1, 1}, Affine2::trs(at, 0, {diameter, diameter, 1}), tint, order));
}

void GateOverlay::addText(const std::string& text, Vec2 screen, float size, int order) {
    Vec3 at{screen.x - screen_.x * 0.5f, screen_.y * 0.5f - screen.y, 0};
    items_.push_back(DrawItem::textLine(text, size, Affine2::trs(at, 0, {1, 1, 1}), kInk, TextAlign::Center, order));
}

// In screen pixels: a view as tall as the screen, centred on its middle, y up.
void GateOverlay::drawGate() {
    screen_ = graphics_.textureSize(0);
    if (screen_.x <= 0 || screen_.y <= 0) return;
    GateLayout l = gateLayout(static_cast<int>(screen_.x), static_cast<int>(screen_.y));
    items_.clear();
    items_.push_back(DrawItem::sprite(white_, {-0.5f, -0.5f, 1, 1}, Affine2::trs({0, 0, 0}, 0, {screen_.x, screen_.y, 1}), kDim));
    addPicture(panel_, l.centre, l.panelHalf * 2, {}, 1);
    addText(gate_.prompt(), l.prompt, l.promptSize, 2);
    addText(gate_.numberWord(), l.word, l.wordSize, 2);
    for (int i = 0; i < ParentalGate::kChoices; ++i) {
        float size = gate_.pressedChoice() == i ? kPressed : 1;
        Vec2 at = l.choice[static_cast<size_t>(i)];
        addPicture(digit_, at, l.choiceRadius * 2 * kButtonArt * size, {}, 3);
        addText(std::to_string(gate_.choices()[static_cast<size_t>(i)]), at, l.digitSize * size, 4);
    }
    addPicture(close_, l.close, l.closeRadius * 2, {}, 4);
    CameraView view;
    view.halfHeight = screen_.y * 0.5f;
    view.clear = ClearFlags::Nothing;
    graphics_.renderCamera(view, items_);
    graphics_.endFrame();
}

}  // namespace sp
