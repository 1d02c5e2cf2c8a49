// Loading clips from files: good files are converted once and cached by path; missing and
// broken files cost one error line each and play as silence; opening the device never fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "TempDir.h"
#include "WavBytes.h"
#include "audio/Audio.h"
#include "audio/ClipReader.h"
#include "audio/Mixer.h"

namespace sp {
namespace {

class ClipLoadingTest : public ::testing::Test {
protected:
    test::TempDir dir{"clips"};
    std::unique_ptr<AudioDevice> audio = AudioDevice::openNull(44100);
    std::vector<std::string> errors;

    void SetUp() override {
        audio->setErrorSink([this](const std::string& line) { errors.push_back(line); });
    }

    // A sine of `hz` for `seconds`, written as 16-bit WAV at `rate`.
    std::string writeSine(const std::string& name, int rate, float hz, float seconds) {
        PcmSound s{rate, 1, {}};
        for (int i = 0; i < int(seconds * float(rate)); ++i) {
            s.samples.push_back(0.5f * std::sin(2.0f * 3.14159265f * hz * float(i) / float(rate)));
        }
        std::string path = dir.file(name), why;
        EXPECT_TRUE(writeWav16File(path, s, why)) << why;
        return path;
    }
};

TEST_F(ClipLoadingTest, MissingOrBrokenFileGivesOneErrorAndASilentClip) {
    test::WavBytes::withFormat(1, 1, 8000, 16).finish().save(dir.file("no-data.wav"));
    test::WavBytes{}.tag("junk").u32(12345).save(dir.file("junk.wav"));
    std::filesystem::create_directory(dir.file("folder.wav"));
    for (const std::string name : {"absent.wav", "no-data.wav", "junk.wav", "folder.wav"}) {
        SCOPED_TRACE(name);
        errors.clear();
        std::string path = dir.file(name);
        ClipId clip = audio->loadClip(path);
        EXPECT_EQ(clip, kSilentClip);
        EXPECT_EQ(audio->loadClip(path), kSilentClip) << "the failure is remembered";
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
        EXPECT_EQ(audio->clipSeconds(clip), 0.0f);
        EXPECT_EQ(audio->play(clip, 1.0f, true), kNoVoice);
    }
}

// A declared clip is read when it first plays: what the file holds then is what is heard, and
// the same path keeps its id (loaded or declared). A missing file is said at once; a broken one
// at its first play; each once, and both stay silent.
TEST_F(ClipLoadingTest, DeclaredClipIsReadWhenItFirstPlays) {
    test::WavBytes{}.tag("junk").u32(12345).save(dir.file("later.wav"));
    std::string path = dir.file("later.wav");
    ClipId clip = audio->declareClip(path);
    EXPECT_NE(clip, kSilentClip);
    EXPECT_EQ(audio->loadClip(path), clip);
    writeSine("later.wav", 22050, 441.0f, 0.5f);
    EXPECT_NE(audio->play(clip, 1.0f, false), kNoVoice);
    EXPECT_NEAR(audio->clipSeconds(clip), 0.5f, 1e-3f);
    EXPECT_TRUE(errors.empty());

    EXPECT_EQ(audio->declareClip(dir.file("absent.wav")), kSilentClip);
    EXPECT_EQ(audio->declareClip(dir.file("absent.wav")), kSilentClip);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("absent.wav"), std::string::npos) << errors[0];

    errors.clear();
    test::WavBytes{}.tag("junk").u32(12345).save(dir.file("junk.wav"));
    ClipId broken = audio->declareClip(dir.file("junk.wav"));
    EXPECT_TRUE(errors.empty()) << "nothing is read before it plays";
    EXPECT_EQ(audio->play(broken, 1.0f, false), kNoVoice);
    EXPECT_EQ(audio->play(broken, 1.0f, false), kNoVoice);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("junk.wav"), std::string::npos) << errors[0];
    EXPECT_EQ(audio->clipSeconds(broken), 0.0f);
}

