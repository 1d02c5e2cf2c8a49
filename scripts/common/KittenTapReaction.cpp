/*
 * Answers a tap on the kitten with a sound, a squash and bounce, and a happy blink. At each update
 * tapped() decides whether a new touch counts, and answer() then starts the reactions. rests_
 * holds the resting positions and scales while a bounce runs, and a new bounce starts only when it
 * is empty; blinking_ guards the blink in the same way. settle() puts the pictures back, at the
 * bounce's end or on disable.
 */
#include "KittenTapReaction.h"

#include <cmath>

#include "LockedToolNudge.h"
#include "OpaquePixels.h"
#include "HappyBlink.h"
#include "core/Engine.h"
#include "core/FieldCodecs.h"
#include "sound/SoundManager.h"

namespace sp {
namespace {

constexpr float kBounceSeconds = 0.38f;
constexpr float kSquash = 0.07f;        // how much shorter at the deepest
constexpr float kBouncePeriod = 0.24f;  // seconds of one squash and stretch
constexpr float kBounceDecay = 0.14f;   // seconds over which the bounce dies away by e
constexpr float kWiden = 0.6f;          // widening for each part of shortening

}  // namespace

void KittenTapReaction::describe(Fields<KittenTapReaction>& f) {
    f.field("Kitten", &KittenTapReaction::Kitten);
    f.field("Squash", &KittenTapReaction::Squash);
    f.field("HappyEyes", &KittenTapReaction::HappyEyes);
    f.field("Giggle", &KittenTapReaction::Giggle);
    f.field("Purr", &KittenTapReaction::Purr);
    f.field("MinInterval", &KittenTapReaction::MinInterval);
}

// The input phase has run: a touch that began this frame knows what it hit.
void KittenTapReaction::update() {
    if (tapped()) answer();
}

Object* KittenTapReaction::shownPicture() {
    for (Ref<Object>& picture : Kitten) {
        if (picture && picture->activeInHierarchy() && picture->get<SpriteRenderer>()) return &*picture;
    }
    return nullptr;
}

bool KittenTapReaction::tapped() {
    const TouchState& touch = input().touch();
    bool began = touch.held && !wasHeld_;
    // Stored before the tests below can return, so a touch turned down when it began is not taken
    // as new while it stays held.
    wasHeld_ = touch.held;
    if (!began || input().gameCovered() || time().time - answeredAt_ < MinInterval || !shownPicture()) return false;
    for (Ref<Object>& picture : Kitten) {
        auto* sr = picture && picture->activeInHierarchy() ? picture->get<SpriteRenderer>() : nullptr;
        if (sr && sr->color.a < 1) return false;  // faded: the kitten waits while a paw is worked on
    }
    Object* hit = engine().touchedObject();
    Camera* camera = engine().mainCamera();
    // A touch on an object that answers touches is left to that object.
    if ((hit && answersTouches(*hit)) || !camera) return false;
    Vec3 w = input().screenToWorld(*camera, {touch.x, touch.y, 0});
    if (LockedToolNudge::instance && LockedToolNudge::instance->lockedToolAt({w.x, w.y})) return false;
    for (Ref<Object>& picture : Kitten) {
        if (picture && onOpaquePixels(engine(), *picture, {w.x, w.y})) return true;
    }
    return false;
}

void KittenTapReaction::answer() {
    answeredAt_ = time().time;
    // The two voices take turns by whether the count is even or odd; it goes up even when nothing
    // can be played.
    Ref<AudioSource>& voice = answered_ % 2 == 0 ? Giggle : Purr;
    ++answered_;
    if (voice && SoundManager::instance) SoundManager::instance->PlayIfOn(*voice);
    if (rests_.empty()) startSequence(SquashAndBounce());
    if (HappyEyes && !blinking_) startSequence(happyBlink(HappyEyes, blinking_));
}

// Shorter and wider, then a little taller, dying away, about the foot of the kitten's picture.
Sequence KittenTapReaction::SquashAndBounce() {
    Object& first = *shownPicture();
    // The middle of the picture's local x axis at its bottom edge, in world space: the point the
    // bounce leaves in place.
    const Vec3 foot = first.localToWorld().apply({0, first.require<SpriteRenderer>().sprite.localRect().y, 0});
    for (Ref<Object>& o : Squash.empty() ? Kitten : Squash) {
        if (o) rests_.push_back({o, o->position(), o->localScale()});
    }
    for (float t = time().deltaTime; t < kBounceSeconds; t += time().deltaTime) {
        // At t = 0.06 s the sine is 1 and the decay 0.65, so shorter is 0.046: height 0.954, width
        // 1.027. At 0.18 s the sine is -1 and the height about 1.019.
        float shorter = kSquash * std::sin(6.2831853f * t / kBouncePeriod) * std::exp(-t / kBounceDecay);
        float sy = 1 - shorter, sx = 1 + kWiden * shorter;
        // Each frame works from the stored rest values, so the scaling does not pile up.
        for (Rest& r : rests_) {
            if (!r.picture) continue;
            r.picture->setPosition(
                {foot.x + (r.position.x - foot.x) * sx, foot.y + (r.position.y - foot.y) * sy, r.position.z});
            r.picture->setLocalScale({r.scale.x * sx, r.scale.y * sy, r.scale.z});
        }
        co_await nextFrame();
    }
    settle();
}

void KittenTapReaction::settle() {
    for (Rest& r : rests_) {
        if (!r.picture) continue;
        r.picture->setPosition(r.position);
        r.picture->setLocalScale(r.scale);
    }
    rests_.clear();
}

// Puts back what a bounce or blink under way has changed, and clears both states so that a later
// tap can start them again.
void KittenTapReaction::onDisable() {
    settle();
    if (blinking_ && HappyEyes) HappyEyes->setActive(false);
    blinking_ = false;
}

}  // namespace sp
