/*
 * Turns the world into draw lists and sends one to the graphics per camera drawn. render() sorts
 * the active cameras, lets the fade settle its state, draws, lays the fading picture on top, and
 * last draws the screen's cameras again if the fade wants a copy. drawCamera refills the shared
 * items_ through collect, so a list holds only until the next camera. In on-demand mode
 * screenDrawn_ tells drawScreenNow whether this frame's screen is still owed.
 */
#include "SceneRenderer.h"

#include <algorithm>

namespace sp {
namespace {

ClearFlags clearOf(CameraClear c) {
    switch (c) {
        case CameraClear::SolidColor: return ClearFlags::ColorAndDepth;
        case CameraClear::DepthOnly: return ClearFlags::DepthOnly;
        case CameraClear::Nothing: return ClearFlags::Nothing;
    }
    return ClearFlags::ColorAndDepth;
}

TextAlign alignOf(TextAlignment a) {
    switch (a) {
        case TextAlignment::Left: return TextAlign::Left;
        case TextAlignment::Center: return TextAlign::Center;
        case TextAlignment::Right: return TextAlign::Right;
    }
    return TextAlign::Center;
}

bool visibleTo(const Camera& camera, const Component& c) {
    const Object& o = c.object();
    // One mask bit per layer: an object on layer 3 passes only if the mask contains 1 << 3 = 8.
    return c.enabled() && (camera.cullingMask & (1 << o.layer())) && o.activeInHierarchy();
}

}  // namespace

void SceneRenderer::collect(Engine& engine, const Camera& camera) {
    items_.clear();
    World& world = engine.world();
    for (Component* c : world.componentsOf<SpriteRenderer>()) {
        if (!visibleTo(camera, *c)) continue;
        auto* s = static_cast<SpriteRenderer*>(c);
        if (s->sprite.empty() || s->color.a <= 0) continue;  // nothing to see: spare the fill
        RectF r = s->sprite.localRect();
        // Mirrors about the object's own origin, not the sprite's middle: x -1 with width 3 (-1 to
        // 2) becomes x -2 (-2 to 1). The texture rectangle below is reversed too, or the picture
        // itself would stay unflipped.
        if (s->flipX) r = {-r.x - r.width, r.y, r.width, r.height};
        RectF uv = s->sprite.uv;
        if (s->flipX) uv = {uv.x + uv.width, uv.y, -uv.width, uv.height};
        items_.push_back(DrawItem::sprite(s->sprite.texture, r, s->object().localToWorld(), s->color, s->sortingOrder,
                                          s->material.id, uv));
    }
    for (Component* c : world.componentsOf<TextLabel>()) {
        if (!visibleTo(camera, *c)) continue;
        auto* t = static_cast<TextLabel*>(c);
        const std::string& text = t->shownText.empty() ? t->text : t->shownText;
        if (text.empty()) continue;
        items_.push_back(DrawItem::textLine(text, t->fontSize, t->object().localToWorld(), t->color,
                                            alignOf(t->alignment), t->sortingOrder));
    }
}

void SceneRenderer::gatherCameras(Engine& engine) {
    cameras_.clear();
    for (Component* c : engine.world().componentsOf<Camera>()) {
        if (c->enabled() && c->object().activeInHierarchy()) cameras_.push_back(static_cast<Camera*>(c));
    }
    // Stable, so cameras of equal depth keep the order in which the world lists them.
    std::stable_sort(cameras_.begin(), cameras_.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
}

void SceneRenderer::render(Engine& engine) {
    gatherCameras(engine);
    fade_.frameBegins(engine);
    graphics_.beginFrame();
    if (!screenOnDemand_ || screenWanted_) {
        for (Camera* cam : cameras_) drawCamera(engine, *cam);
        fade_.drawOver(engine);
        screenDrawn_ = true;
    } else {
        for (Camera* cam : cameras_) {
            if (cam->targetTexture) drawCamera(engine, *cam);
        }
        screenDrawn_ = false;
    }
    // Has to follow drawOver: captureTarget ends a running fade and may hand out the very texture
    // being faded, so an earlier call would take the old picture off this frame.
    if (TextureId kept = fade_.captureTarget(engine)) {
        for (Camera* cam : cameras_) {
            if (!cam->targetTexture) drawCamera(engine, *cam, kept);
        }
    }
    screenWanted_ = false;
    graphics_.endFrame();
}

void SceneRenderer::drawScreenNow(Engine& engine) {
    // Drawing again would also run the cameras' onPostRender hooks twice in one frame.
    if (screenDrawn_) return;
    gatherCameras(engine);
    graphics_.beginFrame();
    for (Camera* cam : cameras_) {
        if (!cam->targetTexture) drawCamera(engine, *cam);
    }
    fade_.drawOver(engine);
    graphics_.endFrame();
    screenDrawn_ = true;
}

void SceneRenderer::drawCamera(Engine& engine, Camera& cam, TextureId into) {
    collect(engine, cam);
    Vec3 p = cam.object().position();
    CameraView view;
    view.center = {p.x, p.y};
    const EngineOptions& screen = engine.options();
    view.halfHeight = cam.halfHeight(cam.aspect(screen.screenWidth, screen.screenHeight));
    view.target = into ? into : cam.targetTexture;
    view.clear = clearOf(cam.clearFlags);
    view.clearColor = cam.backgroundColor;
    view.viewport = cam.viewport;
    graphics_.renderCamera(view, items_);
    if (into) return;  // a copy of the screen: the camera's behaviours saw their frame already
    engine.callHook(cam.object(), "onPostRender", [](Behaviour& b) { b.onPostRender(); });
}

}  // namespace sp
