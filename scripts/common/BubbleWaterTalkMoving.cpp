/*
 * Gives the object a rigid body when it starts, then picks by tag how strongly gravity acts on it
 * and when it is destroyed.
 */
#include "BubbleWaterTalkMoving.h"

#include "core/Engine.h"
#include "physics/Physics2D.h"

namespace sp {

void BubbleWaterTalkMoving::start() {
    auto* body = object().add<Rigidbody2D>();
    const std::string& tag = object().tag();
    if (tag == "Bubble") {
        // The upper bound is left out: of the nine values 1 to 9, only 7 floats.
        if (random().range(1, 10) == 7) {
            body->gravityScale = 0;
        } else {
            float magnitude = random().range(0.005f, 0.025f);
            // A negative scale makes the bubble rise.
            body->gravityScale = random().range(0, 2) == 0 ? -magnitude : magnitude;
        }
        destroy(object(), 7.5f);
    } else if (tag == "WaterDrop") {
        body->gravityScale = random().range(0.00125f, 0.0225f);
        destroy(object(), 15.5f);
    } else if (tag == "Talk") {
        body->gravityScale = random().range(-0.00525f, -0.0225f);
        destroy(object(), 9.5f);
    }
}

}  // namespace sp
