// The kinds of tools and buttons. A value's name is the first half of every message its tool
// sends: a Soap tool sends "SoapMouseDown", "SoapMouseDrag", "SoapMouseUp", "SoapCollisionEnter"
// and "SoapCollisionStay". The numbers are part of the scene format's history; keep them.
#pragma once

#include <string>
#include <vector>

#include "core/Fields.h"

namespace sp {

enum class ButtonType : int {
    None = 0,
    Soap = 1,
    Shower = 2,
    Towel = 3,
    Dryer = 4,
    LeftHand = 5,
    RightHand = 6,
    LeftLeg = 7,
    RightLeg = 8,
    NailCutter = 9,
    NailPolishIcon = 10,
    NailPolish = 11,
    FacePowderBrush = 12,
    Perfume = 13,
    CurtainTassel = 14,
    PlayButton = 15,
    FbLikeButton = 16,
    HatButton = 17,
    GogglesButton = 18,
    PendantButton = 19,
    BackButton = 20,
    RestartButton = 21,
    RateButton = 22,
    CloseButton = 23,
    MuteButton = 24,
    DoneButton = 25,
    ShareButton = 26,
    SnapButton = 27,
};

template <>
struct EnumNames<ButtonType> {
    static std::vector<const char*> names();
};

// The events a tool reports, and the suffix each adds to the message name.
enum class ToolEvent { MouseDown, MouseUp, MouseDrag, CollisionEnter, CollisionStay };
constexpr int kToolEventCount = 5;

const char* buttonTypeName(ButtonType type);
// "Soap" + "MouseDown" = "SoapMouseDown".
std::string toolMessageName(ButtonType type, ToolEvent event);

}  // namespace sp
