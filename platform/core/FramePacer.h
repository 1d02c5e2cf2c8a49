// Keeps a window's frame loop from running faster than the display needs: where the display
// holds each present until its refresh (vsync honoured) the pacer stays out of the way; where it
// does not (Xvfb, some drivers) the loop sleeps so that frames start kPacedHz times a second.
//
// It does NOT draw, present or read the clock itself: the loop passes the time at which each
// frame's present returned, and sleeps for what the pacer answers.
//
//   FramePacer pacer(display.refreshRate());
//   while (running) {
//       ...; display.present();
//       std::this_thread::sleep_for(pacer.afterPresent(FramePacer::Clock::now()));
//   }
//
// Deciding: the first kProbeFrames frames after kSkipFrames run unpaced. If the median interval
// between their presents is at least 3/4 of the display's refresh period, the display holds the
// loop and pacing stays off; otherwise every later frame is held to a schedule of 1/kPacedHz s.
// A frame that ends late starts the next at once; one more than a whole period late restarts the
// schedule from now, so a stall is never followed by a burst of catch-up frames.
#pragma once

#include <chrono>
#include <vector>

namespace sp {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr double kPacedHz = 60;
    static constexpr int kSkipFrames = 5;    // start-up frames (first uploads) are not typical
    static constexpr int kProbeFrames = 30;

    enum class Mode { Probing, HeldByDisplay, Sleeping };

    // refreshHz: the display's refresh rate; 0 or an odd value (outside 20..500) reads as 60.
    explicit FramePacer(double refreshHz);

    // How long to sleep before the next frame, given the time the last present returned.
    // `frames`: the frames of 1/kPacedHz s the presented picture covered (2 while the battery
    // saver is idle, see BatterySaver.h), so the next present comes that much later.
    Clock::duration afterPresent(Clock::time_point presented, int frames = 1);
    // The same after a frame that showed nothing new (it was not presented, so nothing held the
    // loop): it waits for the display's next refresh after the last frame, as a present would
    // have (for a picture of several frames, until they are due). While measuring, the next
    // present's interval counts from that refresh.
    Clock::duration afterUnshownFrame(Clock::time_point now, int frames = 1);

    Mode mode() const { return mode_; }
    double refreshHz() const { return refreshHz_; }

private:
    void decide();

    double refreshHz_;
    Mode mode_ = Mode::Probing;
    int frames_ = 0;
    Clock::time_point last_{};
    Clock::time_point refreshAt_{};  // when the last frame was shown, or its turn to be came
    std::vector<Clock::duration> intervals_;
    Clock::time_point next_{};  // when the next frame may start, while Sleeping
};

const char* describe(FramePacer::Mode mode);

}  // namespace sp
