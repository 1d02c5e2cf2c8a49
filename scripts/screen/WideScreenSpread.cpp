/*
 * Derives one factor from the main camera's view and applies it once to two lists of x scales.
 */
#include "WideScreenSpread.h"

#include <algorithm>

#include "core/Components.h"
#include "core/Engine.h"
#include "core/FieldCodecs.h"

namespace sp {

void WideScreenSpread::describe(Fields<WideScreenSpread>& f) {
    f.field("LayoutWidth", &WideScreenSpread::LayoutWidth);
    f.field("Spread", &WideScreenSpread::Spread);
    f.field("Keep", &WideScreenSpread::Keep);
}

float WideScreenSpread::spread() const {
    const Camera* camera = engine().mainCamera();
    if (!camera || LayoutWidth <= 0) return 1;
    float aspect = camera->aspect(input().screenWidth(), input().screenHeight());
    // With a half height of 5 and an aspect of 0.75 the width is 7.5, so a layout of 5.625 gives a
    // factor of about 1.33.
    float width = 2 * camera->halfHeight(aspect) * aspect;
    return std::max(1.0f, width / LayoutWidth);
}

void WideScreenSpread::start() {
    const float s = spread();
    // The exact comparison works because std::max returns exactly 1 for narrower views.
    if (s == 1) return;
    for (Ref<Object>& o : Spread) {
        Vec3 scale = o->localScale();
        o->setLocalScale({scale.x * s, scale.y, scale.z});
    }
    for (Ref<Object>& o : Keep) {
        Vec3 scale = o->localScale();
        o->setLocalScale({scale.x / s, scale.y, scale.z});
    }
}

}  // namespace sp
