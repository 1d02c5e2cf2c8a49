// The software renderer's thread count: from the measured table, capped by cores and memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backend/gles/RasterThreads.h"

namespace sp {
namespace {

namespace fs = std::filesystem;

// Two sizes as bench/threads/run.sh writes them: at 540x960 three threads come within 10 % of
// the best (four); at 1080x1920 the time falls to eight threads.
RasterTable measured() {
    RasterTable t;
    t.sizes.push_back({540, 960, {6.0, 3.4, 2.15, 2.0, 2.1, 2.3}});
    t.sizes.push_back({1080, 1920, {24, 12.5, 8.6, 6.6, 5.4, 4.7, 4.3, 4.0, 4.1, 4.2}});
    return t;
}

TEST(RasterThreadsTest, TheFewestThreadsWithinATenthOfTheBestAtTheNearestSize) {
    struct Case {
        int width, height, cores, threads;
        const char* why;
    } cases[] = {
        {540, 960, 15, 3, "2.15 ms is within 10 % of the best, 2.0"},
        {540, 960, 2, 2, "two cores: the best of one and two"},
        {540, 960, 1, 1, "one core"},
        {360, 640, 15, 3, "smaller than any measured size: the smallest"},
        {720, 1280, 15, 3, "nearer 540x960 (0.92M against 2.07M pixels: a ratio of 1.78 against 2.25)"},
        {1080, 1920, 15, 7, "4.3 ms is within 10 % of 4.0"},
        {1080, 2400, 15, 7, "larger than any: the largest"},
        {1080, 1920, 4, 4, "four cores: the best of the first four"},
        {1080, 1920, 64, 7, "more cores than measured counts: the counts measured"},
    };
    const RasterTable table = measured();
    for (const Case& c : cases)
        EXPECT_EQ(measuredRasterThreads(table, c.width, c.height, c.cores), c.threads)
            << c.width << "x" << c.height << " on " << c.cores << " cores: " << c.why;
    EXPECT_EQ(measuredRasterThreads(RasterTable{}, 540, 960, 15), 0);
}

TEST(RasterThreadsTest, TheOldRuleGivesFourThreadsToSmallSurfaces) {
    EXPECT_EQ(ruledRasterThreads(540, 960, 15), 4);
    EXPECT_EQ(ruledRasterThreads(540, 960, 2), 2);
    EXPECT_EQ(ruledRasterThreads(1080, 1920, 15), 15);
}

// In a process with a limited address space Mesa's driver crashes making its context when it
// starts a thread per core: the threads are cut to what the limit holds.
TEST(RasterThreadsTest, AnAddressSpaceLimitCutsTheThreadsToWhatItHolds) {
    constexpr unsigned long long kMb = 1024ULL * 1024;
    const std::pair<unsigned long long, int> cases[] = {
        {0, 0}, {256 * kMb, 1}, {768 * kMb, 1}, {1024 * kMb, 3}, {2048 * kMb, 9}, {4096 * kMb, 22}};
    for (auto [limit, threads] : cases) EXPECT_EQ(rasterThreadsWithin(limit), threads) << limit / kMb << " MB";
}

// The shipped table is read whole and chooses within the cores of any machine.
TEST(RasterThreadsTest, TheShippedTableReads) {
    RasterTable table;
    std::string error;
    ASSERT_TRUE(readRasterTable(std::string(SP_TEST_CONTENT_DIR) + "/settings/raster_threads.json", table, &error))
        << error;
    EXPECT_FALSE(table.machine.empty());
    EXPECT_GE(table.sizes.size(), 5u);
    for (int cores : {1, 4, 15, 64}) {
        int threads = measuredRasterThreads(table, 540, 960, cores);
        EXPECT_GE(threads, 1);
        EXPECT_LE(threads, cores);
    }
}

TEST(RasterThreadsTest, ABrokenTableIsOneLineNamingTheFileAndTheProblem) {
    const fs::path file = fs::temp_directory_path() / "sp_raster_threads_test.json";
    struct Case {
        const char* text;  // null: no file
        const char* problem;
    } cases[] = {
        {nullptr, "cannot read"},
        {"{\"sizes\": [", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {"{\"machine\": \"m\"}", "\"sizes\" must be a list"},
        {"{\"sizes\": []}", "\"sizes\" must be a list"},
        {"{\"sizes\": [{\"width\": 540, \"wall_ms\": [2]}]}", "\"width\" and \"height\""},
        {"{\"sizes\": [{\"width\": -5, \"height\": 960, \"wall_ms\": [2]}]}", "\"width\" and \"height\""},
        {"{\"sizes\": [{\"width\": 540, \"height\": 960, \"wall_ms\": []}]}", "\"wall_ms\""},
        {"{\"sizes\": [{\"width\": 540, \"height\": 960, \"wall_ms\": [2, 0]}]}", "positive milliseconds"},
        {"{\"sizes\": [{\"width\": 540, \"height\": 960, \"wall_ms\": [2, \"x\"]}]}", "positive milliseconds"},
    };
    for (const Case& c : cases) {
        fs::remove(file);
        if (c.text) std::ofstream(file) << c.text;
        RasterTable table;
        table.machine = "left over";
        std::string error;
        EXPECT_FALSE(readRasterTable(file.string(), table, &error)) << (c.text ? c.text : "no file");
        EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_TRUE(table.sizes.empty() && table.machine.empty());
    }
    fs::remove(file);
}

}  // namespace
}  // namespace sp
