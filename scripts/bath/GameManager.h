// The bath's stage controller: runs the opening (the tools' entry animation, then only the soap
// can be used) and offers one operation per stage change, which the tool handlers call when their
// conditions are met: unlocking the next tool, and switching the kitten's picture layers and the
// cleaning mask when a tool is first used.
#pragma once

#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class GameManager : public Behaviour {
public:
    static constexpr const char* kTypeName = "GameManager";
    static void describe(Fields<GameManager>& f);
    static void bindMessages(MessageTable<GameManager>& t);

    static Ref<GameManager> instance;

    Ref<Object> BathCleaningToolsParent;  // its animator plays the tools' entry
    float BathCleaningAnimTimer = 0;      // seconds of opening
    Ref<Object> Soap, Shower, Towel, Dryer;
    Ref<Object> KittyClean, KittyBubble, KittyWater;
    Ref<Object> MaskKittyWater, MaskKittyClean, MaskKittyMud, MaskKittyBubble;
    Ref<Object> CurtainTassel, CurtainTop;

    void start() override;
    void MakeShowerOn();
    void ShowerFirstTime();
    void MakeTowelOn();
    void TowelFirstTime();
    void MakeDryerOn();
    void MakeNextSceneOn();
    void Showinters();

private:
    Sequence InitialBathAnimAndSoapAvailable();
};

}  // namespace sp
