#include "FramePacer.h"

#include <algorithm>

namespace sp {

namespace {

using Clock = FramePacer::Clock;

Clock::duration periodOf(double hz) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
}

}  // namespace

FramePacer::FramePacer(double refreshHz)
    : refreshHz_(refreshHz >= 20 && refreshHz <= 500 ? refreshHz : kPacedHz) {
    intervals_.reserve(kProbeFrames);
}

Clock::duration FramePacer::afterPresent(Clock::time_point presented) {
    ++frames_;
    refreshAt_ = presented;
    if (mode_ == Mode::Probing) {
        if (frames_ > kSkipFrames + 1) intervals_.push_back(presented - last_);
        last_ = presented;
        if (static_cast<int>(intervals_.size()) == kProbeFrames) decide();
        next_ = presented;
        return Clock::duration::zero();
    }
    if (mode_ == Mode::HeldByDisplay) return Clock::duration::zero();
    const Clock::duration period = periodOf(kPacedHz);
    next_ += period;
    if (presented - next_ > period) next_ = presented;  // a stall: restart the schedule
    return std::max(Clock::duration::zero(), next_ - presented);
}

Clock::duration FramePacer::afterUnshownFrame(Clock::time_point now) {
    if (mode_ == Mode::Sleeping) return afterPresent(now);
    Clock::time_point due = refreshAt_ + periodOf(refreshHz_);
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
