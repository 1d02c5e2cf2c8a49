// A file's bytes read-only: mapped where the system maps files, read otherwise, the same bytes
// either way; missing files and folders give one reason, empty files read as empty.
#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.h"
#include "audio/MappedFile.h"

namespace sp {
namespace {

TEST(MappedFile, GivesTheFileBytesAndOneReasonWhenItCannot) {
    test::TempDir dir{"mapped"};
    std::vector<uint8_t> bytes(70000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + i / 256);
    std::ofstream(dir.file("some.bin"), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::ofstream(dir.file("empty.bin"), std::ios::binary).close();

    std::string why;
    std::shared_ptr<const MappedFile> file = MappedFile::open(dir.file("some.bin"), why);
    ASSERT_NE(file, nullptr) << why;
    EXPECT_TRUE(file->mapped());
    EXPECT_EQ(std::vector<uint8_t>(file->data(), file->data() + file->size()), bytes);

    std::shared_ptr<const MappedFile> empty = MappedFile::open(dir.file("empty.bin"), why);
    ASSERT_NE(empty, nullptr) << why;
    EXPECT_EQ(empty->size(), 0u);

    EXPECT_EQ(MappedFile::open(dir.file("absent.bin"), why), nullptr);
    EXPECT_EQ(why, "cannot open the file");
    why.clear();
    EXPECT_EQ(MappedFile::open(dir.path().string(), why), nullptr);
    EXPECT_EQ(why, "not a regular file");
}

}  // namespace
}  // namespace sp
