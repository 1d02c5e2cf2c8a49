// The home screen's bubbles: when the screen starts it starts the advertising package, then five
// times a second clones a random template of Bubbles at a random place in the middle of the
// screen (x -1.5..1.5, y -2.5..2.5, depth 4.5), tags it "Bubble" and gives it the shared drift
// (BubbleWaterTalkMoving: it floats or drifts slowly and is gone 7.5 s later). About 38 bubbles
// are on screen at a time.
//
// Each template carries a SpriteRenderer, a collider and a BubbleTap, and no rigid body. The
// bubbles' layer is set to pass through itself: bubbles never report contacts among themselves.
#pragma once

#include <vector>

#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class BubbleAnimationHomeScreen : public Behaviour {
public:
    static constexpr const char* kTypeName = "BubbleAnimationHomeScreen";
    static void describe(Fields<BubbleAnimationHomeScreen>& f);
    static void bindMessages(MessageTable<BubbleAnimationHomeScreen>& t);

    std::vector<Ref<Object>> Bubbles;

    void start() override;

private:
    void CreateRandomBubbles();
};

}  // namespace sp
