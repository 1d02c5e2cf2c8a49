// The desktop share layer: the request in the trace with a content URI and the PNG type, the
// picture handed to the opener unless recording (by its absolute path, with its failure said),
// the editor flag, and a missing picture.
#include <chrono>
#include <thread>

#include "HomeTestFixture.h"
#include "photos/DesktopShare.h"

namespace sp::test {
namespace {

class ShareTest : public HomeTest {
protected:
    // The content is only a few letters, since these tests look at path, type and URI. The stream
    // closes at the end of its statement, so the file is complete on return. A folder within
    // `name` has to exist already.
    std::filesystem::path picture(const std::string& name) {
        std::filesystem::path p = dir_ / name;
        std::ofstream(p) << "png";
        return p;
    }
    // Reads the trace back, one JSON value a line, and keeps the share requests in the order they
    // were made. The caller closes the trace first.
    std::vector<Json> shares() {
        std::vector<Json> out;
        std::ifstream in(dir_ / "t.jsonl");
        for (std::string line; std::getline(in, line);) {
            Json e = Json::parse(line);
            if (e["kind"] == "share") out.push_back(e);
        }
        return out;
    }
};

TEST(ContentUriTest, NamesTheFileUnderTheAuthorityWithItsNameEncoded) {
    EXPECT_EQ(contentUri("com.x.photos", "/data/a/2024-03-07-154502.png"), "content://com.x.photos/snapshots/2024-03-07-154502.png");
    // Only the last part of the path goes into the URI. "#" has to be encoded, because in a URI it
    // would begin the fragment and cut the name short.
    EXPECT_EQ(contentUri("com.x.photos", "/d/my pic#1.png"), "content://com.x.photos/snapshots/my%20pic%231.png");
}

TEST_F(ShareTest, ARequestIsTracedWithAContentUriAndThePngTypeAndOnlyOpenedWhenAsked) {
    std::string error;
    ASSERT_TRUE(engine().trace().open((dir_ / "t.jsonl").string(), &error)) << error;
    std::filesystem::path opener = dir_ / "opener.sh", out = dir_ / "opener.out";
    // The script writes its argument count and first argument under a temporary name, then moves
    // the file into place. Waiting for `out` to exist is therefore enough: it never appears half
    // written.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out.string() << ".tmp\"\nmv \""
                          << out.string() << ".tmp\" \"" << out.string() << "\"\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);

    // Both shares get the same opener, but this one only records. If it ran the script too, the
    // output could name picture `a` instead of `b`.
    DesktopShare recorded(engine().log(), engine().trace(), ShareMode::Record, false, opener.string());
    recorded.setAuthority("com.x.photos");
    std::filesystem::path a = picture("2024-03-07-154502.png");
    EXPECT_FALSE(recorded.inEditor());
    EXPECT_TRUE(recorded.shareImage(a.string()));
    DesktopShare opened(engine().log(), engine().trace(), ShareMode::Open, false, opener.string());
    std::filesystem::path b = picture("2024-03-07-154503.png");
    EXPECT_TRUE(opened.shareImage(b.string()));
    // The opener is a process of its own and may finish after shareImage() has returned, so the
    // test waits for its file, 500 x 10 ms = 5 s at most.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream result(out);
    std::string count, argument;
    std::getline(result, count);
    std::getline(result, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, b.string()) << "the opener gets the picture itself";
    engine().trace().close();

    std::vector<Json> s = shares();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0]["path"], a.string());
    EXPECT_EQ(s[0]["uri"], "content://com.x.photos/snapshots/2024-03-07-154502.png");
    EXPECT_EQ(s[0]["type"], "image/png");
    // Only `recorded` was given an authority, so for the second request just the scheme is
    // checked.
    EXPECT_EQ(s[1]["uri"].get<std::string>().rfind("content://", 0), 0u);
    EXPECT_EQ(recorded.shared(), std::vector<std::string>{a.string()});
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(ShareTest, TheEditorFlagAndAMissingPicture) {
    DesktopShare editor(engine().log(), engine().trace(), ShareMode::Record, true);
    EXPECT_TRUE(editor.inEditor());
    // The file was never created. The request must return false, leave one message that names the
    // file, and stay out of shared().
    EXPECT_FALSE(editor.shareImage((dir_ / "gone.png").string()));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("gone.png: nothing to share"), std::string::npos) << errors_[0];
    EXPECT_TRUE(editor.shared().empty());
}

// A data folder whose name starts with "-" reaches the opener as an absolute path, never as an
// option; an opener that ends with a failure (no viewer, a refused file) is said in a warning.
TEST_F(ShareTest, TheOpenerGetsAnAbsolutePathAndItsFailureIsSaid) {
    std::filesystem::path opener = dir_ / "opener.sh", out = dir_ / "opener.out";
    // The output file is moved into place before the script ends with code 4, so once the failure
    // has been reported the file is there to read.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"" << out.string() << ".tmp\"\nmv \"" << out.string()
                          << ".tmp\" \"" << out.string() << "\"\nexit 4\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(dir_ / "-data");
    picture("-data/2024-03-07-154502.png");
    std::filesystem::path before = std::filesystem::current_path();
    // The relative path only means something from inside `dir_`, so the working folder is changed
    // for the call. It belongs to the whole process and is put back at once; the check between is
    // an EXPECT, which lets the test reach that line even when it fails.
    std::filesystem::current_path(dir_);
    DesktopShare share(engine().log(), engine().trace(), ShareMode::Open, false, opener.string());
    EXPECT_TRUE(share.shareImage("-data/2024-03-07-154502.png"));
    std::filesystem::current_path(before);
    std::string expected = (dir_ / "-data" / "2024-03-07-154502.png").string();
    // The opener's exit is noticed through poll(), so the loop keeps calling it until the warning
    // arrives, for about 5 s at most.
    for (int i = 0; i < 500 && errors_.empty(); ++i) {
        share.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream result(out);
    std::string argument;
    std::getline(result, argument);
    EXPECT_EQ(argument, expected);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("could not open " + expected + " (exit code 4)"), std::string::npos) << errors_[0];
    share.poll();
    EXPECT_EQ(errors_.size(), 1u) << "said once";
}

}  // namespace
}  // namespace sp::test
