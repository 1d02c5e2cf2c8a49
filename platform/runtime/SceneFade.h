// The cross-fade between scenes: in the frame at whose end a scene is replaced, the screen's
// cameras are drawn once more into a screen-sized texture; the new scene's frames then show that
// picture over themselves with an alpha falling from 1 to 0 over kDuration seconds of game time.
// When a scene loads does not change, only what the first frames after it show.
//
//   fade.frameBegins(engine);                  // at the start of each render
//   if (TextureId t = fade.captureTarget(engine)) { draw the screen's cameras into t; }
//   fade.drawOver(engine);                     // after the screen's cameras
//
// Nothing fades in front of the first scene, after a load that failed, or where the graphics
// make no render targets (no picture was kept). The texture lives only while it is needed.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Engine.h"
#include "render/Graphics.h"

namespace sp {

class SceneFade {
public:
    static constexpr float kDuration = 0.3f;  // seconds of game time

    explicit SceneFade(Graphics& graphics) : graphics_(graphics) {}
    ~SceneFade() { graphics_.releaseTexture(picture_); }
    SceneFade(const SceneFade&) = delete;
    SceneFade& operator=(const SceneFade&) = delete;

    // Starts the fade when a scene was loaded since the last render and the frame before it was kept.
    void frameBegins(Engine& engine);
    // The texture to draw the leaving frame into, when the scene is replaced at the end of this
    // frame; 0 otherwise.
    TextureId captureTarget(Engine& engine);
    // The kept frame over the screen, while the fade lasts.
    void drawOver(Engine& engine);
    bool fading() const { return fading_; }

private:
    float alpha(const Engine& engine) const;
    void release();

    Graphics& graphics_;
    TextureId picture_ = 0;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    uint64_t loadsSeen_ = 0;
    bool kept_ = false;       // picture_ holds the frame drawn just before a scene load
    bool fading_ = false;
    double keptAt_ = 0;       // game time of the kept frame
    std::vector<DrawItem> item_;
};

}  // namespace sp
