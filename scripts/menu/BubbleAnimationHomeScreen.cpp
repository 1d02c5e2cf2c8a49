#include "BubbleAnimationHomeScreen.h"

#include "ads/Ads.h"
#include "common/BubbleWaterTalkMoving.h"
#include "common/OpaquePixels.h"
#include "core/Engine.h"
#include "core/FieldCodecs.h"
#include "physics/Physics2D.h"

#include <algorithm>
#include <cmath>

namespace sp {
namespace {

constexpr float kFirstBubble = 0.05f;  // seconds after start
constexpr float kBubblePeriod = 0.2f;
constexpr float kHalfWidth = 1.5f;     // the area bubbles appear in, centred on the origin
constexpr float kHalfHeight = 2.5f;
constexpr float kDepth = 4.5f;
// Bubbles keep this far from a button's touch area (world units): a touch at its very edge
// still reaches the button.
constexpr float kClearance = 0.1f;

// The radius of a bubble's touch circle: its circle collider's, else half its picture's width.
float touchRadius(const Object& bubble, const SpriteRenderer& sprite) {
    float scale = std::abs(bubble.localScale().x);
    auto* circle = bubble.get<CircleCollider2D>();
    if (circle && circle->radius > 0) return circle->radius * scale;
    return 0.5f * sprite.sprite.localRect().width * scale;
}

// Whether a circle reaches into a rectangle grown by `margin`, or into the circle inside it.
bool reaches(Vec2 c, float radius, const RectF& r, bool round, float margin) {
    if (round) {
        float dx = c.x - (r.x + r.width / 2), dy = c.y - (r.y + r.height / 2);
        float reach = radius + r.width / 2 + margin;
        return dx * dx + dy * dy < reach * reach;
    }
    float nx = std::clamp(c.x, r.x - margin, r.x + r.width + margin);
    float ny = std::clamp(c.y, r.y - margin, r.y + r.height + margin);
    float dx = c.x - nx, dy = c.y - ny;
    return dx * dx + dy * dy < radius * radius;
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
    ads().initialize();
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
    bubbles_.push_back({bubble->handle(), collider, touchRadius(*bubble, *sprite)});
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

// Where the buttons' touch areas and the pictures are, once a frame (the title bobs). A
// picture's mask is read once, and again only when it shows another sprite.
void BubbleAnimationHomeScreen::measureKeepClear() {
    touchAreas_.clear();
    size_t pictures = 0;
    for (const Ref<Object>& clear : KeepClear) {
        if (!clear || !clear->activeInHierarchy()) continue;
        if (auto* collider = clear->get<Collider2D>(); collider && collider->enabled()) {
            RectF r;
            if (collider->worldBounds(r)) touchAreas_.push_back({r, dynamic_cast<CircleCollider2D*>(collider) != nullptr});
            continue;
        }
        if (pictures == pictures_.size()) pictures_.push_back({});
        Picture& p = pictures_[pictures++];
        auto* sr = clear->get<SpriteRenderer>();
        std::string sprite = sr ? sr->sprite.name : p.sprite;
        if (p.object != &*clear || p.sprite != sprite) p = {&*clear, sprite, opaqueMaskOf(engine(), *clear)};
    }
    pictures_.resize(pictures);
    painted_.clear();
    for (const Picture& p : pictures_) painted_.emplace_back(*p.object, p.mask.get());
}

bool BubbleAnimationHomeScreen::inTheWay(Vec2 centre, float radius) const {
    for (const TouchArea& area : touchAreas_) {
        if (reaches(centre, radius, area.bounds, area.round, kClearance)) return true;
    }
    for (const OpaquePicture& p : painted_) {
        if (p.covers(centre)) return true;
    }
    return false;
}

// A bubble is a root object that never turns: its touch circle is around its position.
void BubbleAnimationHomeScreen::keepTouchesClear(const Tracked& bubble) {
    const Object& o = *bubble.handle.get();
    Vec3 p = o.position();
    bool hidden = inTheWay({p.x, p.y}, bubble.radius);
    if (bubble.collider->enabled() == hidden) bubble.collider->setEnabled(!hidden);
}

}  // namespace sp
