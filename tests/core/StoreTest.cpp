#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/Log.h"
#include "core/Store.h"

#include <nlohmann/json.hpp>

namespace sp {
namespace {

// System calls that fail at one chosen step, as a full or read-only data folder makes them.
class FailingFiles : public FileOps {
public:
    enum Step { None, Create, WriteHalf, Flush, Close, Rename, FolderFlush };
    Step failAt = None;
    int error = ENOSPC;

    int createUnique(std::string& path) override { return failAt == Create ? fail(-1) : FileOps::createUnique(path); }
    ssize_t write(int fd, const void* data, size_t size) override {
        if (failAt != WriteHalf) return FileOps::write(fd, data, size);
        if (wroteHalf_) return fail(-1);
        wroteHalf_ = true;
        return FileOps::write(fd, data, size / 2);  // the disk fills after the first half
    }
    int fsync(int fd) override {
        bool folder = fd == folderFd_;
        if ((failAt == Flush && !folder) || (failAt == FolderFlush && folder)) return fail(-1);
        return FileOps::fsync(fd);
    }
    int openFolder(const std::string& path) override { return folderFd_ = FileOps::openFolder(path); }
    int close(int fd) override {
        int r = FileOps::close(fd);
        return failAt == Close && fd != folderFd_ ? fail(-1) : r;
    }
    int rename(const std::string& from, const std::string& to) override {
        return failAt == Rename ? fail(-1) : FileOps::rename(from, to);
    }

private:
    int fail(int r) {
        errno = error;
        return r;
    }
    bool wroteHalf_ = false;
    int folderFd_ = -100;
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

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
    std::vector<std::string> entries() const {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(dir_)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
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
    EXPECT_EQ(entries(), std::vector<std::string>{"prefs.json"});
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

// A broken file is one line naming the file and what is wrong with it, as for every file the
// game reads (JsonText.h); nothing of it is read.
TEST_F(StoreTest, ABrokenFileSaysWhatIsWrongWithIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"{\"Sound\": 1,", "malformed JSON"},
        {"{\"Sound\": 1, \"Big\": 1e400}", "a number out of range"},
        {"[1, 2]", "expected an object of whole numbers"},
        {"\"Sound\"", "expected an object of whole numbers"},
    };
    for (const auto& [text, why] : cases) {
        SCOPED_TRACE(text);
        std::ofstream(path_, std::ios::trunc) << text;
        lines_.clear();
        Store s(path_, log_);
        EXPECT_EQ(s.getInt("Sound"), 0);
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_NE(lines_[0].find(path_), std::string::npos) << lines_[0];
        EXPECT_NE(lines_[0].find(why), std::string::npos) << lines_[0];
    }
}

TEST_F(StoreTest, AFailedWriteKeepsTheOldFileAndTheValueForThisRun) {
    Store(path_, log_).setInt("Sound", 1);
    std::ifstream before(path_);
    std::string old((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    // The new file cannot be made: the folder refuses it.
    FailingFiles refusing;
    refusing.failAt = FailingFiles::Create;
    refusing.error = EACCES;
    Store s(path_, log_, refusing);
    s.setInt("Sound", 0);
    s.setInt("Music", 3);
    EXPECT_EQ(s.getInt("Sound"), 0);
    EXPECT_EQ(s.getInt("Music"), 3);
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_NE(lines_[0].find("Could not save settings"), std::string::npos) << lines_[0];
    EXPECT_NE(lines_[0].find(path_), std::string::npos) << lines_[0];
    std::ifstream after(path_);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), old);
    EXPECT_EQ(Store(path_, log_).getInt("Sound"), 1) << "the next run reads the old value";

    Store nowhere((dir_ / "no-such-dir" / "prefs.json").string(), log_);
    nowhere.setInt("Sound", 1);
    EXPECT_EQ(nowhere.getInt("Sound"), 1);
    EXPECT_EQ(lines_.size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "no-such-dir"));
}

// Every step of a save can fail on a full or read-only folder: one error line each time, the game
// keeps the value for this run, the old file stays as it was and nothing half-written is left.
TEST_F(StoreTest, AFailedSaveAtAnyStepSaysSoOnceAndLeavesTheOldFileWhole) {
    struct Case {
        FailingFiles::Step step;
        int error;
        const char* says;
    };
    const Case cases[] = {
        {FailingFiles::Create, EROFS, "cannot create the file (Read-only file system)"},
        {FailingFiles::Create, EACCES, "cannot create the file (Permission denied)"},
        {FailingFiles::WriteHalf, ENOSPC, "cannot write the file (No space left on device)"},
        {FailingFiles::Flush, EIO, "cannot flush the file to the disk (Input/output error)"},
        {FailingFiles::Close, EDQUOT, "cannot write the file (Disk quota exceeded)"},
        {FailingFiles::Rename, EROFS, "cannot put the new file in place (Read-only file system)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        { Store(path_, log_).setInt("Sound", 1); }
        std::string before = readAll(path_);
        lines_.clear();
        FailingFiles files;
        files.failAt = c.step;
        files.error = c.error;
        Store s(path_, log_, files);
        s.setInt("Sound", 0);
        EXPECT_EQ(s.getInt("Sound"), 0) << "kept for this run";
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_NE(lines_[0].find(c.says), std::string::npos) << lines_[0];
        EXPECT_NE(lines_[0].find(path_), std::string::npos) << lines_[0];
        EXPECT_EQ(readAll(path_), before);
        EXPECT_EQ(entries(), std::vector<std::string>{"prefs.json"}) << "no temporary file is left";
        EXPECT_EQ(Store(path_, log_).getInt("Sound"), 1);
    }
}

TEST_F(StoreTest, AFolderThatCannotBeFlushedIsReportedThoughTheNewFileIsInPlace) {
    FailingFiles files;
    files.failAt = FailingFiles::FolderFlush;
    files.error = EIO;
    Store(path_, log_, files).setInt("Sound", 1);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find("cannot flush the folder"), std::string::npos) << lines_[0];
    EXPECT_EQ(Store(path_, log_).getInt("Sound"), 1);
}

// A kill between writing a temporary file and renaming it leaves it beside the last good file:
// the next start keeps the good file and removes the leftovers (the older fixed name too), but
// not a temporary file that another game sharing the folder is writing (it holds its lock), nor
// files that only look alike.
TEST_F(StoreTest, TemporaryFilesLeftByKillsAreRemovedAndOnesBeingWrittenAreKept) {
    { Store(path_, log_).setInt("Sound", 1); }
    for (const char* left : {".tmp", ".tmp.Ab12Cd", ".tmp.000000", ".tmp.writer", ".backup", ".tmp.toolong1"})
        std::ofstream(path_ + left) << "{\"Sound\": 0";
    int writer = ::open((path_ + ".tmp.writer").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    Store s(path_, log_);
    ::close(writer);
    EXPECT_EQ(s.getInt("Sound"), 1);
    EXPECT_EQ(entries(), (std::vector<std::string>{"prefs.json", "prefs.json.backup", "prefs.json.tmp.toolong1",
                                                    "prefs.json.tmp.writer"}));
    EXPECT_TRUE(lines_.empty());
}

// Keys this game does not know (values that are not whole numbers, numbers too large, values of
// another version) stay in the file through every save, as they were; a value nested too deeply
// to write back is reported and left out, without a crash.
TEST_F(StoreTest, KeysTheGameDoesNotKnowAreKeptBySaves) {
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    std::ofstream(path_) << R"({"Sound": 1, "Name": "Kitty", "Big": 99999999999, "List": [1, {"a": null}], "Deep": )"
                         << deep << R"(, "Half": 0.5})";
    Store s(path_, log_);
    EXPECT_EQ(lines_.size(), 5u) << "Name, Big, List, Half and Deep are each reported once";
    s.setInt("Sound", 0);
    s.setInt("Music", 2);
    nlohmann::json saved = nlohmann::json::parse(readAll(path_));
    EXPECT_EQ(saved, nlohmann::json::parse(
                         R"({"Sound": 0, "Music": 2, "Name": "Kitty", "Big": 99999999999, "List": [1, {"a": null}], "Half": 0.5})"));
}

// Two games on one data folder: each save changes only what its own run set, over the file as it
// is on the disk at that moment, so neither undoes the other's settings.
TEST_F(StoreTest, TwoStoresOnOneFileKeepEachOthersSettings) {
    Store first(path_, log_), second(path_, log_);
    first.setInt("Sound", 1);
    second.setInt("Stars", 4);
    first.setInt("Level", 3);
    EXPECT_EQ(nlohmann::json::parse(readAll(path_)), nlohmann::json::parse(R"({"Sound": 1, "Stars": 4, "Level": 3})"));
    EXPECT_EQ(first.getInt("Stars"), 4) << "a save reads the other game's settings too";
    EXPECT_TRUE(lines_.empty());
}

// Two processes saving into one folder at once: every save succeeds (no shared temporary file
// to fight over), no temporary file is left, and the file ends with both games' last values.
TEST_F(StoreTest, TwoProcessesSavingAtOnceLoseNoSaveAndNoSetting) {
    constexpr int kSaves = 100;
    std::vector<pid_t> children;
    for (const char* key : {"First", "Second"}) {
        pid_t pid = ::fork();
        if (pid == 0) {
            Log log;
            log.setEcho(false);
            int errors = 0;
            log.addListener([&](LogLevel, const std::string&) { ++errors; });
            Store store(path_, log);
            for (int i = 1; i <= kSaves; ++i) store.setInt(key, i);
            ::_exit(errors == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed in one of the processes";
    }
    EXPECT_EQ(nlohmann::json::parse(readAll(path_)),
              nlohmann::json::parse("{\"First\": " + std::to_string(kSaves) + ", \"Second\": " + std::to_string(kSaves) + "}"));
    EXPECT_EQ(entries(), std::vector<std::string>{"prefs.json"});
}

// A pipe where the settings file should be is refused at once, never waited on.
TEST_F(StoreTest, APipeAsTheSettingsFileIsOneErrorAndNoWait) {
    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    Store s(path_, log_);
    EXPECT_FALSE(s.hasKey("Sound"));
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find(path_ + ": is not a regular file"), std::string::npos) << lines_[0];
}

// Whatever byte a damaged file ends at, the store reads it as empty (saying so once) or with the
// value whole; it never crashes and never makes up a value.
TEST_F(StoreTest, ASettingsFileCutAtAnyByteReadsAsEmptyOrTheValueWhole) {
    const std::string whole = "{\n  \"Other\": 7,\n  \"Sound\": 1\n}\n";
    for (size_t n = 0; n <= whole.size(); ++n) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << whole.substr(0, n);
        lines_.clear();
        Store s(path_, log_);
        SCOPED_TRACE("cut at byte " + std::to_string(n));
        if (s.hasKey("Sound")) {
            EXPECT_EQ(s.getInt("Sound"), 1);
            EXPECT_EQ(s.getInt("Other"), 7);
        } else {
            EXPECT_EQ(s.getInt("Other"), 0);
            EXPECT_EQ(lines_.size(), 1u);
        }
    }
}

TEST_F(StoreTest, StoredNumbersThatDoNotFitAreReportedAndIgnored) {
    std::ofstream(path_) << R"({"Sound": 99999999999, "Big": -2147483649, "Max": 2147483647, "Min": -2147483648, "U": 18446744073709551615})";
    Store s(path_, log_);
    EXPECT_FALSE(s.hasKey("Sound"));
    EXPECT_FALSE(s.hasKey("Big"));
    EXPECT_FALSE(s.hasKey("U"));
    EXPECT_EQ(s.getInt("Max"), 2147483647);
    EXPECT_EQ(s.getInt("Min"), -2147483648);
    ASSERT_EQ(lines_.size(), 3u);
    EXPECT_NE(lines_[0].find("\"Big\" is -2147483649, too large"), std::string::npos) << lines_[0];
}

TEST_F(StoreTest, AFolderWhereTheSettingsFileShouldBeIsOneErrorAndNoSettings) {
    std::filesystem::create_directories(path_);
    Store s(path_, log_);
    EXPECT_FALSE(s.hasKey("Sound"));
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find("is a folder"), std::string::npos) << lines_[0];
}

}  // namespace sp
