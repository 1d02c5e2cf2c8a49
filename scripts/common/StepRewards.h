// Rewards each step of a scene. It stands beside the game's own behaviours and only watches
// them: it changes none of their fields, only its own objects and, for a moment, the scale of a
// tool it bounces (given back exactly).
//
//   Tools      a tool that becomes usable (full colour, box collider on, shown) gets the chime,
//              a bounce and a burst of Sparkles at its place; the kitten blinks happily
//   StageEnds  an object shown at a stage's end: the kitten blinks happily
//   Finales    an object shown at the scene's end: the fanfare, Confetti at ConfettiPosition
//              and the happy blink
//   QuietFinales  the same without the fanfare, for an end that plays a jingle of its own
//   Accessories   a worn item's holder (a picture on the kitten) whose sprite changes while it
//              is shown: the item pops on with a little bounce and a burst of Sparkles
//
// Each is rewarded once per change (an unlock repeated every frame rewards once). Sounds go
// through SoundManager::instance->PlayIfOn, so they are silent while sound is off; a Chime or
// Fanfare left unassigned is not played. The blink shows HappyEyes (the closed-eyes picture,
// placed over the kitten's open eyes) twice, briefly; put it under the kitten's eye object so
// that it is hidden whenever the kitten's eyes are.
#pragma once

#include <string>
#include <vector>

#include "core/Behaviour.h"
#include "core/Components.h"
#include "core/Fields.h"

namespace sp {

class StepRewards : public Behaviour {
public:
    static constexpr const char* kTypeName = "StepRewards";
    static void describe(Fields<StepRewards>& f);
    static void bindMessages(MessageTable<StepRewards>& t);

    std::vector<Ref<Object>> Tools;
    std::vector<Ref<Object>> StageEnds;
    std::vector<Ref<Object>> Finales;
    std::vector<Ref<Object>> QuietFinales;
    std::vector<Ref<Object>> Accessories;
    Ref<Object> Sparkles;  // template, cloned at an unlocked tool and removed after SparklesLife s
    Ref<Object> Confetti;  // template, cloned at ConfettiPosition and removed after ConfettiLife s
    Ref<Object> HappyEyes;
    Ref<AudioSource> Chime;
    Ref<AudioSource> Fanfare;
    Vec3 ConfettiPosition{0, 0, 0};
    float SparklesLife = 0.9f;
    float ConfettiLife = 2.0f;

    void start() override;
    void update() override;

private:
    static bool usable(Object& tool);
    static bool shown(const Ref<Object>& o) { return o && o->activeInHierarchy(); }
    void rewardUnlock(Object& tool);
    void rewardFinale(bool fanfare);
    void popOn(Object& holder);
    static std::string spriteOf(const Ref<Object>& holder);
    void play(Ref<AudioSource>& source);
    void burst(Ref<Object>& effect, Vec3 at, float life);
    void blink();
    Sequence Bounce(Ref<Object> tool);
    Sequence Pop(Ref<Object> holder);

    std::vector<bool> usable_, endsShown_, finalesShown_, quietShown_;
    std::vector<std::string> worn_;
    std::vector<Object*> bouncing_;
    struct Popping {
        Object* holder;
        double since;  // a new item restarts the pop where it is
    };
    std::vector<Popping> popping_;
    bool blinking_ = false;
};

}  // namespace sp
