#include "FramePacer.h"

#include <algorithm>

namespace sp {

namespace {

using Clock = FramePacer::Clock;
constexpr auto kPastRefresh = std::chrono::milliseconds(1);

Clock::duration periodOf(double hz) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
}

}  // namespace

FramePacer::FramePacer(double refreshHz)
    : refreshHz_(refreshHz >= 20 && refreshHz <= 500 ? refreshHz : kPacedHz) {
    intervals_.reserve(kProbeFrames);
}

Clock::duration FramePacer::afterPresent(Clock::time_point presented, int frames) {
    ++frames_;
    refreshAt_ = presented;
    if (mode_ == Mode::Probing) {
        if (frames_ > kSkipFrames + 1) intervals_.push_back(presented - last_);
        last_ = presented;
        if (static_cast<int>(intervals_.size()) == kProbeFrames) decide();
        next_ = presented;
        return Clock::duration::zero();
    }
    const Clock::duration period = periodOf(kPacedHz);
    if (mode_ == Mode::HeldByDisplay) {
        // The present returned at a refresh and the next one returns at the first refresh after
        // its frame is drawn: a picture of several frames sleeps until just past the refresh
        // before the one it is due at.
        if (frames <= 1) return Clock::duration::zero();
        auto wait = period * frames - periodOf(refreshHz_) + kPastRefresh;
        return std::max(Clock::duration::zero(), std::chrono::duration_cast<Clock::duration>(wait));
    }
    next_ += period * std::max(1, frames);
    if (presented - next_ > period) next_ = presented;  // a stall: restart the schedule
    return std::max(Clock::duration::zero(), next_ - presented);
}

Clock::duration FramePacer::afterUnshownFrame(Clock::time_point now, int frames) {
    if (mode_ == Mode::Sleeping) return afterPresent(now, frames);
    Clock::time_point due = refreshAt_ + (frames <= 1 ? periodOf(refreshHz_) : periodOf(kPacedHz) * frames);
    if (due < now) due = now;  // late already: the next frame starts at once
    refreshAt_ = due;
    if (mode_ == Mode::Probing) last_ = due;
    return due - now;
}

void FramePacer::decide() {
    auto middle = intervals_.begin() + static_cast<long>(intervals_.size() / 2);
    std::nth_element(intervals_.begin(), middle, intervals_.end());
    bool held = *middle * 4 >= periodOf(refreshHz_) * 3;
    mode_ = held ? Mode::HeldByDisplay : Mode::Sleeping;
    intervals_.clear();
}

const char* describe(FramePacer::Mode mode) {
    switch (mode) {
        case FramePacer::Mode::Probing: return "measuring";
        case FramePacer::Mode::HeldByDisplay: return "held by the display's vsync";
        case FramePacer::Mode::Sleeping: return "vsync not honoured, sleeping to 60 Hz";
    }
    return "?";
}

}  // namespace sp
