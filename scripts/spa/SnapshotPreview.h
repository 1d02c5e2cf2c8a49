// After each snapshot the spa shows what was saved: a framed copy of the picture that starts as
// large as the screen and flies, shrinking and tilting, to the bottom-left corner, stays there a
// moment and fades. It reads the run's Snapshots (the count of saved pictures and a small copy of
// the last) and changes only its own Card. The saved file stays the game's frame: the card hides
// as soon as the flash of a new snapshot shows and comes back with the new picture.
//
//   Card     the whole card, hidden between showings; under it:
//   Photo    a picture whose sprite is set to the saved picture (drawn above Frame)
//   Frame, Shadow   plain rectangles (snap_flash) sized to the photo with a Border around it
#pragma once

#include <cstdint>

#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class SnapshotPreview : public Behaviour {
public:
    static constexpr const char* kTypeName = "SnapshotPreview";
    static void describe(Fields<SnapshotPreview>& f);

    Ref<Object> Card;
    Ref<Object> Photo;
    Ref<Object> Frame;
    Ref<Object> Shadow;
    Ref<Object> Flash;     // the snapshot's flash overlay
    float Width = 0.26f;   // the card's width at the corner, as a part of the view's width
    float Border = 0.05f;  // the frame around the photo, as a part of the photo's height
    float Margin = 0.2f;   // world units from the screen's edges
    float Tilt = -6;       // degrees at the corner
    float FlySeconds = 0.5f, HoldSeconds = 1.3f, FadeSeconds = 0.4f;

    void start() override;
    void update() override;
    void detaching() override;

private:
    bool takePicture();
    void setAlpha(float a);
    void hide();
    Sequence Fly();

    int seen_ = 0;
    int flight_ = 0;  // counts flights and hidings: an older flight stops at its next step
    uint32_t texture_ = 0;
    int textureWidth_ = 0, textureHeight_ = 0;
    float aspect_ = 1;  // the photo's width over its height
};

}  // namespace sp
