#include "GameBehaviours.h"

#include "bath/MaskCamera.h"
#include "bath/MaskToolWhileHeld.h"
#include "common/BubbleWaterTalkMoving.h"
#include "common/DestroyOrDeactivateAtFixedTime.h"
#include "common/ToolButton.h"
#include "core/ClassInfo.h"
#include "screen/ResolutionFixer.h"
#include "spa/KittyHandNFootManager.h"

namespace sp {

void addGameBehaviours(ClassRegistry& registry) {
    registry.add<ToolButton>();
    registry.add<DestroyOrDeactivateAtFixedTime>();
    registry.add<BubbleWaterTalkMoving>();
    registry.add<MaskCamera>();
    registry.add<MaskToolWhileHeld>();
    registry.add<ResolutionFixer>();
    registry.add<KittyHandNFootManager>();
}

}  // namespace sp
