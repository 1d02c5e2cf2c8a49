// New files claimed by name without replacing one another, by two processes at once, and the
// temporary-file names the clean-up takes for leftovers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "core/AtomicFile.h"

namespace sp {
namespace {

namespace fs = std::filesystem;

std::string numbered(int n) { return n == 1 ? "a.png" : "a-" + std::to_string(n) + ".png"; }

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("sp-atomic-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// Two processes write 150 files each under the same names at the same moment: every file is
// kept whole under a name of its own, none replaces another, and no temporary file is left.
TEST_F(AtomicFileTest, TwoProcessesWritingTheSameNamesKeepEveryFile) {
    constexpr int kFiles = 150;
    std::vector<pid_t> children;
    for (int writer = 0; writer < 2; ++writer) {
        pid_t pid = ::fork();
        if (pid == 0) {
            int failed = 0;
            for (int i = 0; i < kFiles; ++i) {
                std::string text = "writer " + std::to_string(writer) + " file " + std::to_string(i), path, error;
                failed += !writeNewFile(dir_.string(), numbered, text.data(), text.size(), path, &error);
            }
            ::_exit(failed == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
    }
    std::set<std::string> contents;
    size_t files = 0;
    for (auto& e : fs::directory_iterator(dir_)) {
        ++files;
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
        contents.insert(readAll(e.path()));
    }
    EXPECT_EQ(files, 2u * kFiles);
    EXPECT_EQ(contents.size(), 2u * kFiles) << "no file replaced another";
}

TEST_F(AtomicFileTest, ANameTakenIsPassedOverAndAFailedWriteLeavesNothing) {
    std::ofstream(dir_ / "a.png") << "first";
    std::string path, error;
    ASSERT_TRUE(writeNewFile(dir_.string(), numbered, "second", 6, path, &error)) << error;
    EXPECT_EQ(path, (dir_ / "a-2.png").string());
    EXPECT_EQ(readAll(dir_ / "a.png"), "first");
    EXPECT_EQ(readAll(dir_ / "a-2.png"), "second");

    EXPECT_FALSE(writeNewFile((dir_ / "a.png").string(), numbered, "x", 1, path, &error));
    EXPECT_TRUE(path.empty());
    EXPECT_NE(error.find((dir_ / "a.png" / "a.png").string() + ": cannot create the file (Not a directory)"),
              std::string::npos)
        << error;
}

// File systems without hard links (FAT, some browser ones) claim the name by creating it; the
// browser's in-memory file system says so with EMLINK.
TEST_F(AtomicFileTest, WithoutHardLinksTheNameIsClaimedByCreatingIt) {
    struct NoLinks : FileOps {
        int why = EPERM;
        int link(const std::string&, const std::string&) override {
            errno = why;
            return -1;
        }
    } noLinks;
    for (int why : {EPERM, EMLINK}) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        noLinks.why = why;
        std::ofstream(dir_ / "a.png") << "first";
        std::string path, error;
        ASSERT_TRUE(writeNewFile(dir_.string(), numbered, "second", 6, path, &error, noLinks)) << error;
        EXPECT_EQ(path, (dir_ / "a-2.png").string());
        EXPECT_EQ(readAll(dir_ / "a.png"), "first");
        EXPECT_EQ(readAll(dir_ / "a-2.png"), "second");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
    }
}

// The umask takes rights from others, never the owner's own: under the browser's C library's
// umask of 0777 the settings saved with 0666 less the umask could not be read back, and the
// sound setting was lost at the next visit. Both ways of making a file keep them.
TEST_F(AtomicFileTest, SavedFilesStayReadableByTheirOwnerWhateverTheUmask) {
    struct Case {
        mode_t umask, expected;
    } cases[] = {{022, 0644}, {077, 0600}, {0777, 0600}};
    for (const Case& c : cases) {
        fs::path replaced = dir_ / ("prefs-" + std::to_string(c.umask) + ".json");
        mode_t old = ::umask(c.umask);
        std::string error, path;
        bool atomically = writeFileAtomically(replaced.string(), "{}", 2, &error);
        auto name = [&c](int n) { return "shot-" + std::to_string(c.umask) + "-" + std::to_string(n) + ".png"; };
        bool fresh = writeNewFile(dir_.string(), name, "png", 3, path, &error);
        ::umask(old);
        ASSERT_TRUE(atomically && fresh) << error;
        for (const fs::path& file : {replaced, fs::path(path)}) {
            EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, static_cast<fs::perms>(c.expected))
                << file << " under umask " << std::oct << c.umask;
        }
        EXPECT_EQ(readAll(replaced), "{}");
    }
}

TEST(TemporaryNameTest, OnlyTheWritesOwnTemporaryNamesCount) {
    EXPECT_TRUE(isTemporaryOf("prefs.json.tmp", "prefs.json"));
    EXPECT_TRUE(isTemporaryOf("prefs.json.tmp.Ab12Cd", "prefs.json"));
    for (const char* other : {"prefs.json", "prefs.json.tmp.", "prefs.json.tmp.Ab12C", "prefs.json.tmp.Ab12Cde",
                              "prefs.json.tmp.Ab-2Cd", "prefs.json.bak", "xprefs.json.tmp", "prefs.jsontmp"})
        EXPECT_FALSE(isTemporaryOf(other, "prefs.json")) << other;
}

}  // namespace
}  // namespace sp
