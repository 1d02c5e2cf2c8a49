// Fits its object, once at start, to a screen whose shape differs from the one the scene was laid
// out for: along each chosen axis it multiplies the object's scale, and its distance from the
// main camera, by how much wider (x) or taller (y) the screen is, relative to the working shape.
// The "Rotated" switches are for objects turned a quarter turn, whose own y axis lies along the
// screen's x (and x along y). Later changes of screen size are not followed.
//
// The working values are a width and height in any one unit (9 and 16 act as 1080 and 1920) and
// must be positive; MainCamera must be set whenever a switch is.
#pragma once

#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class ResolutionFixer : public Behaviour {
public:
    static constexpr const char* kTypeName = "ResolutionFixer";
    static void describe(Fields<ResolutionFixer>& f);

    int WorkingXorRatio = 0;
    int WorkingYorRatio = 0;
    bool ChangeX = false;
    bool ChangeY = false;
    bool ChangeXRotated = false;
    bool ChangeYRotated = false;
    Ref<Object> MainCamera;  // its world position is the centre of the fitting

    void start() override;

private:
    void moveAlongX();
    void moveAlongY();

    float ratiox = 0;  // screen width x working height
    float ratioy = 0;  // screen height x working width
    float xdistance = 0;
    float newxdistance = 0;
};

}  // namespace sp
