#include "Input.h"

#include "Components.h"
#include "Object.h"

namespace sp {

// Screen points map through the camera's view as it would fill the screen, whatever its target:
// a camera that draws into a texture still converts touches the way the main camera does.
Vec3 Input::screenToWorld(const Camera& camera, Vec3 p) const {
    Vec3 c = camera.object().position();
    float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    float h = camera.halfHeight(aspect);
    float nx = 2.0f * p.x / static_cast<float>(width_) - 1.0f;
    float ny = 1.0f - 2.0f * p.y / static_cast<float>(height_);
    return {c.x + nx * h * aspect, c.y + ny * h, c.z + p.z};
}

Vec2 Input::worldToScreen(const Camera& camera, Vec3 w) const {
    Vec3 c = camera.object().position();
    float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    float h = camera.halfHeight(aspect);
    float nx = (w.x - c.x) / (h * aspect);
    float ny = (w.y - c.y) / h;
    return {(nx + 1.0f) * 0.5f * static_cast<float>(width_), (1.0f - ny) * 0.5f * static_cast<float>(height_)};
}

}  // namespace sp
