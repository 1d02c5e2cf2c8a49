// The sounds as the game ships them (the content build's Ogg Vorbis files) against the WAV files
// they were encoded from: the same length to the frame, the same level, loops that still join
// without a seam once decoded, and broken Ogg data refused with a reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "audio/Mixer.h"
#include "audio/Vorbis.h"
#include "audio/Wav.h"

namespace sp {
namespace {

const std::filesystem::path kShipped = std::filesystem::path(SP_BUILT_CONTENT_DIR) / "sounds";
const std::filesystem::path kSources = SP_SOUND_SOURCES_DIR;

double rms(const std::vector<float>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * double(s[i]);
    return std::sqrt(sum / double(count));
}

double db(double ratio) { return 20.0 * std::log10(ratio); }

TEST(ShippedSounds, EachIsItsSourceToTheFrameAndWithinHalfADecibel) {
    int checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSources)) {
        if (entry.path().extension() != ".wav") continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        PcmSound source, shipped;
        std::string why;
        ASSERT_TRUE(readWavFile(entry.path().string(), source, why)) << why;
        ASSERT_TRUE(readVorbisFile((kShipped / (name + ".ogg")).string(), shipped, why)) << why;
        EXPECT_EQ(shipped.frames(), source.frames());
        EXPECT_EQ(shipped.sampleRate, source.sampleRate);
        EXPECT_EQ(shipped.channels, source.channels);
        const size_t n = std::min(shipped.samples.size(), source.samples.size());
        EXPECT_LT(std::fabs(db(rms(shipped.samples, 0, n) / rms(source.samples, 0, n))), 0.5);
        float peak = 0;
        for (float s : shipped.samples) peak = std::max(peak, std::fabs(s));
        EXPECT_LT(peak, 0.9f) << "still well below full scale";
        EXPECT_LT(std::filesystem::file_size(kShipped / (name + ".ogg")), entry.file_size() / 2);
        ++checked;
    }
    EXPECT_GE(checked, 19) << "every sound the generator makes";
}

// The synth's loop test on what the game decodes: across the join no bigger step than close by.
TEST(ShippedSounds, LoopsStillJoinWithoutASeam) {
    for (const char* name : {"soap", "shower", "towel", "dryer", "music"}) {
        SCOPED_TRACE(name);
        PcmSound sound;
        std::string why;
        ASSERT_TRUE(readVorbisFile((kShipped / (std::string(name) + ".ogg")).string(), sound, why)) << why;
        const std::vector<float>& s = sound.samples;
        const size_t n = s.size(), near = 64;
        float largestStep = 0;
        for (size_t i = 1; i < near; ++i)
            largestStep = std::max({largestStep, std::fabs(s[i] - s[i - 1]), std::fabs(s[n - i] - s[n - i - 1])});
        EXPECT_LE(std::fabs(s[0] - s[n - 1]), 1.5f * largestStep);
    }
}

// Through the clip reader the game uses: an Ogg file becomes a clip in the mixer's format, and
// cut or damaged Ogg data gives false with a reason instead of noise.
TEST(ShippedSounds, TheClipReaderDecodesOggAndRefusesBrokenData) {
    MixerClip clip;
    std::string why;
    ASSERT_TRUE(readMixerClip((kShipped / "pop.ogg").string(), 44100, clip, why)) << why;
    PcmSound source;
    ASSERT_TRUE(readWavFile((kSources / "pop.wav").string(), source, why)) << why;
    EXPECT_EQ(clip.frames(), int64_t(source.frames()));
    EXPECT_FALSE(clip.inFile());

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readFileBytes((kShipped / "pop.ogg").string(), bytes, why)) << why;
    PcmSound out;
    for (size_t keep : {size_t(0), size_t(3), size_t(4), size_t(58), bytes.size() / 3}) {
        SCOPED_TRACE(keep);
        why.clear();
        EXPECT_FALSE(decodeVorbis(bytes.data(), keep, out, why));
        EXPECT_FALSE(why.empty());
        EXPECT_TRUE(out.samples.empty());
    }
    std::vector<uint8_t> noise = bytes;
    for (size_t i = noise.size() / 2; i < noise.size(); i += 7) noise[i] ^= 0x5a;
    why.clear();
    bool decoded = decodeVorbis(noise.data(), noise.size(), out, why);
    EXPECT_TRUE(decoded || !why.empty());  // damage past the headers may decode as a shorter sound
}

}  // namespace
}  // namespace sp
