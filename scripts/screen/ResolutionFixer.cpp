#include "ResolutionFixer.h"

#include <cstdint>

#include "core/FieldCodecs.h"
#include "core/Input.h"

namespace sp {
namespace {

// A 32-bit product that wraps instead of overflowing, as the game has always computed it.
float product32(int a, int b) { return static_cast<float>(static_cast<int32_t>(static_cast<int64_t>(a) * b)); }

}  // namespace

void ResolutionFixer::describe(Fields<ResolutionFixer>& f) {
    f.field("WorkingXorRatio", &ResolutionFixer::WorkingXorRatio);
    f.field("WorkingYorRatio", &ResolutionFixer::WorkingYorRatio);
    f.field("ChangeX", &ResolutionFixer::ChangeX);
    f.field("ChangeY", &ResolutionFixer::ChangeY);
    f.field("ChangeXRotated", &ResolutionFixer::ChangeXRotated);
    f.field("ChangeYRotated", &ResolutionFixer::ChangeYRotated);
    f.field("MainCamera", &ResolutionFixer::MainCamera);
}

// Scales are multiplied by one ratio term, then divided by the other; distances are multiplied
// by the quotient. Both orders are kept as they are: they round differently in 32-bit floats.
void ResolutionFixer::start() {
    ratiox = product32(input().screenWidth(), WorkingYorRatio);
    ratioy = product32(input().screenHeight(), WorkingXorRatio);
    Object& self = object();
    if (ChangeX) {
        Vec3 s = self.localScale();
        s.x = (s.x * ratiox) / ratioy;
        self.setLocalScale(s);
        moveAlongX();
    }
    if (ChangeY) {
        Vec3 s = self.localScale();
        s.y = (s.y * ratioy) / ratiox;
        self.setLocalScale(s);
        moveAlongY();
    }
    if (ChangeXRotated) {
        Vec3 s = self.localScale();
        s.y = (s.y * ratiox) / ratioy;
        self.setLocalScale(s);
        moveAlongX();
    }
    if (ChangeYRotated) {
        Vec3 s = self.localScale();
        s.x = (s.x * ratioy) / ratiox;
        self.setLocalScale(s);
        moveAlongY();
    }
}

void ResolutionFixer::moveAlongX() {
    Vec3 p = object().position();
    xdistance = p.x - MainCamera->position().x;
    newxdistance = xdistance * (ratiox / ratioy);
    p.x = p.x + (newxdistance - xdistance);
    object().setPosition(p);
}

void ResolutionFixer::moveAlongY() {
    Vec3 p = object().position();
    xdistance = p.y - MainCamera->position().y;
    newxdistance = xdistance * (ratioy / ratiox);
    p.y = p.y + (newxdistance - xdistance);
    object().setPosition(p);
}

}  // namespace sp
