// The mixer heard through the null device: what a voice plays, how voices add up, looping,
// stopping without a click, and the game-time clock that ends voices without a sound card.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/Audio.h"
#include "audio/Mixer.h"

namespace sp {
namespace {

constexpr int kRate = 1000;  // a slow rate keeps clips short and frame counts readable
// One 16-bit step, about 0.00003, is the tolerance for levels such as 0.3 that have no exact
// 16-bit value.
constexpr float kStep = 1.0f / 32768;  // clips are held as 16-bit samples

// Each test gets its own null device, so clips, voices and volumes do not carry over. Nothing is
// heard until render() asks for frames, which lets a test choose exactly how far the voices move
// between two calls.
class MixerTest : public ::testing::Test {
protected:
    std::unique_ptr<AudioDevice> audio = AudioDevice::openNull(kRate);

    // A mono clip whose frame i holds value(i).
    template <class F>
    ClipId monoClip(int frames, F value) {
        // The clip has the device's own rate, so no resampling takes place and clip frame i comes
        // out as output frame i.
        PcmSound s{kRate, 1, {}};
        for (int i = 0; i < frames; ++i) s.samples.push_back(value(i));
        return audio->addClip(s, "test clip");
    }
    ClipId constantClip(int frames, float level) {
        return monoClip(frames, [level](int) { return level; });
    }
    // Samples are interleaved: frame i has its left side at 2 * i and its right side at 2 * i + 1.
    // Each call carries on where the last one ended.
    std::vector<float> render(int frames) {
        std::vector<float> out(size_t(frames) * 2);
        audio->render(out.data(), frames);
        return out;
    }
};

TEST_F(MixerTest, VoicePlaysItsSamplesAtItsVolumeThenEnds) {
    // A ramp gives each frame its own level, so a skipped or repeated frame would show. Frame 40
    // holds 0.2 and is heard as 0.1 at volume 0.5.
    ClipId ramp = monoClip(100, [](int i) { return 0.005f * float(i); });
    VoiceId v = audio->play(ramp, 0.5f, false);
    ASSERT_NE(v, kNoVoice);
    std::vector<float> out = render(150);
    for (int i = 0; i < 100; ++i) {
        ASSERT_NEAR(out[size_t(2 * i)], 0.5f * 0.005f * float(i), kStep) << i;
        ASSERT_FLOAT_EQ(out[size_t(2 * i + 1)], out[size_t(2 * i)]) << "mono reaches both sides";
    }
    for (int i = 100; i < 150; ++i) ASSERT_EQ(out[size_t(2 * i)], 0.0f) << i;
    EXPECT_FALSE(audio->isPlaying(v));
}

TEST_F(MixerTest, StereoClipKeepsItsSidesApart) {
    ClipId clip = audio->addClip(PcmSound{kRate, 2, {0.25f, -0.125f, 0.5f, -0.25f}}, "stereo");
    audio->play(clip, 1.0f, false);
    std::vector<float> out = render(2);
    // These levels are whole multiples of 1/32768, so they survive the 16-bit form and can be
    // compared exactly.
    EXPECT_EQ(out, (std::vector<float>{0.25f, -0.125f, 0.5f, -0.25f}));
}

TEST(MixerClipTest, HeldAs16BitWithTheSoundsOwnChannelsAtMost2) {
    struct Case {
        const char* name;
        PcmSound sound;
        int channels;
        // The 16-bit range is lopsided: -1.0 becomes -32768, but the top is 32767, so 1.5 stops
        // there. Samples are counted over all kept channels, which is why one stereo frame gives
        // two values.
        std::vector<int16_t> samples;
    } cases[] = {
        {"16-bit values come back exactly", {kRate, 1, {-1.0f, -0.5f, 0.0f, 12345.0f / 32768, 32767.0f / 32768}}, 1,
         {-32768, -16384, 0, 12345, 32767}},
        {"beyond full scale is clamped", {kRate, 1, {1.5f, -2.0f}}, 1, {32767, -32768}},
        {"stereo stays two channels", {kRate, 2, {0.25f, -0.25f}}, 2, {8192, -8192}},
        {"more channels keep the first two", {kRate, 3, {0.25f, -0.25f, 0.5f}}, 2, {8192, -8192}},
    };
    for (const Case& c : cases) {
        MixerClip clip = toMixerClip(c.sound, kRate);
        EXPECT_EQ(clip.channels(), c.channels) << c.name;
        EXPECT_EQ(std::vector<int16_t>(clip.samples(), clip.samples() + clip.sampleCount()), c.samples) << c.name;
    }
}

TEST_F(MixerTest, VoicesAddUpAndLoudSumsStayInRange) {
    // Quiet voices add exactly.
    audio->play(constantClip(50, 0.2f), 1.0f, false);
    // 0.2 at full volume plus 0.3 at half volume makes 0.2 + 0.15 = 0.35, on both sides.
    audio->play(constantClip(50, 0.3f), 0.5f, false);
    std::vector<float> quiet = render(50);
    for (float s : quiet) ASSERT_NEAR(s, 0.35f, kStep);

    // Full-scale voices are squeezed below 1 instead of wrapping round or clipping flat, and a
    // louder sum still comes out louder.
    float previous = 0;
    // The clips last 10 frames and 10 are rendered, so each round's voices have run out before the
    // next round adds its own. The plain sums would be 2, 3 and 6.
    for (int voices : {2, 3, 6}) {
        for (int i = 0; i < voices; ++i) audio->play(constantClip(10, 1.0f), 1.0f, false);
        std::vector<float> loud = render(10);
        for (float s : loud) {
            ASSERT_GT(s, 0.9f);
            ASSERT_LT(s, 1.0f);
        }
        EXPECT_GT(loud[0], previous);
        previous = loud[0];
    }
}

TEST_F(MixerTest, LoopingVoiceWrapsWithoutAGap) {
    const int length = 37;
    // The clip starts at 0.01 and not at 0, so a silent frame slipped in at the join would be
    // caught. Output frame 37 must be clip frame 0 again.
    ClipId clip = monoClip(length, [](int i) { return 0.01f * float(i + 1); });
    VoiceId v = audio->play(clip, 1.0f, true);
    std::vector<float> out = render(length * 3 + 5);  // blocks that do not line up with the clip
    for (int i = 0; i < length * 3 + 5; ++i) ASSERT_NEAR(out[size_t(2 * i)], 0.01f * float(i % length + 1), kStep) << i;
    EXPECT_TRUE(audio->isPlaying(v));
}

TEST_F(MixerTest, StopFadesOutQuicklyThenIsSilent) {
    VoiceId v = audio->play(constantClip(5000, 0.5f), 1.0f, true);
    // Lets the voice sound at its full level first, so that the fade has something to come down
    // from.
    render(10);
    audio->stop(v);
    EXPECT_FALSE(audio->isPlaying(v)) << "stopped at once as far as the game can tell";
    std::vector<float> out = render(Mixer::kRampFrames + 50);
    for (int i = 1; i < Mixer::kRampFrames + 50; ++i) ASSERT_LE(out[size_t(2 * i)], out[size_t(2 * i - 2)]) << i;
    EXPECT_LT(out[0], 0.5f);
    for (int i = Mixer::kRampFrames; i < Mixer::kRampFrames + 50; ++i) ASSERT_EQ(out[size_t(2 * i)], 0.0f) << i;

    audio->play(constantClip(5000, 0.5f), 1.0f, true);
    audio->play(constantClip(5000, 0.5f), 1.0f, false);
    audio->stopAll();
    EXPECT_EQ(audio->playingCount(), 0);
    // The voices no longer count as playing, yet they still sound while they fade. Only after the
    // ramp must the output be exactly zero: 10 frames of two sides are 20 values.
    render(Mixer::kRampFrames);
    EXPECT_EQ(render(10), std::vector<float>(20, 0.0f));
}

TEST_F(MixerTest, VolumeChangesGlideInsteadOfJumping) {
    VoiceId v = audio->play(constantClip(5000, 1.0f), 1.0f, true);
    render(5);
    audio->setVolume(v, 0.0f);
    std::vector<float> out = render(Mixer::kRampFrames + 10);
    for (int i = 1; i < Mixer::kRampFrames + 10; ++i) {
        // Going from 1 to 0 evenly over the ramp takes 1 / kRampFrames per frame. The limit leaves
        // half as much again for rounding and the shape of the glide, while a sudden jump would be
        // far above it.
        ASSERT_LE(out[size_t(2 * i - 2)] - out[size_t(2 * i)], 1.5f / float(Mixer::kRampFrames)) << i;
    }
    EXPECT_EQ(out.back(), 0.0f);
    EXPECT_TRUE(audio->isPlaying(v)) << "a voice at volume 0 still plays";

    audio->setVolume(v, 0.5f);
    audio->setMasterVolume(0.5f);
    // Both volumes glide, so two ramp lengths are rendered before measuring. The voice's 0.5 times
    // the master's 0.5 gives 0.25.
    render(Mixer::kRampFrames * 2);
    EXPECT_NEAR(render(1)[0], 0.25f, kStep);
}

TEST_F(MixerTest, StaleAndSilentIdsAreIgnored) {
    EXPECT_EQ(audio->play(kSilentClip, 1.0f, true), kNoVoice);
    EXPECT_EQ(audio->play(ClipId(999), 1.0f, false), kNoVoice);
    EXPECT_FALSE(audio->isPlaying(kNoVoice));

    VoiceId old = audio->play(constantClip(5, 0.1f), 1.0f, false);
    render(10);  // ends; its slot is free for the next voice
    VoiceId fresh = audio->play(constantClip(500, 0.1f), 1.0f, true);
    ASSERT_NE(fresh, old);
    // Both calls use the ended voice's id and must do nothing. The level of 0.1 measured at the
    // end shows that the new voice was neither faded nor turned down.
    audio->stop(old);
    audio->setVolume(old, 0.0f);
    EXPECT_FALSE(audio->isPlaying(old));
    EXPECT_TRUE(audio->isPlaying(fresh)) << "an old id must not reach the voice that reuses its slot";
    EXPECT_NEAR(render(1)[0], 0.1f, kStep);
}

TEST_F(MixerTest, FullPoolGivesUpTheOldestOneShotButNeverALoop) {
    ClipId clip = constantClip(100, 0.01f);
    VoiceId first = audio->play(clip, 1.0f, false);
    // With the one-shot above, these loops fill the pool exactly. The next play can only find room
    // by ending that one-shot.
    for (int i = 1; i < Mixer::kMaxVoices; ++i) audio->play(clip, 1.0f, true);
    VoiceId extra = audio->play(clip, 1.0f, false);
    EXPECT_NE(extra, kNoVoice);
    EXPECT_FALSE(audio->isPlaying(first));
    EXPECT_TRUE(audio->isPlaying(extra));
    audio->stop(extra);
    // A stopped voice fades for the length of the ramp. Rendering that long lets it finish, so the
    // loop started next can have its slot.
    render(Mixer::kRampFrames);
    audio->play(clip, 1.0f, true);  // every slot loops now
    EXPECT_EQ(audio->play(clip, 1.0f, false), kNoVoice);
    EXPECT_EQ(audio->playingCount(), Mixer::kMaxVoices);
}

// The null device keeps game time: a one-shot plays for its clip's length of update() time,
// whatever the frame rate; a loop goes on.
TEST_F(MixerTest, NullDeviceEndsVoicesAfterTheirLengthOfGameTime) {
    // 500 frames at 1000 a second are half a second.
    ClipId halfSecond = constantClip(kRate / 2, 0.1f);
    EXPECT_FLOAT_EQ(audio->clipSeconds(halfSecond), 0.5f);
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f, 0.1f, 0.25f}) {
        SCOPED_TRACE(dt);
        VoiceId once = audio->play(halfSecond, 1.0f, false);
        VoiceId loop = audio->play(halfSecond, 1.0f, true);
        float t = 0;
        // Stops one step short of the clip's end, and the small margin absorbs the rounding of the
        // summed steps. With dt = 0.1 the loop runs four times, to 0.4 s, and the update after it
        // reaches 0.5 s.
        while (t + dt < 0.5f - 1e-4f) {
            audio->update(dt);
            t += dt;
            ASSERT_TRUE(audio->isPlaying(once)) << "after " << t << " s";
        }
        audio->update(dt);
        EXPECT_FALSE(audio->isPlaying(once));
        // Even at 1/60 s a step, 40 more updates are about 0.67 s, so the loop has passed its own
        // length more than once.
        for (int i = 0; i < 40; ++i) audio->update(dt);
        EXPECT_TRUE(audio->isPlaying(loop));
        audio->stop(loop);
        audio->update(dt);
        EXPECT_EQ(audio->playingCount(), 0);
    }
}

}  // namespace
}  // namespace sp
