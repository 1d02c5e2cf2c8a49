// The opaque mask the content build writes beside each picture: which cells
// count as opaque, the file read back as written, and files that cannot be used
// refused with their name.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "render/OpaqueArea.h"

namespace sp {
namespace {

// A 20 x 12 picture, transparent but for an opaque block over x 0..9, y 0..7
// (rows from the top) and a faint one (alpha 100) over x 10..19.
PngImage picture() {
    PngImage image;
    image.width = 20;
    image.height = 12;
    image.rgba.assign(20 * 12 * 4, 0);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            uint8_t a = x < 10 && y < 8 ? 255 : (x >= 10 ? 100 : 0);
            image.rgba[(static_cast<size_t>(y) * 20 + static_cast<size_t>(x)) * 4 + 3] = a;
        }
    }
    return image;
}

TEST(OpaqueMaskTest, ACellIsOpaqueWhenMostOfItsPixelsAreAtLeastHalfOpaque) {
    OpaqueMask mask = opaqueMaskOf(picture(), 8);
    ASSERT_EQ(mask.columns, 3);  // 8 + 8 + 4 pixels
    ASSERT_EQ(mask.rows, 2);     // 8 + 4
    // Cell (1, 0) holds x 8..15 of the top rows: 2 of its 8 columns opaque, so
    // not opaque.
    const uint8_t expected[] = {1, 0, 0, 0, 0, 0};
    EXPECT_EQ(mask.cells, std::vector<uint8_t>(expected, expected + 6));
    // u right, v up: the opaque block is the top left.
    EXPECT_TRUE(mask.opaqueAt(0.1f, 0.9f));
    EXPECT_FALSE(mask.opaqueAt(0.1f, 0.1f));
    EXPECT_FALSE(mask.opaqueAt(0.9f, 0.9f));
    EXPECT_FALSE(mask.opaqueAt(-0.1f, 0.9f));
    EXPECT_FALSE(mask.opaqueAt(0.1f, 1.0f));
}

TEST(OpaqueMaskTest, AMaskIsReadBackAsWrittenAndABrokenFileIsRefusedWithItsName) {
    auto dir = std::filesystem::temp_directory_path() / ("sp_mask_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    OpaqueMask mask;
    mask.columns = 11;  // two bytes a row, the second partly used
    mask.rows = 3;
    for (int i = 0; i < 33; ++i) mask.cells.push_back(i % 3 == 0 ? 1 : 0);
    std::string error, path = (dir / "m.mask").string();
    ASSERT_TRUE(writeOpaqueMask(path, mask, &error)) << error;
    OpaqueMask back;
    ASSERT_TRUE(readOpaqueMask(path, back, &error)) << error;
    EXPECT_EQ(back.columns, 11);
    EXPECT_EQ(back.rows, 3);
    EXPECT_EQ(back.cells, mask.cells);

    struct Case {
        const char* bytes;
        size_t size;
        const char* problem;
    };
    const Case cases[] = {
        {"P1\n1 1\n0", 8, "not a P4 PBM bitmap"},
        {"P4\n0 1\n\x80", 8, "its size is missing"},
        {"P4\n# made by hand\n9 2\n\x80", 22, "cut short"},
        {"P4\n1 1x\x80", 8, "its header is broken"},
    };
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary).write(c.bytes, static_cast<std::streamsize>(c.size));
        OpaqueMask refused;
        EXPECT_FALSE(readOpaqueMask(path, refused, &error)) << c.problem;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
    EXPECT_FALSE(readOpaqueMask((dir / "none.mask").string(), back, &error));
    EXPECT_NE(error.find("none.mask: cannot be read"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sp
