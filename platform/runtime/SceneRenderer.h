// Draws an engine's world with a Graphics: every active camera in depth order, each with the
// sprites and texts of the layers it sees, followed by the post-render hooks of the behaviours
// on the camera's object (its target still bound, for immediate-mode drawing).
//
//   SceneRenderer renderer(display->graphics());
//   engine.setRenderer(&renderer);          // the engine calls it in its render phase
//
// Lists are kept between frames, so a steady scene draws without heap allocations.
//
// A run that nobody watches (headless) may draw the screen on demand: render() then draws only
// the cameras with a target texture (what they draw is state that later frames read, such as
// the bath's mask), and the screen's cameras only in a frame asked for beforehand
// (wantScreen()) or when drawScreenNow() is called before the screen is read.
//
//   renderer.setScreenOnDemand(true);
//   renderer.wantScreen();            // before the frame whose picture is saved
//   renderer.drawScreenNow(engine);   // before reading the screen mid-frame (a snapshot)
//
// A new scene's first frames fade the last frame of the scene before it out over themselves
// (SceneFade.h).
#pragma once

#include <vector>

#include "core/Engine.h"
#include "render/Graphics.h"
#include "SceneFade.h"

namespace sp {

class SceneRenderer : public FrameRenderer {
public:
    explicit SceneRenderer(Graphics& graphics) : graphics_(graphics), fade_(graphics) {}
    void render(Engine& engine) override;
    Graphics& graphics() { return graphics_; }

    void setScreenOnDemand(bool on) { screenOnDemand_ = on; }
    void wantScreen() { screenWanted_ = true; }
    // Draws the screen's cameras unless they are drawn for the current frame already.
    void drawScreenNow(Engine& engine);
    // The screen's cameras are drawn for the current frame (always, unless on demand).
    bool screenDrawn() const { return screenDrawn_; }

private:
    void collect(Engine& engine, const Camera& camera);
    void gatherCameras(Engine& engine);
    // `into`: a texture the screen's camera draws into instead, without its post-render hooks.
    void drawCamera(Engine& engine, Camera& camera, TextureId into = 0);

    Graphics& graphics_;
    SceneFade fade_;
    std::vector<Camera*> cameras_;
    std::vector<DrawItem> items_;
    bool screenOnDemand_ = false;
    bool screenWanted_ = false;
    bool screenDrawn_ = false;  // the current frame's screen is drawn
};

}  // namespace sp