// Clips read ahead on worker threads, declared before or after, play what a read at their first
// play would give; a broken one says nothing until it first plays, and then one line, as
// without reading ahead.
TEST_F(ClipLoadingTest, ClipsReadAheadPlayWhatAFirstReadWouldAndReportAtTheirFirstPlay) {
    std::string declared = writeSine("declared.wav", 22050, 441.0f, 0.5f);
    std::string later = writeSine("later.wav", 44100, 441.0f, 0.25f);
    test::WavBytes{}.tag("junk").u32(12345).save(dir.file("junk.wav"));
    ClipId first = audio->declareClip(declared);
    ClipId broken = audio->declareClip(dir.file("junk.wav"));
    audio->readAhead({later, dir.file("absent.wav")});
    audio->readAhead({later});  // asked again: read once
    EXPECT_TRUE(errors.empty()) << errors.front();

    ClipId second = audio->declareClip(later);
    EXPECT_NEAR(audio->clipSeconds(second), 0.25f, 1e-3f);
    EXPECT_NE(audio->play(first, 1.0f, false), kNoVoice);
    EXPECT_NEAR(audio->clipSeconds(first), 0.5f, 1e-3f);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(audio->play(broken, 1.0f, false), kNoVoice);
    EXPECT_EQ(audio->play(broken, 1.0f, false), kNoVoice);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("junk.wav"), std::string::npos) << errors[0];
}

// The reader hands over the same samples a read on the caller gives, with or without workers;
// without them (the browser) it reads nothing ahead.
TEST_F(ClipLoadingTest, TheReaderGivesTheSamplesOfAReadOnTheCaller) {
    std::string path = writeSine("tone.wav", 22050, 441.0f, 0.3f);
    MixerClip direct;
    std::string why;
    ASSERT_TRUE(readMixerClip(path, 44100, direct, why)) << why;
    ClipReader threaded(44100, 2), inline_(44100, 0);
    threaded.start(path);
    inline_.start(path);
    EXPECT_EQ(inline_.pending(), 0u);
    ClipReader::Result r;
    EXPECT_FALSE(inline_.take(path, r));
    ASSERT_TRUE(threaded.take(path, r));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.clip.sampleCount(), direct.sampleCount());
    EXPECT_TRUE(std::equal(direct.samples(), direct.samples() + direct.sampleCount(), r.clip.samples()));
    EXPECT_FALSE(threaded.take(path, r)) << "handed over once";
}

// Rising zero crossings of the left side, and its peak.
std::pair<int, float> listen(AudioDevice& audio, int frames) {
    std::vector<float> out(size_t(frames) * 2);
    audio.render(out.data(), frames);
    int rising = 0;
    float peak = 0;
    for (size_t i = 2; i < out.size(); i += 2) {
        if (out[i - 2] < 0 && out[i] >= 0) ++rising;
        peak = std::max(peak, std::fabs(out[i]));
    }
    return {rising, peak};
}

