// The built-in player's end of the spa visit, from the powder stage to the rating panel.
#include <cmath>
#include <iterator>

#include "Autoplay.h"
#include "core/Engine.h"
#include "core/SceneDump.h"
#include "physics/Physics2D.h"

namespace sp {
namespace {

constexpr int kMinScrub = 150;       // frames of brushing at least, for a well-powdered face
constexpr int kLookAtMirror = 45;    // frames between the powder stage's announcement and the brush
constexpr int kPerfumeHold = 170;    // frames: clouds at 0.5, 1.5 and 2.5 s, let go at 2.83 s
constexpr float kTasselGrip = 0.8f;  // world units below the cord's top: the fluffy tassel
constexpr int kLookAtOutfit = 40;    // frames between the last accessory and the camera
constexpr int kBeforeRating = 150;   // frames of end animation before the stars
constexpr int kBeforeRate = 45;      // frames to look at the four stars
constexpr int kButtonPause = 12;     // frames between two buttons, the finger lifted

// Each button several times; the kitten ends in the third hat, the second goggles and pendant.
constexpr const char* kDressPlan[] = {"HatButton",     "GogglesButton", "PendantButton", "HatButton",
                                      "PendantButton", "GogglesButton", "HatButton",     "PendantButton",
                                      "GogglesButton", "GogglesButton", "PendantButton", "PendantButton"};
constexpr const char* kPhotoPlan[] = {"SnapButton", "ShareButton"};

Object* shown(Engine& e, const std::string& path) {
    Object* o = findByNameOrPath(e.world(), path);
    return o && o->activeInHierarchy() ? o : nullptr;
}

Vec2 xy(const Object& o) { return {o.position().x, o.position().y}; }

}  // namespace

TouchState Autoplay::tapAt(Engine& e, Vec2 world) {
    if (touch_.held) return release();
    Vec2 p = toScreen(e, world);
    touch_ = {true, p.x, p.y};
    holding_ = "tap";
    return touch_;
}

TouchState Autoplay::finale(Engine& e) {
    ++finaleFrames_;
    auto advance = [this](Finale next) {
        finale_ = next;
        finaleFrames_ = 0;
    };
    switch (finale_) {
        case Finale::Brush:
            return brush(e);
        case Finale::Perfume:
            return perfume(e);
        case Finale::Tassel: {
            Object* tassel = shown(e, "CurtainTassel");
            if (!tassel || !usable(*tassel)) return touch_;
            advance(Finale::Dress);
            noteMilestone("Curtain", 60);
            return tapAt(e, xy(*tassel) - Vec2{0, kTasselGrip});
        }
        case Finale::Dress:
            return dressUp(e);
        case Finale::Photos: {
            if (finaleFrames_ < kLookAtOutfit) return touch_;
            Object* button = shown(e, kPhotoPlan[presses_]);
            if (!button) return touch_;
            if (++presses_ == std::size(kPhotoPlan)) advance(Finale::Done);
            finaleFrames_ = 0;
            return tap(e, *button);
        }
        case Finale::Done: {
            Object* done = shown(e, "GameOverPanel/DoneButton");
            if (!done || finaleFrames_ < kLookAtOutfit) return touch_;
            advance(Finale::Rate);
            noteMilestone("End", 90);
            return tap(e, *done);
        }
        case Finale::Rate: {
            if (finaleFrames_ == kBeforeRating) {
                noteMilestone("Rating", 20);
                if (Object* star = shown(e, "LastPanel/RatePanel/Star4")) return tap(e, *star);
            }
            if (finaleFrames_ == kBeforeRating + kBeforeRate) {
                advance(Finale::Over);
                visitOver_ = true;
                e.log().info("autoplay: four stars and the rate button; back to the home screen");
                if (Object* rate = shown(e, "LastPanel/RatePanel/Action")) return tap(e, *rate);
            }
            return touch_;
        }
        case Finale::Over:
            break;
    }
    return touch_.held ? release() : touch_;
}

// Scrubs the brush back and forth across both cheeks until the perfume opens.
TouchState Autoplay::brush(Engine& e) {
    Object* brushTool = shown(e, "FacePowderBrush");
    Object* perfumeTool = shown(e, "Perfume");
    Object* left = shown(e, "FaceGlowLeft");
    Object* right = shown(e, "FaceGlowRight");
    if (!brushTool || !perfumeTool || !left || !right) return touch_;
    if (usable(*perfumeTool) && step_ >= kMinScrub) {
        finale_ = Finale::Perfume;
        finaleFrames_ = 0;
        return release();
    }
    if (!usable(*brushTool) || (holding_.empty() && finaleFrames_ < kLookAtMirror)) return touch_;
    Vec2 a = xy(*left), b = xy(*right);
    float t = 0.5f + 0.5f * std::sin(static_cast<float>(step_) * 0.06f);
    Vec2 target{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t + 0.12f * std::sin(static_cast<float>(step_) * 0.3f)};
    return drag(e, *brushTool, target);
}

// Holds the perfume still for three clouds, then lets go: the tassel comes down.
TouchState Autoplay::perfume(Engine& e) {
    Object* bottle = shown(e, "Perfume");
    if (!bottle || !usable(*bottle)) return touch_;
    if (holding_ != "Perfume") {
        holding_ = "Perfume";
        noteMilestone("Perfume", kPerfumeHold - 15);
        Vec2 p = toScreen(e, xy(*bottle));
        touch_ = {true, p.x, p.y};
        return touch_;
    }
    if (finaleFrames_ < kPerfumeHold) return touch_;
    finale_ = Finale::Tassel;
    finaleFrames_ = 0;
    return release();
}

// Once the style panel is up, each accessory button in turn, a moment apart.
TouchState Autoplay::dressUp(Engine& e) {
    if (presses_ == std::size(kDressPlan)) {
        noteMilestone("Dressed", 20);
        finale_ = Finale::Photos;
        finaleFrames_ = 0;
        presses_ = 0;
        return touch_;
    }
    Object* button = shown(e, std::string("StylePanel/") + kDressPlan[presses_]);
    if (!button || finaleFrames_ < kButtonPause) return touch_;
    ++presses_;
    finaleFrames_ = 0;
    return tap(e, *button);
}

}  // namespace sp
