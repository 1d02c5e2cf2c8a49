#include "AutoplayHintPauses.h"

#include <utility>

#include "AutoplayPictures.h"
#include "common/IdleHint.h"
#include "core/Engine.h"
#include "core/SceneDump.h"

namespace sp {
namespace {

constexpr int kPauseFrames = 300;       // 5 s at least: the hint comes after 4 s untouched
constexpr int kPauseMost = 900;         // a hint that does not come is not waited for longer
constexpr float kPictureAt = 0.75f;     // seconds into a showing: the gesture is well under way
constexpr float kPictureWithin = 0.1f;  // a frame's step into that moment, at most

IdleHint* idleHint(Engine& e) {
    Object* holder = findByNameOrPath(e.world(), "IdleHint");
    return holder ? holder->get<IdleHint>() : nullptr;
}

}  // namespace

bool AutoplayHintPauses::start(Engine& e, const std::string& scene, const TouchState& press) {
    IdleHint* hint = idleHint(e);
    const HintStep* step = hint ? hint->upcoming() : nullptr;
    if (!step || !pausedFor_.insert(scene + "/" + step->object().name()).second) return false;
    resume_ = press;
    frames_ = 0;
    pictured_ = false;
    step_ = step->object().name();
    return true;
}

// The picture is due as a showing of the hint passes kPictureAt (the hint may have been showing
// for a while before the pause, when the player was looking at the scene); the pause ends once
// it is taken and kPauseFrames have passed.
bool AutoplayHintPauses::pausing(Engine& e, const std::string& scene, AutoplayPictures& pictures) {
    if (frames_ < 0) return false;
    ++frames_;
    IdleHint* hint = idleHint(e);
    const HintStep* shown = hint ? hint->shown() : nullptr;
    if (!pictured_ && shown && shown->object().name() == step_ && hint->showingFor() >= kPictureAt &&
        hint->showingFor() < kPictureAt + kPictureWithin) {
        pictures.note(scene + "-hint-" + step_, 0);
        pictured_ = true;
    }
    bool waiting = frames_ < kPauseFrames || (!pictured_ && frames_ < kPauseMost);
    if (!waiting) frames_ = -1;
    return waiting;
}

TouchState AutoplayHintPauses::resume() { return resume_.held ? std::exchange(resume_, TouchState{}) : TouchState{}; }

TouchState AutoplayHintPauses::lifted() const {
    TouchState t = resume_;
    t.held = false;
    return t;
}

}  // namespace sp
