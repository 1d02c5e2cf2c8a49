// The one place the game plays sound from. It lives on the home scene's object tagged
// "SoundManager", keeps that object (with every audio source under it) alive across scene loads,
// and is reached everywhere as SoundManager::instance:
//
//   SoundManager::instance->PlaySoapBubbleSound();          // the bath's soap pressed
//   SoundManager::instance->SoapBubbleSound->stop();         // ... and released
//   SoundManager::instance->CanPlayMeow = false;             // the spa, while a paw is worked on
//   SoundManager::instance->PlayIfOn(*Chime);                 // a source of another behaviour
//
// Every Play... call does nothing while PlaySound is false (the home screen sets it from the
// stored "Sound" setting); stopping a source is never gated. Effects play at EffectsLevel, the
// voice at VoiceLevel (and not at all while VoiceOn is false), the music at MusicLevel. On a fixed schedule (first 3.5 s
// after start, then every 10.5 s) the kitten meows: a random clip of MeowClips, and the
// OpenMouth picture shown for 1.5 s at the place listed for the scene's build index (0 home,
// 1 bath: never meows there, 2 spa).
//
// Coming back to the home scene brings a second manager with it. After each scene load the
// surviving manager removes every other object tagged "SoundManager" (from its second load on)
// and logs its name; a copy marked for removal does nothing at all when it starts, so it never
// takes over `instance`, schedules meows or plays music. Each return to the home scene lets the
// kitten meow again (CanPlayMeow), whatever the scene before had left.
#pragma once

#include <vector>

#include "core/Behaviour.h"
#include "core/Components.h"
#include "core/Fields.h"

namespace sp {

class SoundManager : public Behaviour {
public:
    static constexpr const char* kTypeName = "SoundManager";
    static void describe(Fields<SoundManager>& f);
    static void bindMessages(MessageTable<SoundManager>& t);

    static Ref<SoundManager> instance;  // the live manager, set when it starts

    Ref<Object> OpenMouth;  // the kitten's open mouth (a SpriteRenderer), shown during a meow
    Ref<AudioSource> MeowSource;
    // An inactive object under the manager, cloned (and switched on) for each bubble pop; its
    // AudioSource plays on awake. It lives under the manager so that it survives scene loads.
    Ref<Object> BubbleBlastSource;
    Ref<AudioSource> MainMusic;
    Ref<AudioSource> ButtonSource;
    Ref<AudioSource> SoapBubbleSound;
    Ref<AudioSource> ShowerSound;
    Ref<AudioSource> TowelSound;
    Ref<AudioSource> DryerSound;
    Ref<AudioSource> NailCutterSound;
    Ref<AudioSource> PerfumeSound;
    Ref<AudioSource> ClickSound;
    Ref<AudioSource> LastSound;
    bool PlaySound = true;
    bool CanPlayMeow = true;
    // The parents' levels (0 to 1) for the music, the effects and the kitten's voice, and
    // whether she speaks at all (the parents' corner sets them; all on and full by default).
    float MusicLevel = 1, EffectsLevel = 1, VoiceLevel = 1;
    bool VoiceOn = true;
    std::vector<AudioClip> MeowClips;
    // Placement of OpenMouth during a meow, one entry per build index (0 home, 1 bath, 2 spa).
    std::vector<Vec3> MouthOpenPosition;
    std::vector<Vec3> MouthOpenScale;
    std::vector<int> Order;

    void start() override;
    void onSceneLoaded() override;

    void PlayButtonSound();
    void PlaySoapBubbleSound();
    void PlayShowerSound();
    void PlayTowelSound();
    void PlayDryerSound();
    void PlayNailCutterSound();
    void PlayPerfumeSound();
    void PlayClickSound();
    void PlayLastSound();
    void PlayBubbleBlastSound();
    void MeowSound();  // only through the repeating call "MeowSound"
    // Plays any other source (the rewards, the kitten's voice) under the same switch: nothing
    // while PlaySound is false.
    void PlayIfOn(AudioSource& source);
    // The kitten's voice: nothing while PlaySound or VoiceOn is false; at VoiceLevel.
    void PlayVoiceIfOn(AudioSource& source);
    // MusicLevel reaches the music at once, playing or not.
    void applyMusicLevel();

    int count() const { return count_; }

private:
    void playIfOn(Ref<AudioSource>& source);
    Sequence CloseMouth();
    Sequence DestroyBubbleSound(Ref<Object> clone);

    int count_ = 0;  // scene loads this manager has been told of
};

}  // namespace sp
