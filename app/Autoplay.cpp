#include "Autoplay.h"

#include <cmath>
#include <utility>

#include "core/Engine.h"
#include "core/SceneDump.h"
#include "physics/Physics2D.h"

namespace sp {
namespace {

constexpr int kRestFrames = 12;      // a child lifts the finger for a moment between tools
constexpr float kFingerSpeed = 0.09f;  // world units a frame: a brisk scrub

Object* find(Engine& e, const char* name) {
    Object* o = findByNameOrPath(e.world(), name);
    return o && o->activeInHierarchy() ? o : nullptr;
}

Vec2 xy(const Object& o) { return {o.position().x, o.position().y}; }

}  // namespace

bool Autoplay::usable(const Object& tool) {
    auto* box = tool.get<BoxCollider2D>();
    return tool.activeInHierarchy() && box && box->enabled();
}

Vec2 Autoplay::toScreen(Engine& e, Vec2 w) const {
    Camera* cam = e.mainCamera();
    return cam ? e.input().worldToScreen(*cam, {w.x, w.y, 0}) : Vec2{touch_.x, touch_.y};
}

void Autoplay::noteMilestone(const std::string& what, int afterFrames) {
    pendingMilestone_ = scene_ + "-" + what;
    milestoneIn_ = afterFrames;
}

std::string Autoplay::milestone() {
    if (milestoneIn_ < 0 || milestoneIn_-- > 0) return "";
    return std::exchange(pendingMilestone_, "");
}

TouchState Autoplay::release() {
    touch_.held = false;
    holding_.clear();
    step_ = 0;
    rest_ = kRestFrames;
    return touch_;
}

TouchState Autoplay::tap(Engine& e, Object& target) {
    Vec2 p = toScreen(e, xy(target));
    if (touch_.held) return release();
    touch_ = {true, p.x, p.y};
    rest_ = kRestFrames;  // lifted again on the next call, then a pause
    holding_ = "tap";
    return touch_;
}

// Presses on the tool, then moves the finger toward `target` at a steady speed.
TouchState Autoplay::drag(Engine& e, Object& tool, Vec2 target) {
    if (holding_ != tool.name()) {
        Vec2 p = toScreen(e, xy(tool));
        holding_ = tool.name();
        noteMilestone(tool.name(), 45);
        step_ = 0;
        touch_ = {true, p.x, p.y};
        return touch_;
    }
    ++step_;
    Camera* cam = e.mainCamera();
    if (!cam) return touch_;
    Vec3 finger = e.input().screenToWorld(*cam, {touch_.x, touch_.y, 0});
    Vec2 d{target.x - finger.x, target.y - finger.y};
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    Vec2 next = len <= kFingerSpeed ? target : Vec2{finger.x + d.x / len * kFingerSpeed, finger.y + d.y / len * kFingerSpeed};
    Vec2 p = toScreen(e, next);
    touch_ = {true, p.x, p.y};
    return touch_;
}

TouchState Autoplay::home(Engine& e) {
    Object* play = find(e, "PlayButton");
    if (!play || pressedPlay_) return touch_;
    pressedPlay_ = true;
    return tap(e, *play);
}

TouchState Autoplay::bath(Engine& e) {
    Object* tassel = find(e, "CurtainTassel");
    if (tassel && usable(*tassel)) {
        if (!holding_.empty()) return release();
        if (pulledTassel_) return touch_;  // once is enough: the curtain is closing
        pulledTassel_ = true;
        noteMilestone("Curtain", 80);
        return tap(e, *tassel);
    }
    Object* tool = nullptr;
    for (const char* name : {"Dryer", "Towel", "Shower", "Soap"}) {
        Object* t = find(e, name);
        if (t && usable(*t)) {
            tool = t;
            break;
        }
    }
    if (!tool) return touch_.held ? release() : touch_;
    if (!holding_.empty() && holding_ != tool->name()) return release();  // a newer tool unlocked
    Object* kitty = find(e, "KittyClean");
    Vec2 centre = kitty ? xy(*kitty) : Vec2{0, 0};
    Vec2 target = centre;
    if (tool->name() == "Soap") {
        Object* spots = find(e, "BubbleOnKitty");
        for (size_t i = 0; spots && i < spots->childCount(); ++i) {
            Object* s = spots->child(i);
            if (!s->destroyPending() && s->activeInHierarchy()) {
                target = xy(*s);
                break;
            }
        }
    } else {
        // Scrub back and forth over the kitten, sweeping down and up.
        float t = static_cast<float>(step_) * 0.05f;
        target = {centre.x + 1.4f * std::sin(t * 2.3f), centre.y + 1.3f * std::sin(t * 0.7f)};
    }
    return drag(e, *tool, target);
}

TouchState Autoplay::next(Engine& e) {
    const std::string& scene = e.scenes().currentName();
    if (scene != scene_) {
        scene_ = scene;
        touch_.held = false;
        holding_.clear();
        rest_ = kRestFrames * 3;  // let the new scene open
        saidUnknown_ = false;
        pulledTassel_ = false;
        pressedPlay_ = false;
        noteMilestone("open", 40);
    }
    if (holding_ == "tap" && touch_.held) return release();
    if (rest_ > 0) {
        --rest_;
        touch_.held = false;
        return touch_;
    }
    int index = e.scenes().buildIndex();
    if (index == 0) return home(e);
    if (scene == "Sudhollow") return bath(e);
    if (!saidUnknown_) {
        e.log().info("autoplay: no plan for scene \"" + scene + "\"; not touching");
        saidUnknown_ = true;
    }
    touch_.held = false;
    return touch_;
}

}  // namespace sp
