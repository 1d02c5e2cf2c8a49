// Draws an engine's world with a Graphics: every active camera in depth order, each with the
// sprites and texts of the layers it sees, followed by the post-render hooks of the behaviours
// on the camera's object (its target still bound, for immediate-mode drawing).
//
//   SceneRenderer renderer(display->graphics());
//   engine.setRenderer(&renderer);          // the engine calls it in its render phase
//
// Lists are kept between frames, so a steady scene draws without heap allocations.
#pragma once

#include <vector>

#include "core/Engine.h"
#include "render/Graphics.h"

namespace sp {

class SceneRenderer : public FrameRenderer {
public:
    explicit SceneRenderer(Graphics& graphics) : graphics_(graphics) {}
    void render(Engine& engine) override;
    Graphics& graphics() { return graphics_; }

private:
    void collect(Engine& engine, const Camera& camera);

    Graphics& graphics_;
    std::vector<Camera*> cameras_;
    std::vector<DrawItem> items_;
};

}  // namespace sp
