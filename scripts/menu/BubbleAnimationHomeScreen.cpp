#include "BubbleAnimationHomeScreen.h"

#include "ads/Ads.h"
#include "common/BubbleWaterTalkMoving.h"
#include "core/Engine.h"
#include "physics/Physics2D.h"

#include <algorithm>

namespace sp {
namespace {

constexpr float kFirstBubble = 0.05f;  // seconds after start
constexpr float kBubblePeriod = 0.2f;
constexpr float kHalfWidth = 1.5f;     // the area bubbles appear in, centred on the origin
constexpr float kHalfHeight = 2.5f;
constexpr float kDepth = 4.5f;
// Bubbles keep this far from what they must not cover (world units): the title bobs after the
// bubbles are checked in a frame.
constexpr float kClearance = 0.1f;

// The world rectangle of an object's sprite (rotation and scale included), else of its collider.
bool worldRect(const Object& o, RectF& out) {
    if (auto* sr = o.get<SpriteRenderer>(); sr && !sr->sprite.empty()) {
        RectF r = sr->sprite.localRect();
        Affine2 m = o.localToWorld();
        float xs[4], ys[4];
        const Vec3 corners[4] = {{r.x, r.y, 0}, {r.x + r.width, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0}};
        for (int i = 0; i < 4; ++i) {
            Vec3 w = m.apply(corners[i]);
            xs[i] = w.x;
            ys[i] = w.y;
        }
        float x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
        float y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
        out = {x0, y0, x1 - x0, y1 - y0};
        return true;
    }
    auto* collider = o.get<Collider2D>();
    return collider && collider->worldBounds(out);
}

bool overlap(const RectF& a, const RectF& b, float margin) {
    return a.x - margin < b.x + b.width && b.x < a.x + a.width + margin && a.y - margin < b.y + b.height &&
           b.y < a.y + a.height + margin;
}

}  // namespace

void BubbleAnimationHomeScreen::describe(Fields<BubbleAnimationHomeScreen>& f) {
    f.field("Bubbles", &BubbleAnimationHomeScreen::Bubbles);
    f.field("KeepClear", &BubbleAnimationHomeScreen::KeepClear);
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
    auto* collider = bubble->get<Collider2D>();
    auto* sprite = bubble->get<SpriteRenderer>();
    if (!collider || !sprite || sprite->sprite.empty()) return;
    bubbles_.push_back({bubble->handle(), collider, sprite->sprite.localRect()});
    measureKeepClear();
    keepTouchesClear(bubbles_.back());
}

// After the physics step has moved the bubbles, before anything is drawn or touched.
void BubbleAnimationHomeScreen::update() {
    bubbles_.erase(std::remove_if(bubbles_.begin(), bubbles_.end(), [](const Tracked& b) { return !b.handle.get(); }),
                   bubbles_.end());
    measureKeepClear();
    for (const Tracked& b : bubbles_) keepTouchesClear(b);
}

// The rectangles of what bubbles keep clear of, once a frame (the title bobs).
void BubbleAnimationHomeScreen::measureKeepClear() {
    clearRects_.clear();
    for (const Ref<Object>& clear : KeepClear) {
        RectF r;
        if (clear && clear->activeInHierarchy() && worldRect(*clear, r)) clearRects_.push_back(r);
    }
}

// A bubble is a root object that never turns: its rectangle is its picture's, scaled and moved.
void BubbleAnimationHomeScreen::keepTouchesClear(const Tracked& bubble) {
    if (clearRects_.empty()) return;
    const Object& o = *bubble.handle.get();
    Vec3 p = o.position(), s = o.localScale();
    RectF mine{p.x + bubble.local.x * s.x, p.y + bubble.local.y * s.y, bubble.local.width * s.x, bubble.local.height * s.y};
    if (mine.width < 0) mine = {mine.x + mine.width, mine.y, -mine.width, mine.height};
    if (mine.height < 0) mine = {mine.x, mine.y + mine.height, mine.width, -mine.height};
    bool inTheWay = std::any_of(clearRects_.begin(), clearRects_.end(),
                                [&](const RectF& theirs) { return overlap(mine, theirs, kClearance); });
    if (bubble.collider->enabled() == inTheWay) bubble.collider->setEnabled(!inTheWay);
}

}  // namespace sp
