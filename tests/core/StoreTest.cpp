#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Log.h"
#include "core/Store.h"

namespace sp {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("sp-store-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "prefs.json").string();
        std::filesystem::remove(path_);
        log_.setEcho(false);
        log_.addListener([this](LogLevel, const std::string& s) { lines_.push_back(s); });
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
    std::string path_;
    Log log_;
    std::vector<std::string> lines_;
};

TEST_F(StoreTest, ValuesSurviveARestartAndNothingStoredReadsZero) {
    {
        Store s(path_, log_);
        EXPECT_EQ(s.getInt("Sound"), 0);
        s.setInt("Sound", 1);
    }
    Store again(path_, log_);
    EXPECT_EQ(again.getInt("Sound"), 1);
    EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
    EXPECT_TRUE(lines_.empty());
}

TEST_F(StoreTest, ACorruptFileIsReportedOnceAndReadAsEmpty) {
    std::ofstream(path_) << "{\"Sound\": 1,";  // cut off mid-write by some other program
    Store s(path_, log_);
    EXPECT_EQ(s.getInt("Sound"), 0);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find(path_), std::string::npos);
    s.setInt("Sound", 1);  // the next write repairs it
    EXPECT_EQ(Store(path_, log_).getInt("Sound"), 1);
}

TEST_F(StoreTest, AFailedWriteKeepsTheOldFileAndTheValueForThisRun) {
    Store s((dir_ / "no-such-dir" / "prefs.json").string(), log_);
    s.setInt("Sound", 1);
    EXPECT_EQ(s.getInt("Sound"), 1);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find("Could not save"), std::string::npos);
}

}  // namespace sp
