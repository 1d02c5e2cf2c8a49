#include "ButtonManager.h"

#include "ads/Ads.h"
#include "core/Engine.h"
#include "core/FieldCodecs.h"
#include "links/LinkSettings.h"
#include "links/Links.h"
#include "sound/SoundManager.h"

namespace sp {
namespace {

constexpr const char* kSoundKey = "Sound";
constexpr int kMuted = 1;
constexpr int kSoundOn = 0;
constexpr float kPressScale = 0.75f;
constexpr float kReleaseScale = 1.4f;  // not 1 / 0.75: each press and release grows the button
constexpr float kReleaseWait = 0.5f;   // seconds between a release and what it leads to
constexpr float kSoundOnDelay = 0.5f;  // seconds before the music starts on an unmuted start
constexpr const char* kBathScene = "Sudhollow";

void scaleBy(Object& o, float factor) { o.setLocalScale(o.localScale() * factor); }

}  // namespace

void ButtonManager::describe(Fields<ButtonManager>& f) {
    f.field("PlayButton", &ButtonManager::PlayButton);
    f.field("FbLikeButton", &ButtonManager::FbLikeButton);
    f.field("MuteButton", &ButtonManager::MuteButton);
    f.field("SoundOn", &ButtonManager::SoundOn);
    f.field("SoundOff", &ButtonManager::SoundOff);
}

void ButtonManager::bindMessages(MessageTable<ButtonManager>& t) {
    t.on("PlayButtonMouseDown", &ButtonManager::PlayButtonMouseDown);
    t.on("PlayButtonMouseUp", &ButtonManager::PlayButtonMouseUp);
    t.on("FbLikeButtonMouseDown", &ButtonManager::FbLikeButtonMouseDown);
    t.on("FbLikeButtonMouseUp", &ButtonManager::FbLikeButtonMouseUp);
    t.on("MuteButtonMouseDown", &ButtonManager::MuteButtonMouseDown);
}

void ButtonManager::start() { startSequence(StartUp()); }

// Muted: everything at once, in the first frame. Sound on: the mute icon at once, the music a
// moment later, unless the child has touched the mute button meanwhile: that choice stands.
Sequence ButtonManager::StartUp() {
    if (store().getInt(kSoundKey) == kMuted) {
        showMuteSprite(SoundOff);
        SoundManager::instance->PlaySound = false;
        SoundManager::instance->MainMusic->stop();
        co_return;
    }
    showMuteSprite(SoundOn);
    co_await seconds(kSoundOnDelay);
    if (soundChosen_) co_return;
    SoundManager::instance->PlaySound = true;
    SoundManager::instance->MainMusic->play();
}

void ButtonManager::PlayButtonMouseDown() {
    scaleBy(*PlayButton, kPressScale);
    SoundManager::instance->PlayButtonSound();
}

void ButtonManager::PlayButtonMouseUp() { startSequence(PlayButtonUp()); }

Sequence ButtonManager::PlayButtonUp() {
    showInterstitial();
    scaleBy(*PlayButton, kReleaseScale);
    scenes().readAhead(kBathScene);  // its pictures are read while the button springs back
    co_await seconds(kReleaseWait);
    scenes().loadAsync(kBathScene);
}

void ButtonManager::FbLikeButtonMouseDown() {
    scaleBy(*FbLikeButton, kPressScale);
    SoundManager::instance->PlayButtonSound();
}

void ButtonManager::FbLikeButtonMouseUp() { startSequence(FbLikeButtonUp()); }

Sequence ButtonManager::FbLikeButtonUp() {
    showInterstitial();
    scaleBy(*FbLikeButton, kReleaseScale);
    co_await seconds(kReleaseWait);
    links().open(linkSettings().developerPage);
}

// The stored value decides, not the sound manager's flag: a value other than 0 and 1 counts as
// sound on, so the first touch mutes.
void ButtonManager::MuteButtonMouseDown() {
    SoundManager& sound = *SoundManager::instance;
    soundChosen_ = true;
    if (store().getInt(kSoundKey) == kMuted) {
        store().setInt(kSoundKey, kSoundOn);
        sound.PlaySound = true;
        sound.MainMusic->play();
        showMuteSprite(SoundOn);
    } else {
        store().setInt(kSoundKey, kMuted);
        sound.PlaySound = false;
        sound.MainMusic->stop();
        showMuteSprite(SoundOff);
    }
}

void ButtonManager::showMuteSprite(const Sprite& sprite) { MuteButton->require<SpriteRenderer>().sprite = sprite; }

void ButtonManager::showInterstitial() { ads().showInterstitial(); }

}  // namespace sp
