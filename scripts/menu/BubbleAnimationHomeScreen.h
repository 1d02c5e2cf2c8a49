// The home screen's bubbles: when the screen starts it starts the advertising package, then five
// times a second clones a random template of Bubbles at a random place in the middle of the
// screen (x -1.5..1.5, y -2.5..2.5, depth 4.5), tags it "Bubble" and gives it the shared drift
// (BubbleWaterTalkMoving: it floats or drifts slowly and is gone 7.5 s later). About 38 bubbles
// are on screen at a time.
//
// Each template carries a SpriteRenderer, a collider and a BubbleTap, and no rigid body. The
// bubbles' layer is set to pass through itself: bubbles never report contacts among themselves.
//
// KeepClear names what bubbles must never cover (the title, the kitten's face, the buttons): the
// rectangle of each one's sprite, or of its collider where it has no sprite. A bubble that
// appears on one, or drifts onto one, is hidden at once (picture and collider off, so a touch
// there reaches what is under it) and lives out its 7.5 s unseen: when and where bubbles are
// made, and how long each lives, stay as they are.
#pragma once

#include <vector>

#include "core/Behaviour.h"
#include "core/Fields.h"
#include "core/Handle.h"

namespace sp {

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
    // Hides a shown bubble that covers anything of KeepClear; true if it did.
    bool hideIfInTheWay(Object& bubble);

    std::vector<ObjectHandle> shown_;  // bubbles made and not hidden
};

}  // namespace sp
