// The primary touch (the mouse's left button or the first finger) and screen/world conversion.
// Screen points are in pixels with the origin at the top-left, as in a screenshot.
//
//   if (input().touch().held) { Vec3 w = input().screenToWorld(*mainCamera, {x, y, depth}); }
//
// A TouchFilter set on the engine (Engine::setTouchFilter) sees the device's touch first, in
// the input phase, and decides what the game gets: touch() is then its answer, rawTouch() the
// device's. Something drawn over the game (a check before a link) takes touches this way.
#pragma once

#include "Math.h"

namespace sp {

class Camera;

struct TouchState {
    bool held = false;
    float x = 0, y = 0;  // screen pixels, top-left origin
};

// Decides each frame what the game gets of the device's touch; dt is the frame's length.
class TouchFilter {
public:
    virtual ~TouchFilter() = default;
    virtual TouchState filter(const TouchState& raw, float dt, int screenWidth, int screenHeight) = 0;
    // True while something drawn by the filter covers the game and takes its touches.
    virtual bool coversGame() const { return false; }
};

class Input {
public:
    const TouchState& touch() const { return touch_; }
    const TouchState& rawTouch() const { return raw_; }
    // The device's touch; the game gets it as it is unless a filter answers otherwise.
    void setTouch(const TouchState& t) { raw_ = touch_ = t; }
    void setFilteredTouch(const TouchState& t, bool covered) {
        touch_ = t;
        covered_ = covered;
    }
    // The game is covered this frame (a check before a link is shown): things that wait for the
    // child to be idle should wait too.
    bool gameCovered() const { return covered_; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    void setScreenSize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    // A screen point (pixels, and a depth in world units in front of the camera) to a world
    // point, through an orthographic camera.
    Vec3 screenToWorld(const Camera& camera, Vec3 screenPoint) const;
    Vec2 worldToScreen(const Camera& camera, Vec3 worldPoint) const;

private:
    TouchState raw_;
    TouchState touch_;
    int width_ = 1080, height_ = 1920;
    bool covered_ = false;
};

}  // namespace sp
