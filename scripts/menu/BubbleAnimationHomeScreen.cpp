#include "BubbleAnimationHomeScreen.h"

#include "ads/Ads.h"
#include "common/BubbleWaterTalkMoving.h"
#include "core/Engine.h"

namespace sp {
namespace {

constexpr float kFirstBubble = 0.05f;  // seconds after start
constexpr float kBubblePeriod = 0.2f;
constexpr float kHalfWidth = 1.5f;     // the area bubbles appear in, centred on the origin
constexpr float kHalfHeight = 2.5f;
constexpr float kDepth = 4.5f;

}  // namespace

void BubbleAnimationHomeScreen::describe(Fields<BubbleAnimationHomeScreen>& f) {
    f.field("Bubbles", &BubbleAnimationHomeScreen::Bubbles);
}

void BubbleAnimationHomeScreen::bindMessages(MessageTable<BubbleAnimationHomeScreen>& t) {
    t.on("CreateRandomBubbles", &BubbleAnimationHomeScreen::CreateRandomBubbles);
}

void BubbleAnimationHomeScreen::start() {
    if (Ads* ads = engine().service<Ads>()) ads->initialize();
    // Bubbles drift through one another and nothing listens to their contacts among themselves:
    // on their own layer those cost nothing. Layer 0 is everybody's and stays as it is.
    for (const Ref<Object>& bubble : Bubbles) {
        if (bubble && bubble->layer() != 0) engine().physics().ignoreLayerCollision(bubble->layer(), bubble->layer());
    }
    invokeRepeating("CreateRandomBubbles", kFirstBubble, kBubblePeriod);
}

// The random numbers are drawn in this order: template, x, y.
void BubbleAnimationHomeScreen::CreateRandomBubbles() {
    size_t which = static_cast<size_t>(random().range(0, static_cast<int>(Bubbles.size())));
    float x = random().range(-kHalfWidth, kHalfWidth);
    float y = random().range(-kHalfHeight, kHalfHeight);
    Object* bubble = instantiate(*Bubbles.at(which), {x, y, kDepth});
    bubble->setTag("Bubble");
    bubble->add<BubbleWaterTalkMoving>();
}

}  // namespace sp
