/*
 * Fills the class registry with the game's behaviour types, one add per type, and therefore
 * includes the header that defines each of them.
 */
#include "GameBehaviours.h"

#include "bath/BathManager.h"
#include "bath/GameManager.h"
#include "bath/MaskCamera.h"
#include "bath/MaskToolWhileHeld.h"
#include "common/BubbleWaterTalkMoving.h"
#include "common/DestroyOrDeactivateAtFixedTime.h"
#include "common/HintStep.h"
#include "common/IdleHint.h"
#include "common/KittenTapReaction.h"
#include "common/LockedToolNudge.h"
#include "common/PressEffect.h"
#include "common/StepRewards.h"
#include "common/ToolButton.h"
#include "core/ClassInfo.h"
#include "menu/BubbleAnimationHomeScreen.h"
#include "menu/BubbleTap.h"
#include "menu/ButtonManager.h"
#include "menu/MoreGamesScript.h"
#include "menu/RatePanel.h"
#include "menu/TouchOnStar.h"
#include "menu/Openurl.h"
#include "menu/adsmanger.h"
#include "screen/HandLegAnim.h"
#include "screen/LiveVideo.h"
#include "screen/ResolutionFixer.h"
#include "screen/WideScreenSpread.h"
#include "sound/SoundManager.h"
#include "spa/KittyHandNFootManager.h"
#include "spa/SnapshotPreview.h"
#include "spa/StyleManager.h"
#include "menu/CornerButton.h"
#include "menu/ParentsCorner.h"
#include "spa/TalkVoice.h"
#include "spa/VoicePacing.h"
#include "spa/TalkWords.h"

namespace sp {

// A new behaviour needs two edits here, its include and its add line; without the add, scene files
// cannot name it. The registry is passed in and nothing is kept between calls.
void addGameBehaviours(ClassRegistry& registry) {
    registry.add<ToolButton>();
    registry.add<DestroyOrDeactivateAtFixedTime>();
    // Not only for scenes: BathManager also adds this one in code to the bubbles and water drops
    // it sprays.
    registry.add<BubbleWaterTalkMoving>();
    // MaskCamera, GameManager and BathManager depend on one another at run time. BathManager
    // reaches the other two through their static instance, which each sets in its own start(), so
    // a scene that uses BathManager needs all three.
    registry.add<MaskCamera>();
    registry.add<MaskToolWhileHeld>();
    registry.add<GameManager>();
    registry.add<BathManager>();
    registry.add<ResolutionFixer>();
    registry.add<KittyHandNFootManager>();
    registry.add<SoundManager>();
    registry.add<ButtonManager>();
    registry.add<adsmanger>();
    registry.add<BubbleAnimationHomeScreen>();
    registry.add<BubbleTap>();
    registry.add<Openurl>();
    registry.add<MoreGamesScript>();
    registry.add<StyleManager>();
    registry.add<RatePanel>();
    registry.add<TouchOnStar>();
    registry.add<LiveVideo>();
    registry.add<HandLegAnim>();
    registry.add<IdleHint>();
    registry.add<HintStep>();
    registry.add<StepRewards>();
    registry.add<KittenTapReaction>();
    registry.add<LockedToolNudge>();
    registry.add<TalkVoice>();
    registry.add<VoicePacing>();
    registry.add<WideScreenSpread>();
    registry.add<PressEffect>();
    registry.add<SnapshotPreview>();
    registry.add<CornerButton>();
    registry.add<ParentsCorner>();
    registry.add<TalkWords>();
}

}  // namespace sp
