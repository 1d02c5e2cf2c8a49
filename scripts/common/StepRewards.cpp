/*
 * Finds rewards by comparing: start records the state of each listed object, and update compares
 * it with the present state, rewards a change and stores the new state. The recorded vectors run
 * parallel to the public lists, index by index. Bounce and Pop are sequences that scale an object
 * over several frames, and bouncing_ and popping_ hold the objects under way so that no object
 * gets two of the same kind at once.
 */
#include "StepRewards.h"

#include <algorithm>
#include <cmath>

#include "HappyBlink.h"
#include "core/Engine.h"
#include "core/FieldCodecs.h"
#include "physics/Physics2D.h"
#include "sound/SoundManager.h"

namespace sp {
namespace {

constexpr float kBounceSeconds = 0.45f;
constexpr float kBounceGrowth = 0.22f;  // the tool grows by up to this part of its size
constexpr float kFullColour = 0.99f;
// An accessory's pop: it appears at kPopFrom of its size, swells past it and settles.
constexpr float kPopSeconds = 0.4f, kPopFrom = 0.55f, kPopOvershoot = 0.3f;

}  // namespace

void StepRewards::describe(Fields<StepRewards>& f) {
    f.field("Tools", &StepRewards::Tools);
    f.field("StageEnds", &StepRewards::StageEnds);
    f.field("Finales", &StepRewards::Finales);
    f.field("QuietFinales", &StepRewards::QuietFinales);
    f.field("Accessories", &StepRewards::Accessories);
    f.field("Sparkles", &StepRewards::Sparkles);
    f.field("Confetti", &StepRewards::Confetti);
    f.field("HappyEyes", &StepRewards::HappyEyes);
    f.field("Chime", &StepRewards::Chime);
    f.field("Fanfare", &StepRewards::Fanfare);
    f.field("ConfettiPosition", &StepRewards::ConfettiPosition);
    f.field("SparklesLife", &StepRewards::SparklesLife);
    f.field("ConfettiLife", &StepRewards::ConfettiLife);
}

void StepRewards::bindMessages(MessageTable<StepRewards>&) {}

// What the scene shows at the start is no reward: only later changes are.
void StepRewards::start() {
    // An empty entry still gets its place, since update reads these vectors by the index of the
    // public list. The lists must not grow after start.
    for (auto& t : Tools) usable_.push_back(t && usable(*t));
    for (auto& o : StageEnds) endsShown_.push_back(shown(o));
    for (auto& o : Finales) finalesShown_.push_back(shown(o));
    for (auto& o : QuietFinales) quietShown_.push_back(shown(o));
    for (auto& o : Accessories) worn_.push_back(spriteOf(o));
}

void StepRewards::update() {
    for (size_t i = 0; i < Tools.size(); ++i) {
        bool now = Tools[i] && usable(*Tools[i]);
        // Only the step from not usable to usable pays: a tool that stays usable is quiet, and one
        // that is locked and unlocked again is rewarded again.
        if (now && !usable_[i]) rewardUnlock(*Tools[i]);
        usable_[i] = now;
    }
    for (size_t i = 0; i < StageEnds.size(); ++i) {
        bool now = shown(StageEnds[i]);
        if (now && !endsShown_[i]) blink();
        endsShown_[i] = now;
    }
    for (size_t i = 0; i < Finales.size(); ++i) {
        bool now = shown(Finales[i]);
        if (now && !finalesShown_[i]) rewardFinale(true);
        finalesShown_[i] = now;
    }
    for (size_t i = 0; i < QuietFinales.size(); ++i) {
        bool now = shown(QuietFinales[i]);
        if (now && !quietShown_[i]) rewardFinale(false);
        quietShown_[i] = now;
    }
    for (size_t i = 0; i < Accessories.size(); ++i) {
        std::string now = spriteOf(Accessories[i]);
        // Taking an item off (an empty sprite name) gives no pop. The name is stored below even
        // while the holder is hidden, so a change made then is not rewarded when it is shown
        // later.
        if (now != worn_[i] && !now.empty() && shown(Accessories[i])) popOn(*Accessories[i]);
        worn_[i] = now;
    }
}

std::string StepRewards::spriteOf(const Ref<Object>& holder) {
    const SpriteRenderer* picture = holder ? holder->get<SpriteRenderer>() : nullptr;
    return picture ? picture->sprite.name : std::string();
}

bool StepRewards::usable(Object& tool) {
    auto* collider = tool.get<BoxCollider2D>();
    auto* sprite = tool.get<SpriteRenderer>();
    // A faded tool, say at alpha 0.45, is not usable even with its collider on.
    return tool.activeInHierarchy() && collider && collider->enabled() && sprite && sprite->color.a >= kFullColour;
}

void StepRewards::rewardUnlock(Object& tool) {
    play(Chime);
    burst(Sparkles, tool.position(), SparklesLife);
    // A second bounce on the same tool would take its swollen scale as the rest scale and leave it
    // too big.
    if (std::find(bouncing_.begin(), bouncing_.end(), &tool) == bouncing_.end()) startSequence(Bounce(&tool));
    blink();
}

void StepRewards::rewardFinale(bool fanfare) {
    if (fanfare) play(Fanfare);
    burst(Confetti, ConfettiPosition, ConfettiLife);
    blink();
}

void StepRewards::popOn(Object& holder) {
    burst(Sparkles, holder.position(), SparklesLife);
    for (Popping& p : popping_) {
        if (p.holder == &holder) {
            // Pop reads this time at each step, so moving it sends the running pop back to its
            // start while the rest scale it took first stays in use.
            p.since = time().time;
            return;
        }
    }
    popping_.push_back({&holder, time().time});
    startSequence(Pop(&holder));
}

void StepRewards::play(Ref<AudioSource>& source) {
    if (source && SoundManager::instance) SoundManager::instance->PlayIfOn(*source);
}

void StepRewards::burst(Ref<Object>& effect, Vec3 at, float life) {
    if (!effect) return;
    Object* clone = instantiate(*effect, at);
    // The clone is switched on here, so the template itself can stay hidden in the scene.
    clone->setActive(true);
    destroy(*clone, life);
}

void StepRewards::blink() {
    // While blinking_ is set, a further reward starts no second blink.
    if (HappyEyes && !blinking_) startSequence(happyBlink(HappyEyes, blinking_));
}

// Grows and settles back in one smooth swell; the scale it started from is put back exactly.
Sequence StepRewards::Bounce(Ref<Object> tool) {
    // The plain pointer serves as the key in bouncing_, so the entry can still be found and
    // removed when the tool is destroyed midway.
    Object* raw = tool.get();
    bouncing_.push_back(raw);
    const Vec3 rest = raw->localScale();
    const double begun = time().time;
    for (float t = 0; t < kBounceSeconds && tool; t = float(time().time - begun)) {
        // Halfway through, the sine is 1 and the damping 0.75, so the tool stands at 1 + 0.22 *
        // 0.75 = 1.165 of its size.
        float swell = 1 + kBounceGrowth * std::sin(3.14159265f * t / kBounceSeconds) * (1 - 0.5f * t / kBounceSeconds);
        tool->setLocalScale({rest.x * swell, rest.y * swell, rest.z});
        co_await nextFrame();
    }
    if (tool) tool->setLocalScale(rest);
    bouncing_.erase(std::find(bouncing_.begin(), bouncing_.end(), raw));
}

// Small, a swell past its size, settled: the scale it started from is put back exactly.
Sequence StepRewards::Pop(Ref<Object> holder) {
    Object* raw = holder.get();
    const Vec3 rest = raw->localScale();
    // Looked up afresh each time: another holder's pop may add or remove entries meanwhile, which
    // would spoil a kept iterator.
    auto entry = [this, raw] {
        return std::find_if(popping_.begin(), popping_.end(), [raw](const Popping& p) { return p.holder == raw; });
    };
    for (float t = 0; t < kPopSeconds && holder; t = float(time().time - entry()->since)) {
        float u = t / kPopSeconds;
        // The growth reaches full size at u = 0.625 and holds there. At u = 0.5 it is about 0.98,
        // and the overshoot adds 0.15, so the item shows at about 1.13.
        float grow = kPopFrom + (1 - kPopFrom) * std::sin(1.5707963f * std::min(1.0f, u * 1.6f));
        float swell = grow + kPopOvershoot * std::sin(3.14159265f * u) * (1 - u);
        holder->setLocalScale({rest.x * swell, rest.y * swell, rest.z});
        co_await nextFrame();
    }
    if (holder) holder->setLocalScale(rest);
    popping_.erase(entry());
}

}  // namespace sp
