/*
 * Turns tool kinds into text and joins that text with an event's suffix to make message names.
 */
#include "ButtonType.h"

namespace sp {

// The order must follow the enum's numbers, which index this list: NailCutter is 9 and stands
// tenth.
std::vector<const char*> EnumNames<ButtonType>::names() {
    return {"None",          "Soap",          "Shower",       "Towel",          "Dryer",          "LeftHand",
            "RightHand",     "LeftLeg",       "RightLeg",     "NailCutter",     "NailPolishIcon", "NailPolish",
            "FacePowderBrush", "Perfume",     "CurtainTassel", "PlayButton",    "FbLikeButton",   "HatButton",
            "GogglesButton", "PendantButton", "BackButton",   "RestartButton",  "RateButton",     "CloseButton",
            "MuteButton",    "DoneButton",    "ShareButton",  "SnapButton"};
}

const char* buttonTypeName(ButtonType type) {
    static const std::vector<const char*> names = EnumNames<ButtonType>::names();
    // A negative value becomes a huge size_t, so the one test below catches both ends.
    auto i = static_cast<size_t>(type);
    return i < names.size() ? names[i] : "None";
}

std::string toolMessageName(ButtonType type, ToolEvent event) {
    // In the order of ToolEvent, whose value is the index.
    static const char* const suffixes[kToolEventCount] = {"MouseDown", "MouseUp", "MouseDrag", "CollisionEnter",
                                                          "CollisionStay"};
    return std::string(buttonTypeName(type)) + suffixes[static_cast<int>(event)];
}

}  // namespace sp
