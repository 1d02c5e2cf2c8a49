// The frame pacer, fed the times at which presents returned: it leaves a loop that the display
// already holds alone, holds a free-running loop to 60 Hz, and never bursts after a stall.
#include <gtest/gtest.h>

#include "core/FramePacer.h"

namespace sp {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::microseconds;

constexpr int kProbe = FramePacer::kSkipFrames + 1 + FramePacer::kProbeFrames;
const Clock::duration kPeriod = microseconds(16667);

// A frame loop on a simulated clock: each frame takes `work` until its present returns, then
// sleeps as long as the pacer asks.
struct Loop {
    explicit Loop(double hz) : pacer(hz) {}
    Clock::duration frame(Clock::duration work) {
        now += work;
        Clock::duration wait = pacer.afterPresent(now);
        now += wait;
        return wait;
    }
    void probe(Clock::duration work) {
        for (int i = 0; i < kProbe; ++i) frame(work);
    }
    FramePacer pacer;
    Clock::time_point now{};
};

TEST(FramePacer, ChoosesByHowLongTheDisplayHoldsEachPresent) {
    struct Case {
        double hz;
        Clock::duration frame;
        FramePacer::Mode mode;
    } cases[] = {
        {60, microseconds(2000), FramePacer::Mode::Sleeping},        // Xvfb: 500 frames a second
        {60, microseconds(16667), FramePacer::Mode::HeldByDisplay},  // vsync at 60 Hz
        {144, microseconds(6944), FramePacer::Mode::HeldByDisplay},  // vsync at 144 Hz
        {0, microseconds(16600), FramePacer::Mode::HeldByDisplay},   // unknown rate reads as 60
        {0, microseconds(5000), FramePacer::Mode::Sleeping},
    };
    for (const Case& c : cases) {
        Loop loop(c.hz);
        for (int i = 0; i < kProbe - 1; ++i) {
            EXPECT_EQ(loop.frame(c.frame), Clock::duration::zero());
            EXPECT_EQ(loop.pacer.mode(), FramePacer::Mode::Probing);
        }
        loop.frame(c.frame);
        EXPECT_EQ(loop.pacer.mode(), c.mode) << c.hz << " Hz, frames of " << c.frame.count();
    }
}

// A frame that repeats the last is not presented, so vsync holds nothing: the pacer waits out
// the refresh instead, and the presents between such frames are still measured right.
TEST(FramePacer, AFrameNotShownWaitsForTheNextRefreshAndIsNotMeasured) {
    Loop loop(60);
    auto unshown = [&](Clock::duration work) {
        loop.now += work;
        Clock::duration wait = loop.pacer.afterUnshownFrame(loop.now);
        loop.now += wait;
        return wait;
    };
    for (int i = 0; i < kProbe; ++i) {  // vsync at 60 Hz, every other frame unchanged
        loop.frame(kPeriod);
        EXPECT_NEAR(std::chrono::duration<double>(unshown(microseconds(1000))).count(), 0.015667, 1e-4);
    }
    EXPECT_EQ(loop.pacer.mode(), FramePacer::Mode::HeldByDisplay);
    Clock::time_point start = loop.now;
    for (int i = 0; i < 60; ++i) unshown(microseconds(500));
    EXPECT_NEAR(std::chrono::duration<double>(loop.now - start).count(), 1.0, 0.01) << "a second of unshown frames";
    EXPECT_EQ(unshown(microseconds(40000)), Clock::duration::zero()) << "late already";
}

TEST(FramePacer, HoldsAFreeRunningLoopToSixtyFramesASecond) {
    Loop loop(0);
    loop.probe(microseconds(2000));
    Clock::time_point start = loop.now;
    for (int i = 0; i < 600; ++i) EXPECT_GT(loop.frame(microseconds(2000)), microseconds(14000));
    auto tenSeconds = std::chrono::duration_cast<microseconds>(loop.now - start);
    EXPECT_NEAR(static_cast<double>(tenSeconds.count()), 1e7, 1000);
}

// The battery saver's pictures cover two frames each: 30 presents a second, whether the loop
// sleeps to its schedule or the display holds each present until its refresh.
TEST(FramePacer, PicturesOfTwoFramesArePresentedThirtyTimesASecond) {
    for (bool vsync : {false, true}) {
        Loop loop(vsync ? 60 : 0);
        // A picture's work takes 2 ms; with vsync its present returns at the next refresh.
        auto picture = [&](int frames) {
            Clock::time_point presented = loop.now + microseconds(2000);
            if (vsync)
                presented =
                    Clock::time_point(kPeriod * ((presented.time_since_epoch() + kPeriod - microseconds(1)) / kPeriod));
            loop.now = presented + loop.pacer.afterPresent(presented, frames);
        };
        for (int i = 0; i < kProbe; ++i) picture(1);
        ASSERT_EQ(loop.pacer.mode(), vsync ? FramePacer::Mode::HeldByDisplay : FramePacer::Mode::Sleeping);
        Clock::time_point start = loop.now;
        for (int i = 0; i < 300; ++i) picture(2);
        auto tenSeconds = std::chrono::duration_cast<microseconds>(loop.now - start);
        EXPECT_NEAR(static_cast<double>(tenSeconds.count()), 1e7, 2e4) << (vsync ? "vsync" : "sleeping");
    }
}

TEST(FramePacer, ALateFrameIsMadeUpButAStallIsNotFollowedByABurst) {
    Loop loop(60);
    loop.probe(microseconds(1000));
    EXPECT_EQ(loop.frame(microseconds(22000)), Clock::duration::zero());  // 5 ms late
    EXPECT_LT(loop.frame(microseconds(1000)), kPeriod - microseconds(5000));  // catches up once
    EXPECT_EQ(loop.frame(microseconds(500000)), Clock::duration::zero());  // a half-second stall
    Clock::duration next = loop.frame(microseconds(1000));
    EXPECT_GT(next, microseconds(15000));  // the schedule restarted: a whole period, no burst
    EXPECT_LE(next, kPeriod);
}

}  // namespace
}  // namespace sp
