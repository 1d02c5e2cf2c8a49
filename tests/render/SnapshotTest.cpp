// Snapshots of a drawn headless screen: the file's name, format, size and pixels, the suffix that
// keeps a second picture of the same second, writes that fail without leaving anything (a full
// disk says so), leftovers of killed games removed at start, and the limit on pictures kept.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "RenderFixture.h"
#include "core/Log.h"
#include "core/Trace.h"
#include "photos/Snapshots.h"
#include "render/Png.h"

namespace sp::test {
namespace {

namespace fs = std::filesystem;

std::tm at(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

class SnapshotTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        dir = fs::temp_directory_path() / ("sp_snapshot_test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        log.setEcho(false);
        log.addListener([this](LogLevel level, const std::string& line) { lines.push_back(logLevelName(level) + (": " + line)); });
    }
    void TearDown() override { fs::remove_all(dir); }

    // A frame of one colour with a white square in the top-left quarter, as the snapshot sees it.
    void drawPicture(Rgba background) {
        g().beginFrame();
        DrawItem square = DrawItem::sprite(solidTexture({1, 1, 1, 1}), {-5, 0, 5, 5}, Affine2{});
        g().renderCamera(screenCamera(background), {square});
        g().endFrame();
    }
    Snapshots snapshots(const fs::path& folder) {
        return Snapshots(log, trace, g(), folder.string(), [this] { return now; });
    }
    std::vector<std::string> files(const fs::path& folder) const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir;
    Log log;
    Trace trace;
    std::vector<std::string> lines;
    std::tm now = at(2024, 3, 7, 15, 45, 2);
};

// The small copy of a saved picture: box averages, the bottom row first, RGBA; a picture that
// already fits keeps its size; nothing from an empty or short picture.
TEST(SnapshotThumbnailTest, BoxAveragesToTheLongerSideWithTheBottomRowFirst) {
    // 4 x 2, top row: black, black, white, white; bottom row: red x 4.
    std::vector<uint8_t> rgb = {0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255,
                                255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0};
    SnapshotThumbnail t = shrinkPicture(rgb, 4, 2, 2);
    ASSERT_EQ(t.width, 2);
    ASSERT_EQ(t.height, 1);
    EXPECT_EQ(t.rgba, (std::vector<uint8_t>{127, 0, 0, 255, 255, 127, 127, 255}));
    SnapshotThumbnail same = shrinkPicture(rgb, 4, 2, 4);
    ASSERT_EQ(same.width, 4);
    EXPECT_EQ(std::vector<uint8_t>(same.rgba.begin(), same.rgba.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}))
        << "the bottom row comes first";
    EXPECT_EQ(shrinkPicture({}, 4, 2, 2).width, 0);
    EXPECT_EQ(shrinkPicture(rgb, 0, 2, 2).width, 0);
}

TEST(SnapshotNameTest, LocalTimeWithHyphensAndTwoDigitFields) {
    EXPECT_EQ(snapshotName(at(2024, 3, 7, 15, 45, 2)), "2024-03-07-154502.png");
    EXPECT_EQ(snapshotName(at(1999, 12, 31, 0, 0, 9)), "1999-12-31-000009.png");
}

TEST_F(SnapshotTest, SavesTheDrawnScreenAs24BitRgbNamedByLocalTimeAndTracesIt) {
    std::string error;
    ASSERT_TRUE(trace.open((dir / "t.jsonl").string(), &error)) << error;
    drawPicture({0, 0, 1, 1});
    std::string path = snapshots(dir).capture();
    trace.close();
    EXPECT_EQ(path, (dir / "2024-03-07-154502.png").string());

    std::ifstream raw(path, std::ios::binary);
    std::string head(26, '\0');
    raw.read(head.data(), 26);
    EXPECT_EQ(static_cast<int>(head[24]), 8) << "8 bits a channel";
    EXPECT_EQ(static_cast<int>(head[25]), 2) << "colour type 2: RGB, no alpha";
    PngImage image;
    ASSERT_TRUE(readPng(path, image, &error)) << error;
    EXPECT_EQ(image.width, kSize);
    EXPECT_EQ(image.height, kSize);
    auto at = [&](int x, int y) { return Rgb{image.rgba[(y * kSize + x) * 4], image.rgba[(y * kSize + x) * 4 + 1], image.rgba[(y * kSize + x) * 4 + 2]}; };
    EXPECT_TRUE(near(at(5, 5), {255, 255, 255})) << "the square, top-left: the file's rows are top first";
    EXPECT_TRUE(near(at(50, 50), {0, 0, 255}));
    EXPECT_TRUE(near(at(50, 5), {0, 0, 255}));

    EXPECT_EQ(lines, std::vector<std::string>{"info: " + path});
    std::ifstream in(dir / "t.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    nlohmann::json event = nlohmann::json::parse(line);
    EXPECT_EQ(event["kind"], "snapshot");
    EXPECT_EQ(event["path"], path);
    EXPECT_EQ(event["width"], kSize);
    EXPECT_EQ(event["height"], kSize);
}

TEST_F(SnapshotTest, PicturesOfTheSameSecondGetASuffixAndNoneIsLost) {
    Snapshots s = snapshots(dir);
    drawPicture({1, 0, 0, 1});
    std::string first = s.capture();
    drawPicture({0, 1, 0, 1});
    std::string second = s.capture();
    drawPicture({0, 0, 1, 1});
    std::string third = s.capture();
    now.tm_sec = 3;
    std::string nextSecond = s.capture();
    EXPECT_EQ(files(dir), (std::vector<std::string>{"2024-03-07-154502-2.png", "2024-03-07-154502-3.png",
                                                     "2024-03-07-154502.png", "2024-03-07-154503.png"}));
    EXPECT_EQ(second, (dir / "2024-03-07-154502-2.png").string());
    EXPECT_EQ(third, (dir / "2024-03-07-154502-3.png").string());
    PngImage image;
    std::string error;
    ASSERT_TRUE(readPng(first, image, &error)) << error;
    EXPECT_EQ(image.rgba[(40 * kSize + 40) * 4], 255) << "the first picture is still the red one";
    ASSERT_TRUE(readPng(second, image, &error)) << error;
    EXPECT_EQ(image.rgba[(40 * kSize + 40) * 4 + 1], 255) << "the second the green one";
}

// A folder that cannot be written to (here a file stands where it should be) and a disk that
// fills up during the write (a file size limit): one error line each, no file and no temporary
// file left, and the next picture into a good folder is saved.
TEST_F(SnapshotTest, AFailedWriteIsOneErrorLineLeavesNothingAndTheNextSnapshotWorks) {
    drawPicture({0, 0, 1, 1});
    std::ofstream(dir / "blocked") << "a file, not a folder";
    EXPECT_EQ(snapshots(dir / "blocked").capture(), "");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("error: Snapshot not saved: " + (dir / "blocked" / "2024-03-07-154502.png").string(), 0), 0u)
        << lines[0];

    lines.clear();
    fs::create_directories(dir / "full");
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit tiny = old;
    tiny.rlim_cur = 40;  // bytes: less than any picture
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tiny);
    std::string full = snapshots(dir / "full").capture();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(full, "");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("error: Snapshot not saved: "), std::string::npos) << lines[0];
    EXPECT_TRUE(files(dir / "full").empty()) << "no half-written picture, no temporary file";

    lines.clear();
    std::string saved = snapshots(dir / "full").capture();
    EXPECT_EQ(saved, (dir / "full" / "2024-03-07-154502.png").string());
    EXPECT_EQ(files(dir / "full"), std::vector<std::string>{"2024-03-07-154502.png"});
    EXPECT_EQ(lines, std::vector<std::string>{"info: " + saved});
}

