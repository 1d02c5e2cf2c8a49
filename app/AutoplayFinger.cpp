/*
 * Turns points in the world into a held or lifted touch in screen pixels, a frame at a time. The
 * last touch is kept between calls, so a move starts from where the finger was and a lift leaves
 * it in place.
 */
#include "AutoplayFinger.h"

#include <cmath>

#include "core/Engine.h"

namespace sp {

Vec2 AutoplayFinger::toScreen(Engine& e, Vec3 w) const {
    Camera* cam = e.mainCamera();
    return cam ? e.input().worldToScreen(*cam, {w.x, w.y, 0}) : Vec2{touch_.x, touch_.y};
}

TouchState AutoplayFinger::pressAt(Engine& e, Vec3 world) {
    Vec2 p = toScreen(e, world);
    touch_ = {true, p.x, p.y};
    return touch_;
}

TouchState AutoplayFinger::moveToward(Engine& e, Vec2 goal) {
    Camera* cam = e.mainCamera();
    if (!cam) return touch_;
    Vec3 finger = e.input().screenToWorld(*cam, {touch_.x, touch_.y, 0});
    Vec2 d{goal.x - finger.x, goal.y - finger.y};
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    // A last stretch of kSpeed or less lands on the goal itself, which also keeps a zero length
    // out of the division: a goal 0.3 away takes four frames.
    Vec2 next = len <= kSpeed ? goal : Vec2{finger.x + d.x / len * kSpeed, finger.y + d.y / len * kSpeed};
    return pressAt(e, {next.x, next.y, 0});
}

TouchState AutoplayFinger::lift(int rest) {
    touch_.held = false;
    rest_ = rest;
    return touch_;
}

bool AutoplayFinger::resting() {
    if (rest_ <= 0) return false;
    --rest_;
    touch_.held = false;
    return true;
}

}  // namespace sp
