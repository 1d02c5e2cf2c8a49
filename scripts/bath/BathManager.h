// Plays the bath from the soap to the curtain: answers the bath tools' messages, tells the
// cleaning mask which tool is active, starts and stops the tool sounds, sprays bubbles, water
// drops and stars while a tool is dragged, counts how long each tool is used, and asks the stage
// controller to switch layers and unlock the next tool.
#pragma once

#include <vector>

#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class BathManager : public Behaviour {
public:
    static constexpr const char* kTypeName = "BathManager";
    static void describe(Fields<BathManager>& f);
    static void bindMessages(MessageTable<BathManager>& t);

    Ref<Object> Soap, Shower, Towel, Dryer;
    std::vector<Ref<Object>> Bubble;     // bubble templates, one picked at random
    Ref<Object> BubbleOnKitty;           // parent of the soap spots
    std::vector<Ref<Object>> WaterDrop;  // water-drop templates
    Ref<Object> BigWaterDrop;            // gains alpha while the shower runs
    Ref<Object> ShowerEffects;           // shown while the shower is held
    Ref<Object> Smoke;                   // shown while the dryer is held
    Ref<Object> Star;                    // star template; its position is where stars gather
    float CountTimer = 0;                // scene: shower seconds; then 1/60 s steps left in the stage
    Ref<Object> Curtain;
    Ref<Object> LocketStar;
    Ref<Object> CurtainTassel;
    bool BubbleInitiateFlag = true;      // no bubble pending
    bool WaterDropInitiateFlag = true;   // no drop pending
    bool StarInitiateFlag = true;        // no star pending
    bool OnShowerFirstTime = true;
    bool OnTowelFirstTime = true;
    bool OnDryerFirstTime = true;

    void start() override;

    void SoapMouseDown();
    void SoapMouseUp();
    void SoapMouseDrag();
    void SoapCollisionEnter(Object* Coll);
    void ShowerMouseDown();
    void ShowerMouseUp();
    void ShowerMouseDrag();
    void TowelMouseDown();
    void TowelMouseUp();
    void TowelMouseDrag();
    void DryerMouseDown();
    void DryerMouseUp();
    void DryerMouseDrag();
    void CurtainTasselMouseDown();
    void BackButtonMouseDown();

private:
    void FirstTimeOnShower();
    void FirstTimeOnTowel();
    void FirstTimeOnDryer();
    Sequence InitiateBubbles();
    Sequence InitiateWaterDrops();
    Sequence InitiateStar();
    Sequence LoadNextLevel();
    Object& pick(const std::vector<Ref<Object>>& templates);
    float heldSteps() const;  // this frame's game time in steps of the stage counters
};

}  // namespace sp
