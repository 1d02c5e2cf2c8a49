/*
 * Lists the scene-assigned fields of the built-in components, works out a camera's view shape and
 * drives sound playback. The describe functions fill the table that scene loading, cloning and
 * dumps share, so a member left out of it is set by code alone. An AudioSource reaches the
 * AudioOut through its object's world and keeps the voice number it gets back, with 0 meaning no
 * voice. Without an engine its calls make no sound.
 */
#include "Components.h"

#include <algorithm>

#include "Animator.h"
#include "Engine.h"
#include "FieldCodecs.h"

namespace sp {

void SpriteRenderer::describe(Fields<SpriteRenderer>& f) {
    f.field("sprite", &SpriteRenderer::sprite);
    f.field("color", &SpriteRenderer::color);
    f.field("sortingOrder", &SpriteRenderer::sortingOrder);
    f.field("material", &SpriteRenderer::material);
    f.field("flipX", &SpriteRenderer::flipX);
}

// shownText is not in the table, so scene data sets only the game's own words.
void TextLabel::describe(Fields<TextLabel>& f) {
    f.field("text", &TextLabel::text);
    f.field("color", &TextLabel::color);
    f.field("fontSize", &TextLabel::fontSize);
    f.field("alignment", &TextLabel::alignment);
    f.field("sortingOrder", &TextLabel::sortingOrder);
}

void Camera::describe(Fields<Camera>& f) {
    f.field("orthographicSize", &Camera::orthographicSize);
    f.field("minWidth", &Camera::minWidth);
    f.field("depth", &Camera::depth);
    f.field("clearFlags", &Camera::clearFlags);
    f.field("backgroundColor", &Camera::backgroundColor);
    f.field("cullingMask", &Camera::cullingMask);
    f.field("viewport", &Camera::viewport);
}

// A view is 2 * halfHeight * aspect wide, so minWidth / (2 * aspect) is the half height at which
// it is just wide enough. With orthographicSize 5, minWidth 6 and aspect 0.5 that gives 6, and the
// view is 6 units wide instead of 5.
float Camera::halfHeight(float aspect) const {
    if (minWidth <= 0 || aspect <= 0) return orthographicSize;
    return std::max(orthographicSize, minWidth / (2.0f * aspect));
}

// A render target is used whole, without the viewport. A height of zero gives 1 instead of a
// division by zero.
float Camera::aspect(int screenWidth, int screenHeight) const {
    if (targetTexture && targetHeight > 0) return static_cast<float>(targetWidth) / static_cast<float>(targetHeight);
    float w = screenWidth * viewport.width, h = screenHeight * viewport.height;
    return h > 0 ? w / h : 1.0f;
}

void AudioSource::describe(Fields<AudioSource>& f) {
    f.field("clip", &AudioSource::clip);
    f.field("loop", &AudioSource::loop);
    f.field("volume", &AudioSource::volume);
    f.field("playOnAwake", &AudioSource::playOnAwake);
}

namespace {

void traceSound(const AudioSource& s, const char* event) {
    Engine* e = s.object().world().engine();
    if (e && e->trace().enabled()) {
        e->trace().event("sound", {{"source", s.object().name()}, {"clip", s.clip.name}, {"event", event}});
    }
}

}  // namespace

// A source holds one voice at a time, so playing again cuts off the sound before it. An empty clip
// still does that, and leaves voice_ at 0.
void AudioSource::play() {
    Engine* e = object().world().engine();
    if (!e) return;
    if (voice_) e->audio().stop(voice_);
    voice_ = clip.empty() ? 0 : e->audio().play(clip, volume * level_, loop);
    traceSound(*this, "play");
}

// The level is stored even when nothing plays, and the next play() multiplies it in.
void AudioSource::setLevel(float level) {
    level_ = level;
    Engine* e = object().world().engine();
    if (e && voice_ && e->audio().isPlaying(voice_)) e->audio().setVolume(voice_, volume * level_);
}

void AudioSource::stop() {
    Engine* e = object().world().engine();
    if (!e) return;
    if (voice_) e->audio().stop(voice_);
    voice_ = 0;
    traceSound(*this, "stop");
}

bool AudioSource::isPlaying() const {
    Engine* e = object().world().engine();
    return e && voice_ && e->audio().isPlaying(voice_);
}

void AudioSource::detaching() {
    Engine* e = object().world().engine();
    if (e && voice_) e->audio().stop(voice_);
    voice_ = 0;
}

void addEngineComponents(ClassRegistry& registry) {
    registry.add<SpriteRenderer>();
    registry.add<TextLabel>();
    registry.add<Camera>();
    registry.add<AudioSource>();
    registry.add<Animator>();
}

}  // namespace sp
