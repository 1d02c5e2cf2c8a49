#include "GameBehaviours.h"

#include "common/BubbleWaterTalkMoving.h"
#include "common/DestroyOrDeactivateAtFixedTime.h"
#include "common/ToolButton.h"
#include "core/ClassInfo.h"
#include "spa/KittyHandNFootManager.h"

namespace sp {

void addGameBehaviours(ClassRegistry& registry) {
    registry.add<ToolButton>();
    registry.add<DestroyOrDeactivateAtFixedTime>();
    registry.add<BubbleWaterTalkMoving>();
    registry.add<KittyHandNFootManager>();
}

}  // namespace sp