// A game killed while it saved a picture leaves its temporary file (this version's and the older
// name alike): the next game removes them when it starts, and leaves alone a temporary file
// that another game is writing at that moment, pictures and every other file.
TEST_F(SnapshotTest, TemporaryFilesLeftByKilledGamesAreRemovedAtStart) {
    const std::vector<std::string> kept{"2024-03-07-154502.png", "2024-03-07-154502.png.tmp.writer", "notes.txt",
                                        "notes.txt.Ab12Cd", "prefs.json"};
    for (const std::string& name : kept) std::ofstream(dir / name) << "x";
    for (const char* left : {"2024-03-07-154502.png.tmp.Ab12Cd", "2024-03-07-154502-2.png.Xy34Zw", "2024-03-07-154503.png.tmp"})
        std::ofstream(dir / left) << "half a picture";
    int writer = ::open((dir / "2024-03-07-154502.png.tmp.writer").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    Snapshots s = snapshots(dir);
    ::close(writer);
    EXPECT_EQ(files(dir), kept);
    EXPECT_TRUE(lines.empty());
}

// Only the newest pictures stay: after each new one is saved, the oldest beyond the limit go
// (by the time in their names, and the number after it); other files are never touched.
TEST_F(SnapshotTest, OnlyTheNewestPicturesStayAfterANewOneIsSaved) {
    for (const char* old : {"2023-12-31-235959.png", "2024-03-07-154502.png", "2024-03-07-154502-2.png",
                            "2024-03-07-154502-10.png", "2024-03-07-154501.png"})
        std::ofstream(dir / old) << "an older picture";
    std::ofstream(dir / "2023-01-01-000000.png.txt") << "not a picture";
    Snapshots s = snapshots(dir);
    s.setKept(3);
    drawPicture({0, 0, 1, 1});
    std::string path = s.capture();
    EXPECT_EQ(path, (dir / "2024-03-07-154502-3.png").string());
    EXPECT_EQ(files(dir), (std::vector<std::string>{"2023-01-01-000000.png.txt", "2024-03-07-154502-10.png",
                                                     "2024-03-07-154502-2.png", "2024-03-07-154502-3.png"}));
    EXPECT_EQ(lines.back(), "info: Snapshots: removed the 3 oldest, keeping the newest 3");
}

TEST(SnapshotSettingTest, TheNumberKeptIsReadAndEachProblemNamed) {
    fs::path file = fs::temp_directory_path() / ("sp_snapshot_setting-" + std::to_string(::getpid()) + ".json");
    int keep = 0;
    std::string error;
    ASSERT_TRUE(readSnapshotSetting(std::string(SP_TEST_CONTENT_DIR) + "/settings/snapshots.json", keep, &error)) << error;
    EXPECT_EQ(keep, Snapshots::kDefaultKept);
    const std::pair<const char*, const char*> broken[] = {
        {"{\"keep\": ", "expected a JSON object"},
        {"{}", "\"keep\" is missing"},
        {"{\"keep\": 0}", "from 1 to 100000"},
        {"{\"keep\": 2.5}", "from 1 to 100000"},
        {"{\"keep\": 18446744073709551615}", "from 1 to 100000"},
        {"{\"keep\": \"many\"}", "from 1 to 100000"},
    };
    for (const auto& [text, why] : broken) {
        std::ofstream(file) << text;
        keep = 7;
        EXPECT_FALSE(readSnapshotSetting(file.string(), keep, &error)) << text;
        EXPECT_NE(error.find(file.string() + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(why), std::string::npos) << error;
        EXPECT_EQ(keep, 7) << "left as it was";
    }
    fs::remove(file);
}

// A data folder on a full disk (a small file system filled up): the error line gives the
// system's reason, and nothing is left behind. Where no file system can be mounted the test
// is skipped.
TEST_F(SnapshotTest, AFullDiskIsSaidInTheErrorLine) {
    fs::path small = dir / "small";
    fs::create_directories(small);
    if (::system(("mount -t tmpfs -o size=64k tmpfs '" + small.string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    {
        std::ofstream filler(small / "filler", std::ios::binary);
        std::string block(4096, 'x');
        for (int i = 0; i < 64 && filler; ++i) filler.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    drawPicture({0, 0, 1, 1});
    std::string path = snapshots(small).capture();
    std::vector<std::string> left = files(small);
    ::system(("umount '" + small.string() + "'").c_str());
    EXPECT_EQ(path, "");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("error: Snapshot not saved: " + (small / "2024-03-07-154502.png").string()), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find("No space left on device"), std::string::npos) << lines[0];
    EXPECT_EQ(left, std::vector<std::string>{"filler"});
}

}  // namespace
}  // namespace sp::test
