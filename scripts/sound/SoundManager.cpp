#include "SoundManager.h"

#include "core/Engine.h"
#include "core/FieldCodecs.h"

namespace sp {
namespace {

constexpr float kFirstMeow = 3.5f;    // seconds after the manager starts
constexpr float kMeowPeriod = 10.5f;  // seconds between meows, counted from the first
constexpr float kMouthOpen = 1.5f;    // how long the mouth stays open after a meow
constexpr float kPopSoundLife = 1.5f;
constexpr int kHomeIndex = 0;
constexpr int kBathIndex = 1;         // the bath scene: the kitten is busy there and never meows
const Vec3 kPopSoundPosition{1, 1, 1};

}  // namespace

Ref<SoundManager> SoundManager::instance = Ref<SoundManager>::named("SoundManager", "instance");

void SoundManager::describe(Fields<SoundManager>& f) {
    f.field("OpenMouth", &SoundManager::OpenMouth);
    f.field("MeowSource", &SoundManager::MeowSource);
    f.field("BubbleBlastSource", &SoundManager::BubbleBlastSource);
    f.field("MainMusic", &SoundManager::MainMusic);
    f.field("ButtonSource", &SoundManager::ButtonSource);
    f.field("SoapBubbleSound", &SoundManager::SoapBubbleSound);
    f.field("ShowerSound", &SoundManager::ShowerSound);
    f.field("TowelSound", &SoundManager::TowelSound);
    f.field("DryerSound", &SoundManager::DryerSound);
    f.field("NailCutterSound", &SoundManager::NailCutterSound);
    f.field("PerfumeSound", &SoundManager::PerfumeSound);
    f.field("ClickSound", &SoundManager::ClickSound);
    f.field("LastSound", &SoundManager::LastSound);
    f.field("PlaySound", &SoundManager::PlaySound);
    f.field("CanPlayMeow", &SoundManager::CanPlayMeow);
    f.field("MeowClips", &SoundManager::MeowClips);
    f.field("MouthOpenPosition", &SoundManager::MouthOpenPosition);
    f.field("MouthOpenScale", &SoundManager::MouthOpenScale);
    f.field("Order", &SoundManager::Order);
}

void SoundManager::bindMessages(MessageTable<SoundManager>& t) {
    t.on("PlayButtonSound", &SoundManager::PlayButtonSound);
    t.on("PlaySoapBubbleSound", &SoundManager::PlaySoapBubbleSound);
    t.on("PlayShowerSound", &SoundManager::PlayShowerSound);
    t.on("PlayTowelSound", &SoundManager::PlayTowelSound);
    t.on("PlayDryerSound", &SoundManager::PlayDryerSound);
    t.on("PlayNailCutterSound", &SoundManager::PlayNailCutterSound);
    t.on("PlayPerfumeSound", &SoundManager::PlayPerfumeSound);
    t.on("PlayClickSound", &SoundManager::PlayClickSound);
    t.on("PlayLastSound", &SoundManager::PlayLastSound);
    t.on("PlayBubbleBlastSound", &SoundManager::PlayBubbleBlastSound);
    t.on("MeowSound", &SoundManager::MeowSound);
}

// A copy that came with a reloaded home scene has already been marked for removal by the
// surviving manager when its start comes round (the removal happens at the end of the frame):
// it must leave `instance`, the meow schedule and the music alone.
void SoundManager::start() {
    if (object().destroyPending()) return;
    world().dontDestroyOnLoad(object());
    instance = this;
    invokeRepeating("MeowSound", kFirstMeow, kMeowPeriod);
    if (PlaySound) MainMusic->play();
}

// The first load this manager hears of removes nothing: a manager that arrives with a scene
// must never remove the one that was there before it. Back on the home screen the kitten may
// meow again, whatever the scene left before (the spa, left while a paw was worked on, had
// switched meows off).
void SoundManager::onSceneLoaded() {
    for (Object* other : world().findAllWithTag("SoundManager")) {
        if (other == &object() || count_ < 1) continue;
        log().info("Removed a duplicate sound manager: " + other->name());
        destroy(*other);
    }
    if (count_ >= 1 && scenes().buildIndex() == kHomeIndex) CanPlayMeow = true;
    ++count_;
}

void SoundManager::playIfOn(Ref<AudioSource>& source) {
    if (PlaySound) PlayIfOn(*source);
}

void SoundManager::PlayIfOn(AudioSource& source) {
    if (!PlaySound) return;
    source.setLevel(EffectsLevel);
    source.play();
}

void SoundManager::PlayVoiceIfOn(AudioSource& source) {
    if (!PlaySound || !VoiceOn) return;
    source.setLevel(VoiceLevel);
    source.play();
}

void SoundManager::applyMusicLevel() {
    if (MainMusic) MainMusic->setLevel(MusicLevel);
}

void SoundManager::PlayButtonSound() { playIfOn(ButtonSource); }
void SoundManager::PlaySoapBubbleSound() { playIfOn(SoapBubbleSound); }
void SoundManager::PlayShowerSound() { playIfOn(ShowerSound); }
void SoundManager::PlayTowelSound() { playIfOn(TowelSound); }
void SoundManager::PlayDryerSound() { playIfOn(DryerSound); }
void SoundManager::PlayNailCutterSound() { playIfOn(NailCutterSound); }
void SoundManager::PlayPerfumeSound() { playIfOn(PerfumeSound); }
void SoundManager::PlayClickSound() { playIfOn(ClickSound); }
void SoundManager::PlayLastSound() { playIfOn(LastSound); }

// Each pop has its own short-lived source, so quick pops sound together instead of cutting
// each other off.
void SoundManager::PlayBubbleBlastSound() {
    if (!PlaySound) return;
    Object* clone = instantiate(*BubbleBlastSource, kPopSoundPosition);
    if (auto* source = clone->get<AudioSource>()) source->setLevel(EffectsLevel);
    clone->setActive(true);  // the template rests switched off; its clone plays on awake
    startSequence(DestroyBubbleSound(clone));
}

void SoundManager::MeowSound() {
    int scene = scenes().buildIndex();
    if (!PlaySound || !CanPlayMeow || scene == kBathIndex) return;
    MeowSource->clip = MeowClips.at(static_cast<size_t>(random().range(0, static_cast<int>(MeowClips.size()))));
    MeowSource->setLevel(EffectsLevel);
    MeowSource->play();
    startSequence(CloseMouth());
    size_t s = static_cast<size_t>(scene);
    // A scene after the game's three (the playground) has no mouth placement: the kitten meows
    // there without the open mouth.
    if (s >= MouthOpenPosition.size() || s >= MouthOpenScale.size() || s >= Order.size()) return;
    OpenMouth->setLocalPosition(MouthOpenPosition.at(s));
    OpenMouth->setLocalScale(MouthOpenScale.at(s));
    OpenMouth->require<SpriteRenderer>().sortingOrder = Order.at(s);
    OpenMouth->setActive(true);
}

// Hiding twice is harmless: the spa may already have hidden the mouth.
Sequence SoundManager::CloseMouth() {
    co_await seconds(kMouthOpen);
    OpenMouth->setActive(false);
}

// A scene load may have taken the clone already (it is not under the manager).
Sequence SoundManager::DestroyBubbleSound(Ref<Object> clone) {
    co_await seconds(kPopSoundLife);
    if (clone) destroy(*clone);
}

}  // namespace sp
