// The kitten answers a tap: a giggle or a purr (in turn), a small squash-and-bounce and the happy
// blink, at most once every MinInterval seconds. A tap counts when a touch begins on the painted
// pixels (the opaque mask) of one of the kitten's pictures that is shown (the bath shows one
// layer after another), while none of them is faded (as while a paw is worked on), on nothing
// that answers touches itself (a tool, a button, a paw, a bubble) and on no tool that cannot be
// used now (LockedToolNudge answers that one).
//
// It changes nothing the game keeps: no collider, no message, no random number; the pictures
// of Squash (the kitten's pictures when empty) squash about the foot of the first shown
// picture and come back to exactly their place and scale. The sounds go through the sound
// manager. Pictures with colliders belong in neither list: a collider moved is a game change.
//
//   { "type": "KittenTapReaction", "Kitten": ["Kitty"], "HappyEyes": "Kitty/HappyEyes",
//     "Giggle": "KittenTap/Giggle", "Purr": "KittenTap/Purr" }
#pragma once

#include <vector>

#include "core/Behaviour.h"
#include "core/Components.h"
#include "core/Fields.h"

namespace sp {

class KittenTapReaction : public Behaviour {
public:
    static constexpr const char* kTypeName = "KittenTapReaction";
    static void describe(Fields<KittenTapReaction>& f);

    std::vector<Ref<Object>> Kitten;  // the kitten's pictures
    std::vector<Ref<Object>> Squash;
    Ref<Object> HappyEyes;  // the closed-eyes picture over the kitten's eyes
    Ref<AudioSource> Giggle;
    Ref<AudioSource> Purr;
    float MinInterval = 0.6f;

    void update() override;
    void onDisable() override;  // a bounce cut short gives every picture back its place

    // How many taps the kitten has answered.
    int answered() const { return answered_; }

private:
    struct Rest {
        Ref<Object> picture;
        Vec3 position, scale;
    };
    bool tapped();
    Object* shownPicture();
    void answer();
    Sequence SquashAndBounce();
    void settle();

    bool wasHeld_ = false;
    double answeredAt_ = -1e30;
    int answered_ = 0;
    std::vector<Rest> rests_;  // the pictures while they bounce
    bool blinking_ = false;
};

}  // namespace sp
