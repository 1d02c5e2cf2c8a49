/*
 * Shows each newly saved snapshot as a framed photo card that shrinks from the whole screen to the
 * bottom left corner, rests there and fades out. Every frame the count of saved pictures is
 * compared with the last one seen; a change loads the thumbnail into a texture and starts a flight
 * sequence. The texture is kept between pictures and released on detaching. A flight number shared
 * by the sequence and the hiding code tells a waiting flight that it has been overtaken.
 */
#include "SnapshotPreview.h"

#include <cmath>

#include "core/Components.h"
#include "core/Engine.h"
#include "core/FieldCodecs.h"
#include "photos/SnapshotTaker.h"
#include "render/Graphics.h"

namespace sp {
namespace {

constexpr float kShadowAlpha = 0.3f;
constexpr Vec3 kShadowOffset{0.03f, -0.04f, 0};  // of the photo's height

float easeOut(float u) { return 1 - (1 - u) * (1 - u) * (1 - u); }

}  // namespace

void SnapshotPreview::describe(Fields<SnapshotPreview>& f) {
    f.field("Card", &SnapshotPreview::Card);
    f.field("Photo", &SnapshotPreview::Photo);
    f.field("Frame", &SnapshotPreview::Frame);
    f.field("Shadow", &SnapshotPreview::Shadow);
    f.field("Flash", &SnapshotPreview::Flash);
    f.field("Width", &SnapshotPreview::Width);
    f.field("Border", &SnapshotPreview::Border);
    f.field("Margin", &SnapshotPreview::Margin);
    f.field("Tilt", &SnapshotPreview::Tilt);
    f.field("FlySeconds", &SnapshotPreview::FlySeconds);
    f.field("HoldSeconds", &SnapshotPreview::HoldSeconds);
    f.field("FadeSeconds", &SnapshotPreview::FadeSeconds);
}

// Pictures saved before this scene are not shown.
void SnapshotPreview::start() {
    seen_ = snapshots().saved();
    hide();
}

void SnapshotPreview::update() {
    // A camera flash comes before the next capture, so hiding the old card here keeps it out of
    // the new picture.
    if (Flash && Flash->activeInHierarchy() && Card->activeSelf()) hide();
    if (snapshots().saved() == seen_) return;
    // Marked as seen before the picture is taken, so one that cannot be shown is not tried again
    // each frame.
    seen_ = snapshots().saved();
    if (!takePicture()) return;
    startSequence(Fly());
}

// The photo's sprite becomes the saved picture; the frame and shadow are sized around it.
bool SnapshotPreview::takePicture() {
    Graphics* g = graphics();
    const SnapshotThumbnail& t = snapshots().thumbnail();
    if (!g || t.width <= 0 || t.height <= 0) return false;
    // The texture is updated in place while the size stays the same; a new size needs a new
    // texture.
    if (texture_ && (t.width != textureWidth_ || t.height != textureHeight_)) {
        g->releaseTexture(texture_);
        texture_ = 0;
    }
    if (texture_) {
        g->updateTexture(texture_, t.rgba.data());
    } else {
        texture_ = g->createTexture(t.width, t.height, t.rgba.data());
        textureWidth_ = t.width;
        textureHeight_ = t.height;
    }
    aspect_ = static_cast<float>(t.width) / static_cast<float>(t.height);
    Sprite photo;
    photo.name = "snapshot";
    photo.texture = texture_;
    photo.sizePixels = {static_cast<float>(t.width), static_cast<float>(t.height)};
    photo.pixelsPerUnit = static_cast<float>(t.height);  // one unit high: the card's scale is its height
    Photo->require<SpriteRenderer>().sprite = photo;
    for (Ref<Object>* plain : {&Frame, &Shadow}) {
        RectF r = (*plain)->require<SpriteRenderer>().sprite.localRect();
        // An empty sprite would divide by zero, so it keeps its scale. Otherwise, with aspect 1.5
        // and Border 0.05, the piece becomes 1.6 by 1.1 around a photo of 1.5 by 1.
        if (r.width <= 0 || r.height <= 0) continue;
        (*plain)->setLocalScale({(aspect_ + 2 * Border) / r.width, (1 + 2 * Border) / r.height, 1});
    }
    Shadow->setLocalPosition(kShadowOffset);
    return true;
}

// From the whole screen to the corner, a moment there, then gone.
// Each flight ends as soon as a newer one starts or the card is hidden.
Sequence SnapshotPreview::Fly() {
    const int mine = ++flight_;
    const Camera* camera = engine().mainCamera();
    if (!camera) co_return;
    const float aspect = camera->aspect(input().screenWidth(), input().screenHeight());
    const float halfH = camera->halfHeight(aspect), halfW = halfH * aspect;
    const Vec3 centre = camera->object().position();
    const float endWidth = Width * 2 * halfW;
    // Width is a share of the screen's width and covers the frame too, hence the border in the
    // divisor. The result is the height of the photo alone, which is the card's scale.
    const float endHeight = endWidth / (aspect_ + 2 * Border);
    const Vec3 from{centre.x, centre.y, 0};
    const Vec3 to{centre.x - halfW + Margin + endWidth / 2, centre.y - halfH + Margin + endHeight / 2, 0};
    const float startHeight = 2 * halfH;
    Card->setActive(true);
    setAlpha(1);
    const double begun = time().time;
    // Zero FlySeconds skips the loop, and with it the division; the lines after it set the exact
    // end pose.
    for (float t = 0; t < FlySeconds; t = float(time().time - begun)) {
        float u = easeOut(t / FlySeconds);
        float h = startHeight + (endHeight - startHeight) * u;
        Card->setPosition(lerp(from, to, u));
        Card->setLocalScale({h, h, 1});
        Card->setLocalEulerAngles({0, 0, Tilt * u});
        co_await nextFrame();
        // Checked after every wait, before the card is touched again, since a newer flight may now
        // own it.
        if (mine != flight_) co_return;
    }
    Card->setPosition(to);
    Card->setLocalScale({endHeight, endHeight, 1});
    Card->setLocalEulerAngles({0, 0, Tilt});
    co_await seconds(HoldSeconds);
    if (mine != flight_) co_return;
    const double fading = time().time;
    for (float t = 0; t < FadeSeconds; t = float(time().time - fading)) {
        setAlpha(1 - t / FadeSeconds);
        co_await nextFrame();
        if (mine != flight_) co_return;
    }
    hide();
}

void SnapshotPreview::setAlpha(float a) {
    Photo->require<SpriteRenderer>().color.a = a;
    Frame->require<SpriteRenderer>().color.a = a;
    Shadow->require<SpriteRenderer>().color.a = a * kShadowAlpha;
}

void SnapshotPreview::hide() {
    // Ends a flight still waiting, which would otherwise go on moving or fading the card.
    ++flight_;
    if (Card) Card->setActive(false);
}

void SnapshotPreview::detaching() {
    Graphics* g = graphics();
    if (g && texture_) g->releaseTexture(texture_);
    texture_ = 0;
}

}  // namespace sp
