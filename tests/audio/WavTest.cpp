// Reading and writing WAV files: every supported encoding decodes to the right values, broken
// files are refused with a reason, and the writer round-trips and never leaves a half file.
#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "WavBytes.h"
#include "audio/Wav.h"

namespace sp {
namespace {

using test::WavBytes;

// Checks the WAV code from both ends: byte-built images go straight to decodeWav(), while sound
// values go through writeWav16File() and readWavFile() on disk. Accepted encodings sit in one
// table of files and expected samples, which a single loop decodes and compares; refused files sit
// in another that asks for a reason and no samples. The disk tests work inside a TempDir, so even
// a failed assertion leaves no files behind.
struct EncodingCase {
    const char* name;
    WavBytes file;
    int channels;
    std::vector<float> expected;  // interleaved
};

// Float bits of 0.25 and -0.5, little-endian.
const std::vector<uint8_t> kFloatSamples = {0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0x00, 0xBF};

// The integer cases are built around half of full scale. In 16 bits, 00 40 is 0x4000, and 16384 /
// 32768 = 0.5; 00 C0 is -16384, so -0.5. Eight-bit samples are unsigned with silence at 128, so
// 192 gives (192 - 128) / 128 = 0.5.
std::vector<EncodingCase> encodingCases() {
    WavBytes extensible;
    // The extensible format chunk is 40 bytes long. Its tag 0xFFFE only says that the real format
    // comes later: the u16(1) that opens the 16-byte identifier at the end marks the samples as
    // plain integers.
    extensible.tag("RIFF").u32(0).tag("WAVE").tag("fmt ").u32(40).u16(0xFFFE).u16(1).u32(8000);
    extensible.u32(16000).u16(2).u16(16).u16(22).u16(16).u32(4).u16(1).u16(0).u32(0x00100000).u32(0xAA000080);
    extensible.u32(0x719B3800).data({0x00, 0x40, 0x00, 0xC0}).finish();
    return {
        {"unsigned 8-bit", WavBytes::withFormat(1, 1, 8000, 8).data({128, 192, 64}).finish(), 1, {0, 0.5f, -0.5f}},
        {"16-bit stereo", WavBytes::withFormat(1, 2, 8000, 16).data({0x00, 0x40, 0x00, 0xC0}).finish(), 2,
         {0.5f, -0.5f}},
        {"24-bit", WavBytes::withFormat(1, 1, 8000, 24).data({0, 0, 0x40, 0, 0, 0xC0}).finish(), 1, {0.5f, -0.5f}},
        {"32-bit integer", WavBytes::withFormat(1, 1, 8000, 32).data({0, 0, 0, 0x40, 0, 0, 0, 0xC0}).finish(), 1,
         {0.5f, -0.5f}},
        {"32-bit float", WavBytes::withFormat(3, 1, 8000, 32).data(kFloatSamples).finish(), 1, {0.25f, -0.5f}},
        {"extensible 16-bit", extensible, 1, {0.5f, -0.5f}},
        // An odd-sized chunk before the samples is padded to an even size and skipped.
        {"unknown chunk", WavBytes::withFormat(1, 1, 8000, 16).tag("LIST").u32(3).raw({1, 2, 3, 0})
                              .data({0x00, 0x40}).finish(), 1, {0.5f}},
        // A streaming writer's open size: the samples that are there are read.
        {"open data size", WavBytes::withFormat(1, 1, 8000, 16).tag("data").u32(0xFFFFFFFF).raw({0x00, 0x40})
                               .finish(), 1, {0.5f}},
    };
}

TEST(Wav, DecodesEveryEncodingToTheSameScale) {
    for (const EncodingCase& c : encodingCases()) {
        SCOPED_TRACE(c.name);
        PcmSound sound;
        std::string why;
        ASSERT_TRUE(decodeWav(c.file.bytes.data(), c.file.bytes.size(), sound, why)) << why;
        EXPECT_EQ(sound.channels, c.channels);
        EXPECT_EQ(sound.sampleRate, 8000);
        // This has to stop the test on a mismatch, since the loop below indexes both vectors by
        // the expected count.
        ASSERT_EQ(sound.samples.size(), c.expected.size());
        // The tolerance is tight enough to catch a wrong divisor: 16384 / 32767 would be off by
        // about 0.000015.
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(sound.samples[i], c.expected[i], 1e-6f);
    }
}

TEST(Wav, RefusesBrokenFilesWithAReason) {
    const std::vector<uint8_t> twoSamples = {0, 0x40, 0, 0x40};
    // Two cases misstate a size. The format chunk that runs past the end promises 16 bytes and
    // supplies 2, and the bad block size says 7 bytes per frame where 16-bit mono takes 2.
    const std::vector<std::pair<const char*, WavBytes>> cases = {
        {"empty", WavBytes{}},
        {"not RIFF", WavBytes{}.tag("RIFX").u32(4).tag("WAVE")},
        {"no format chunk", WavBytes{}.tag("RIFF").u32(0).tag("WAVE").data(twoSamples).finish()},
        {"no data chunk", WavBytes::withFormat(1, 1, 8000, 16).finish()},
        {"compressed", WavBytes::withFormat(2, 1, 8000, 16).data(twoSamples).finish()},
        {"three channels", WavBytes::withFormat(1, 3, 8000, 16).data(twoSamples).finish()},
        {"12-bit", WavBytes::withFormat(1, 1, 8000, 12).data(twoSamples).finish()},
        {"zero rate", WavBytes::withFormat(1, 1, 0, 16).data(twoSamples).finish()},
        {"no samples", WavBytes::withFormat(1, 1, 8000, 16).data({}).finish()},
        {"format runs past the end", WavBytes{}.tag("RIFF").u32(0).tag("WAVE").tag("fmt ").u32(16).u16(1)},
        {"bad block size", WavBytes{}.tag("RIFF").u32(0).tag("WAVE").tag("fmt ").u32(16).u16(1).u16(1).u32(8000)
                               .u32(16000).u16(7).u16(16).data(twoSamples).finish()},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        PcmSound sound;
        std::string why;
        EXPECT_FALSE(decodeWav(file.bytes.data(), file.bytes.size(), sound, why));
        EXPECT_FALSE(why.empty());
        // A refused file must not hand back samples decoded before the fault was found.
        EXPECT_TRUE(sound.samples.empty());
    }
}

TEST(Wav, WritesSixteenBitThatReadsBack) {
    test::TempDir dir("wav");
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        // Eight values make eight mono frames or four stereo ones, so the same list serves both
        // passes. The last two lie outside the range and must be clamped, not wrapped round.
        PcmSound out{22050, channels, {0.0f, 0.5f, -0.5f, 0.999f, -1.0f, 0.25f, 2.0f, -2.0f}};
        std::string path = dir.file("round.wav"), why;
        ASSERT_TRUE(writeWav16File(path, out, why)) << why;
        PcmSound in;
        ASSERT_TRUE(readWavFile(path, in, why)) << why;
        EXPECT_EQ(in.sampleRate, 22050);
        EXPECT_EQ(in.channels, channels);
        ASSERT_EQ(in.samples.size(), out.samples.size());
        for (size_t i = 0; i < out.samples.size(); ++i) {
            float clamped = std::max(-1.0f, std::min(1.0f, out.samples[i]));
            // One 16-bit step is 1 / 32768. The largest sample is 32767, so 1.0 reads back a whole
            // step low; the extra hundredth leaves room for float rounding.
            EXPECT_NEAR(in.samples[i], clamped, 1.01f / 32768.0f) << i;
        }
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
}

TEST(Wav, FailedWriteLeavesNothingBehind) {
    test::TempDir dir("wav");
    std::string path = dir.file("missing-folder/out.wav"), why;
    EXPECT_FALSE(writeWav16File(path, PcmSound{44100, 1, {0.1f}}, why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    std::string unreadable = dir.file("bad-format.wav");
    // The folder exists this time, so the refusal has to come from the five channels. It must come
    // without leaving a file at the target path.
    EXPECT_FALSE(writeWav16File(unreadable, PcmSound{44100, 5, {0.1f}}, why));
    EXPECT_FALSE(std::filesystem::exists(unreadable));
}

}  // namespace
}  // namespace sp
