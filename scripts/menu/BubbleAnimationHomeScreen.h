// The home screen's bubbles: when the screen starts it starts the advertising package, then five
// times a second clones a random template of Bubbles at a random place in the middle of the
// screen (x -1.5..1.5, y -2.5..2.5, depth 4.5), tags it "Bubble" and gives it the shared drift
// (BubbleWaterTalkMoving: it floats or drifts slowly and is gone 7.5 s later). About 38 bubbles
// are on screen at a time.
//
// Each template carries a SpriteRenderer, a collider and a BubbleTap, and no rigid body. The
// bubbles' layer is set to pass through itself: bubbles never report contacts among themselves.
//
// KeepClear names what bubbles must never cover (the title, the kitten, the buttons): the
// rectangle of each one's sprite, or of its collider where it has no sprite. The bubbles are
// drawn behind those (the scene gives them a lower sorting order), so they rise from behind the
// kitten and pass behind the title; while a bubble overlaps one of them its collider is off, so
// a touch there reaches the button (or the kitten) and never pops a bubble hidden behind it.
// When and where bubbles are made, and how long each lives, stay as they are.
#pragma once

#include <vector>

#include "core/Behaviour.h"
#include "core/Fields.h"
#include "core/Handle.h"
#include "core/Math.h"

namespace sp {

class Collider2D;

class BubbleAnimationHomeScreen : public Behaviour {
public:
    static constexpr const char* kTypeName = "BubbleAnimationHomeScreen";
    static void describe(Fields<BubbleAnimationHomeScreen>& f);
    static void bindMessages(MessageTable<BubbleAnimationHomeScreen>& t);

    std::vector<Ref<Object>> Bubbles;
    std::vector<Ref<Object>> KeepClear;

    void start() override;
    void update() override;

private:
    void CreateRandomBubbles();
    struct Tracked {
        ObjectHandle handle;
        Collider2D* collider;  // the bubble's own, alive as long as the handle is
        RectF local;           // its picture's rectangle around its position, unscaled
    };
    // Switches a bubble's collider off while it overlaps anything of KeepClear, on again after.
    void keepTouchesClear(const Tracked& bubble);
    void measureKeepClear();

    std::vector<Tracked> bubbles_;  // the bubbles made and still alive
    std::vector<RectF> clearRects_;      // KeepClear's world rectangles this frame
};

}  // namespace sp
