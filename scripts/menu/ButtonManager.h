// The home screen's controller: answers its Play, like and mute buttons (each a ToolButton whose
// OnClick is this object) and, when the screen starts, applies the stored "Sound" setting.
//
//   "Sound" in the store: 1 = muted; anything else, or nothing stored, = sound on.
//   Play:  press shrinks it (x0.75) with the button sound; release grows it (x1.4), asks for an
//          interstitial advert and 0.5 s later loads the bath ("Sudhollow") asynchronously.
//   Like:  the same press effect and advert; 0.5 s after release opens the developer page link.
//   Mute:  flips the stored setting (0 <-> 1), the sound manager's PlaySound and the music, and
//          shows the matching sprite. No sound and no press effect. Touched in the half second
//          before an unmuted start switches sound on, it wins: the start-up leaves sound alone.
// Every press and release leaves Play and like 1.05 times as large as before (0.75 x 1.4).
// The sound manager must have started before this start-up (it sits first in the home scene).
#pragma once

#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class ButtonManager : public Behaviour {
public:
    static constexpr const char* kTypeName = "ButtonManager";
    static void describe(Fields<ButtonManager>& f);
    static void bindMessages(MessageTable<ButtonManager>& t);

    Ref<Object> PlayButton;
    Ref<Object> FbLikeButton;
    Ref<Object> MuteButton;  // its SpriteRenderer shows SoundOn or SoundOff
    Sprite SoundOn;
    Sprite SoundOff;

    void start() override;
    void PlayButtonMouseDown();
    void PlayButtonMouseUp();
    void FbLikeButtonMouseDown();
    void FbLikeButtonMouseUp();
    void MuteButtonMouseDown();

private:
    Sequence StartUp();
    Sequence PlayButtonUp();
    Sequence FbLikeButtonUp();
    void showMuteSprite(const Sprite& sprite);
    void showInterstitial();

    bool soundChosen_ = false;  // the mute button was touched since the screen started
};

}  // namespace sp
