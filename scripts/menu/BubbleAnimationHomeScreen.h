// The home screen's bubbles: when the screen starts it starts the advertising package, then five
// times a second clones a random template of Bubbles at a random place in the middle of the
// screen (x -1.5..1.5, y -2.5..2.5, depth 4.5), tags it "Bubble" and gives it the shared drift
// (BubbleWaterTalkMoving: it floats or drifts slowly and is gone 7.5 s later). About 38 bubbles
// are on screen at a time.
//
// Each template carries a SpriteRenderer, a collider and a BubbleTap, and no rigid body. The
// bubbles' layer is set to pass through itself: bubbles never report contacts among themselves.
//
// KeepClear names what a touch must reach instead of a bubble (the title, the kitten, the
// buttons). The bubbles are drawn behind those (the scene gives them a lower sorting order), so
// they rise from behind the kitten and pass behind the title. A bubble can be popped wherever
// the child can see it; its collider is off only while its touch circle reaches into a
// button's touch area (the button's collider, a little larger), or while its middle lies on
// the painted pixels of a picture without a collider (the kitten, the title: their opaque
// masks, common/OpaquePixels.h), where the bubble is hidden and a touch is meant for the
// picture. When and where bubbles are made, and how long each lives, stay as they are.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Behaviour.h"
#include "core/Fields.h"
#include "core/Handle.h"
#include "common/OpaquePixels.h"
#include "core/Math.h"

namespace sp {

class Collider2D;
struct OpaqueMask;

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
        float radius;          // its touch circle's, in world units
    };
    struct TouchArea {         // a button's collider this frame
        RectF bounds;
        bool round;            // a circle collider: the circle inside `bounds`
    };
    struct Picture {           // a picture without a collider, and where it is painted
        const Object* object;
        std::string sprite;
        std::shared_ptr<const OpaqueMask> mask;
    };
    // Switches a bubble's collider off while it is in the way of KeepClear, on again after.
    void keepTouchesClear(const Tracked& bubble);
    bool inTheWay(Vec2 centre, float radius) const;
    void measureKeepClear();

    std::vector<Tracked> bubbles_;  // the bubbles made and still alive
    std::vector<TouchArea> touchAreas_;  // KeepClear's touch areas this frame
    std::vector<Picture> pictures_;      // KeepClear's pictures without a collider
    std::vector<OpaquePicture> painted_;  // where they lie this frame
};

}  // namespace sp