// A first play held back reads its file when the hold ends: meanwhile it counts as playing and
// takes volume changes, and one stopped meanwhile never starts. A clip already read plays at once.
TEST_F(ClipLoadingTest, AHeldFirstPlayReadsItsFileWhenTheHoldEnds) {
    std::string path = writeSine("music.wav", 44100, 441.0f, 0.5f);
    ClipId music = audio->declareClip(path);
    ClipId pop = audio->declareClip(writeSine("pop.wav", 44100, 441.0f, 0.5f));
    ClipId read = audio->loadClip(writeSine("read.wav", 44100, 441.0f, 0.5f));
    audio->holdFirstReads(true);
    VoiceId tune = audio->play(music, 1.0f, true), gone = audio->play(pop, 1.0f, false);
    ASSERT_NE(tune, kNoVoice);
    writeSine("music.wav", 44100, 882.0f, 0.5f);  // not read yet: this is what will be heard
    audio->setVolume(tune, 0.5f);
    audio->stop(gone);
    EXPECT_TRUE(audio->isPlaying(tune));
    EXPECT_FALSE(audio->isPlaying(gone));
    EXPECT_EQ(audio->playingCount(), 1);
    EXPECT_EQ(listen(*audio, 441).second, 0.0f);

    VoiceId now = audio->play(read, 1.0f, false);
    EXPECT_NEAR(listen(*audio, 4410).first, 44, 1) << "441 Hz for 0.1 s, while the others wait";
    audio->stop(now);
    listen(*audio, Mixer::kRampFrames * 2);

    audio->holdFirstReads(false);
    EXPECT_TRUE(audio->isPlaying(tune));
    EXPECT_FALSE(audio->isPlaying(gone));
    auto [rising, peak] = listen(*audio, 4410);
    EXPECT_NEAR(rising, 88, 1) << "882 Hz for 0.1 s";
    EXPECT_NEAR(peak, 0.25f, 0.01f) << "at the volume set while it waited";
    audio->stop(tune);
    listen(*audio, Mixer::kRampFrames * 2);
    EXPECT_FALSE(audio->isPlaying(tune));
    EXPECT_EQ(audio->playingCount(), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ClipLoadingTest, GoodFileIsLoadedOnceAndKeepsItsLength) {
    std::string path = writeSine("tone.wav", 44100, 441.0f, 0.25f);
    ClipId clip = audio->loadClip(path);
    EXPECT_NE(clip, kSilentClip);
    EXPECT_EQ(audio->loadClip(path), clip);
    EXPECT_NEAR(audio->clipSeconds(clip), 0.25f, 1e-4f);
    EXPECT_TRUE(errors.empty());
}

// A clip at another rate is resampled to the mixer's: same length, same pitch.
TEST_F(ClipLoadingTest, OtherRatesAreConvertedToTheMixerRate) {
    for (int rate : {22050, 48000}) {
        SCOPED_TRACE(rate);
        ClipId clip = audio->loadClip(writeSine("tone" + std::to_string(rate) + ".wav", rate, 500.0f, 0.2f));
        EXPECT_NEAR(audio->clipSeconds(clip), 0.2f, 1e-3f);
        audio->play(clip, 1.0f, false);
        std::vector<float> out(size_t(44100 / 5) * 2);
        audio->render(out.data(), 44100 / 5);
        int rising = 0;
        float peak = 0;
        for (size_t i = 2; i < out.size(); i += 2) {
            if (out[i - 2] < 0 && out[i] >= 0) ++rising;
            peak = std::max(peak, std::fabs(out[i]));
        }
        EXPECT_NEAR(rising, 100, 1) << "500 Hz for 0.2 s";
        EXPECT_NEAR(peak, 0.5f, 0.01f);
    }
}

TEST(AudioOpen, AlwaysGivesADevice) {
    std::string note;
    auto silent = AudioDevice::open(true, &note);
    ASSERT_NE(silent, nullptr);
    EXPECT_TRUE(silent->isNull());
    EXPECT_FALSE(note.empty());

    // With or without a sound card here, the game gets something that plays.
    auto any = AudioDevice::open(false, &note);
    ASSERT_NE(any, nullptr);
    EXPECT_FALSE(note.empty());
    EXPECT_EQ(any->sampleRate(), AudioDevice::kDefaultSampleRate);
}

}  // namespace
}  // namespace sp

namespace sp {
namespace {

std::vector<int16_t> samplesOf(const MixerClip& clip) {
    return std::vector<int16_t>(clip.samples(), clip.samples() + clip.sampleCount());
}

// 16-bit files at the mixer's rate are read without the float route; every other format takes
// it. Both must give the samples the float route gives, extremes and an odd chunk included.
TEST(ClipReading, EveryFormatGivesTheSamplesOfTheFloatRoute) {
    test::TempDir dir{"clipread"};
    const std::vector<uint8_t> samples = {0x00, 0x80, 0xFF, 0x7F, 0x01, 0x00, 0xFF, 0xFF, 0x34, 0x12, 0x00, 0x00};
    struct Case { const char* name; uint16_t channels; uint32_t rate; uint16_t bits; };
    for (const Case& c : {Case{"mono16", 1, 44100, 16}, Case{"stereo16", 2, 44100, 16},
                          Case{"mono16-22k", 1, 22050, 16}, Case{"mono8", 1, 44100, 8}, Case{"mono24", 1, 44100, 24}}) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file(std::string(c.name) + ".wav");
        test::WavBytes::withFormat(1, c.channels, c.rate, c.bits).tag("LIST").u32(3).raw({1, 2, 3, 0}).data(samples).finish().save(path);
        MixerClip direct;
        std::string why;
        ASSERT_TRUE(readMixerClip(path, 44100, direct, why)) << why;
        PcmSound sound;
        ASSERT_TRUE(readWavFile(path, sound, why)) << why;
        MixerClip viaFloats = toMixerClip(sound, 44100);
        EXPECT_EQ(direct.channels(), viaFloats.channels());
        EXPECT_EQ(samplesOf(direct), samplesOf(viaFloats));
    }
    MixerClip none;
    std::string why;
    EXPECT_FALSE(readMixerClip(dir.file("absent.wav"), 44100, none, why));
    EXPECT_EQ(why, "cannot open the file");
    EXPECT_EQ(none.sampleCount(), 0u);
    PcmSound nothing;
    EXPECT_FALSE(readWavFile(dir.path().string(), nothing, why));
    EXPECT_EQ(why, "not a regular file");
}

}  // namespace
}  // namespace sp
