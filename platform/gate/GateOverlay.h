// Draws the parental gate (ParentalGate.h) over the finished frame while it is shown: the game
// dimmed, a panel with the question in two lines, a row of digit buttons (the pressed one sunk)
// and a close button in the panel's corner. It wraps the run's frame renderer, as the last thing
// drawn, and draws nothing while the gate is closed.
//
//   GateOverlay overlay(sceneRenderer, graphics, gate, [&] { return sceneRenderer.screenDrawn(); });
//   engine.setRenderer(&overlay);
//
// The pictures are content/art/gate_panel.svg, gate_digit.svg and close_button.svg (textures/NAME.webp). Errors: none
// of its own (a missing picture draws as the renderer's placeholder, see Graphics.h).
#pragma once

#include <functional>
#include <vector>

#include "ParentalGate.h"
#include "core/Engine.h"
#include "render/Graphics.h"

namespace sp {

class GateOverlay : public FrameRenderer {
public:
    // `screenDrawn`: whether the wrapped renderer drew the screen this frame (empty: always).
    GateOverlay(FrameRenderer& scene, Graphics& graphics, const ParentalGate& gate, std::function<bool()> screenDrawn = {})
        : scene_(scene), graphics_(graphics), gate_(gate), screenDrawn_(std::move(screenDrawn)) {}
    void render(Engine& engine) override;

private:
    void loadPictures(const std::string& contentDir);
    void drawGate();
    void addPicture(TextureId texture, Vec2 screen, float diameter, Rgba tint = {}, int order = 0);
    void addText(const std::string& text, Vec2 screen, float size, int order);

    FrameRenderer& scene_;
    Graphics& graphics_;
    const ParentalGate& gate_;
    std::function<bool()> screenDrawn_;
    TextureId white_ = 0, panel_ = 0, digit_ = 0, close_ = 0;
    Vec2 screen_;
    std::vector<DrawItem> items_;
};

}  // namespace sp
