// The sound generator's files, as the content build makes them: every sound the game names is
// there as 16-bit mono 44.1 kHz WAV, audible, below full scale, with soft edges; loops join
// without a seam; and the same build writes the same bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "TempDir.h"
#include "audio/Wav.h"

namespace sp {
namespace {

// The kind decides which checks apply. One-shots must start and end near zero, both loop kinds
// must join cleanly, and only steady loops must also be equally loud at both ends.
enum Kind { OneShot, SteadyLoop, MusicLoop };

struct Expected {
    const char* name;
    Kind kind;
    float minSeconds, maxSeconds;
};

// The tests below walk this table, so a sound is checked only if it has a row here. The two
// numbers are the shortest and longest length accepted, in seconds, ends included.
const std::vector<Expected> kSounds = {
    {"pop", OneShot, 0.1f, 1.5f},    {"bubble_pop2", OneShot, 0.1f, 1.5f}, {"button", OneShot, 0.1f, 1.5f},
    {"click", OneShot, 0.1f, 1.5f},  {"snip", OneShot, 0.1f, 1.5f},        {"spray", OneShot, 0.1f, 1.5f},
    {"sparkle", OneShot, 0.1f, 1.5f}, {"swish", OneShot, 0.1f, 1.5f},      {"last", OneShot, 0.1f, 1.6f},
    {"chime", OneShot, 0.1f, 1.5f},  {"fanfare", OneShot, 0.1f, 1.7f},
    {"meow1", OneShot, 0.1f, 1.5f},  {"meow2", OneShot, 0.1f, 1.5f},       {"meow3", OneShot, 0.1f, 1.5f},
    {"soap", SteadyLoop, 1.0f, 4.0f},    {"shower", SteadyLoop, 1.5f, 3.0f},       {"towel", SteadyLoop, 1.0f, 4.0f},
    {"dryer", SteadyLoop, 1.0f, 4.0f},   {"music", MusicLoop, 60.0f, 70.0f},
};

// A file that cannot be opened gives an empty vector, so callers check the size before reading at
// fixed offsets.
std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// WAV numbers are little-endian, low byte first: the bytes 0x44 0xAC give 0xAC44, which is 44100.
// Both at and at + 1 must lie inside the data.
uint16_t u16At(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

// The sum is kept in double because the music has over two million samples, and a float sum would
// lose the small ones. count must be above zero.
float rms(const std::vector<float>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * double(s[i]);
    return float(std::sqrt(sum / double(count)));
}

// True only if the program exits with status 0. The arguments go to the shell as they are, so
// callers put quotes round paths and may add redirections.
bool runSynth(const std::string& args) {
    std::string command = std::string("\"") + SP_SYNTH_EXE + "\" " + args + " > /dev/null";
    return std::system(command.c_str()) == 0;
}

// The generator runs once for the whole suite, and the tests share its folder and only read from
// it. The run's outcome is kept in ranOk_, which each test asserts first, so a failed run is
// reported as such and not as a list of missing files.
class SynthOutput : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new test::TempDir("synth");
        ranOk_ = runSynth("\"" + dir_->path().string() + "\"");
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static test::TempDir* dir_;
    static bool ranOk_;
};
test::TempDir* SynthOutput::dir_ = nullptr;
bool SynthOutput::ranOk_ = false;

TEST_F(SynthOutput, EverySoundIsAnAudibleSixteenBitMonoFile) {
    ASSERT_TRUE(ranOk_);
    for (const Expected& e : kSounds) {
        SCOPED_TRACE(e.name);
        std::string path = dir_->file(std::string(e.name) + ".wav");
        std::vector<uint8_t> bytes = readBytes(path);
        // 44 bytes is a plain WAV header with its format chunk placed first. This check must stop
        // the test here, since the reads below go up to byte 35.
        ASSERT_GE(bytes.size(), 44u) << "missing or empty";
        EXPECT_EQ(u16At(bytes, 20), 1) << "PCM";
        EXPECT_EQ(u16At(bytes, 22), 1) << "mono";
        // The rate is a 32-bit field, put together from its low and high halves.
        EXPECT_EQ(u16At(bytes, 24) | (u16At(bytes, 26) << 16), 44100);
        EXPECT_EQ(u16At(bytes, 34), 16) << "bits";
        PcmSound sound;
        std::string why;
        ASSERT_TRUE(decodeWav(bytes.data(), bytes.size(), sound, why)) << why;
        EXPECT_GE(sound.seconds(), e.minSeconds);
        EXPECT_LE(sound.seconds(), e.maxSeconds);
        float peak = 0;
        for (float s : sound.samples) peak = std::max(peak, std::fabs(s));
        EXPECT_LT(peak, 0.8f) << "about -3 dBFS, well below full scale";
        EXPECT_GT(peak, 0.6f);
        EXPECT_GT(rms(sound.samples, 0, sound.samples.size()), 0.02f) << "audible (above -34 dBFS)";
        if (e.kind == OneShot) {
            EXPECT_LT(std::fabs(sound.samples.front()), 0.01f) << "starts from silence";
            EXPECT_LT(std::fabs(sound.samples.back()), 0.01f) << "ends in silence";
        }
    }
}

// Across the join a loop takes no bigger step than it takes anyway close by, and a steady
// texture's level at the end matches its level at the start.
TEST_F(SynthOutput, LoopsJoinWithoutASeam) {
    ASSERT_TRUE(ranOk_);
    for (const Expected& e : kSounds) {
        if (e.kind == OneShot) continue;
        SCOPED_TRACE(e.name);
        PcmSound sound;
        std::string why;
        ASSERT_TRUE(readWavFile(dir_->file(std::string(e.name) + ".wav"), sound, why)) << why;
        const std::vector<float>& s = sound.samples;
        const size_t n = s.size(), near = 64;
        float largestStep = 0;
        for (size_t i = 1; i < near; ++i) {
            // Takes the steps among the first 64 samples and among the last 64. The join from s[n
            // - 1] back to s[0] may then be at most one and a half times the largest of them: 0.03
            // if that was 0.02.
            largestStep = std::max({largestStep, std::fabs(s[i] - s[i - 1]), std::fabs(s[n - i] - s[n - i - 1])});
        }
        EXPECT_LE(std::fabs(s[0] - s[n - 1]), 1.5f * largestStep);
        if (e.kind == MusicLoop) continue;  // music starts on a beat: its first and last moments differ
        // 2205 samples, a twentieth of a second. The 4 dB limit below lets the levels differ by a
        // factor of about 1.58, so 0.10 against 0.15 passes and 0.10 against 0.16 does not.
        const size_t window = 44100 / 20;
        float startLevel = rms(s, 0, window), endLevel = rms(s, n - window, window);
        EXPECT_LT(std::fabs(20.0f * std::log10(startLevel / endLevel)), 4.0f) << startLevel << " vs " << endLevel;
    }
}

TEST_F(SynthOutput, SameBuildWritesTheSameBytes) {
    ASSERT_TRUE(ranOk_);
    test::TempDir again("synth-again");
    // Makes only three sounds, in a fresh folder. Equal bytes therefore also show that a sound
    // does not depend on which others were made in the same run.
    ASSERT_TRUE(runSynth("\"" + again.path().string() + "\" pop meow2 shower"));
    for (const char* name : {"pop", "meow2", "shower"}) {
        SCOPED_TRACE(name);
        std::string file = std::string(name) + ".wav";
        EXPECT_EQ(readBytes(again.file(file)), readBytes(dir_->file(file)));
    }
    // An unknown name must give a failing exit status. The error text is dropped here because
    // runSynth silences only standard output.
    EXPECT_FALSE(runSynth("\"" + again.path().string() + "\" no_such_sound 2> /dev/null"));
}

}  // namespace
}  // namespace sp
