// PNG writing: the file is 24-bit RGB of the right size (read back with libpng itself), and a
// failed write leaves nothing behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "render/Png.h"

namespace sp {
namespace {

namespace fs = std::filesystem;

// Sends known pixels through the PNG writer and reader, on disk and in memory, and compares what
// comes back. Each test starts with an empty folder of its own, so counting its entries shows
// whether a write left something extra. The reader hands out four bytes a pixel even for RGB
// files, so those tests walk the two buffers with strides of 3 and 4. Tests of failing calls check
// that the error begins with the name they passed, and spoil a file or its header by hand to reach
// the reader's refusals.
class PngTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test and process: ctest runs these cases side by side.
        dir = fs::temp_directory_path() /
              ("sp_png_test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that ended early may have left a folder of this name;
        // its files would upset the counts.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Counts the entries directly in the folder, subfolders included but not their contents; the
    // `{}` is the end iterator.
    size_t filesInDir() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})); }
    fs::path dir;
};

// The zeros stay when the file cannot be opened, so the size checks fail instead of reading unset
// values.
struct PngHeader {
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
};

// Asks libpng directly, because readPng widens pixels to RGBA and would hide the colour type
// stored in the file.
PngHeader readHeader(const fs::path& path) {
    PngHeader h;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return h;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a non-zero value; the reads are then
    // skipped and both the structs and the file are still released.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        png_get_IHDR(png, info, &h.width, &h.height, &h.bitDepth, &h.colourType, nullptr, nullptr, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return h;
}

TEST_F(PngTest, WritesA24BitRgbFileOfTheGivenSizeThatReadsBackTheSame) {
    const int w = 7, h = 3;
    std::vector<uint8_t> rgb(w * h * 3);
    // Values wrap at 256 and step by 11; a row of 21 bytes shifts them by 231, so rows that
    // changed places would not match.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 11);
    fs::path file = dir / "shot.png";
    std::string error;
    ASSERT_TRUE(writePngRgb(file.string(), w, h, rgb.data(), &error)) << error;
    PngHeader header = readHeader(file);
    EXPECT_EQ(header.width, 7u);
    EXPECT_EQ(header.height, 3u);
    EXPECT_EQ(header.bitDepth, 8);
    EXPECT_EQ(header.colourType, PNG_COLOR_TYPE_RGB);
    PngImage image;
    ASSERT_TRUE(readPng(file.string(), image, &error)) << error;
    // Pixel 1 is bytes 3 to 5 of what was written and bytes 4 to 7 of what was read; byte 7 is the
    // alpha the reader fills in.
    for (int i = 0; i < w * h; ++i) {
        ASSERT_EQ(image.rgba[i * 4], rgb[i * 3]) << "pixel " << i;
        ASSERT_EQ(image.rgba[i * 4 + 2], rgb[i * 3 + 2]) << "pixel " << i;
        ASSERT_EQ(image.rgba[i * 4 + 3], 255);
    }
    EXPECT_EQ(filesInDir(), 1u);  // no temporary file left beside it
}

// The umask takes rights from others, never the owner's own: under the browser's C library's
// umask of 0777 a picture saved with 0666 less the umask could not be read back to be shared.
TEST_F(PngTest, ASavedPictureStaysReadableByItsOwnerWhateverTheUmask) {
    const uint8_t rgb[3] = {1, 2, 3};
    struct Case {
        // The expected mode is 0666 less the umask, with the owner's read and write added back:
        // 0777 leaves nothing of 0666, yet the file must have 0600.
        mode_t umask, expected;
    } cases[] = {{022, 0644}, {077, 0600}, {0777, 0600}, {0, 0666}};
    for (const Case& c : cases) {
        fs::path file = dir / ("shot-" + std::to_string(c.umask) + ".png");
        // The umask belongs to the whole process, so it is put back before any assertion: a
        // failing ASSERT leaves the test at once and would keep 0777 for whatever runs next.
        mode_t old = ::umask(c.umask);
        std::string error;
        bool written = writePngRgb(file.string(), 1, 1, rgb, &error);
        ::umask(old);
        ASSERT_TRUE(written) << error;
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, static_cast<fs::perms>(c.expected))
            << "umask " << std::oct << c.umask;
        PngImage image;
        EXPECT_TRUE(readPng(file.string(), image, &error)) << error;
    }
}

TEST_F(PngTest, ReadBottomFirstGivesTheSameRowsInTheOtherOrder) {
    const int w = 5, h = 4;
    std::vector<uint8_t> rgba(w * h * 4);
    // A row is 20 bytes, so each starts 140 further on modulo 256 (0, 140, 24, 164); no two rows
    // are alike and a wrong order shows.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7);
    fs::path file = dir / "rows.png";
    std::string error;
    ASSERT_TRUE(writePngRgba(file.string(), w, h, rgba.data(), &error)) << error;
    PngImage top, bottom;
    ASSERT_TRUE(readPng(file.string(), top, &error)) << error;
    ASSERT_TRUE(readPng(file.string(), bottom, &error, PngRows::BottomFirst)) << error;
    EXPECT_EQ(top.rgba, rgba);
    const size_t row = w * 4;
    // Row y of the source must lie at row h - 1 - y: with four rows, row 0 is found at bytes 60 to
    // 79.
    for (int y = 0; y < h; ++y)
        EXPECT_TRUE(std::equal(rgba.begin() + static_cast<long>(y * row), rgba.begin() + static_cast<long>((y + 1) * row),
                               bottom.rgba.begin() + static_cast<long>((h - 1 - y) * row)))
            << "row " << y;
}

// The encoding snapshots use: the same pixels back, in either format.
TEST_F(PngTest, QuickFilesReadBackTheSamePixels) {
    const int w = 33, h = 9;
    std::vector<uint8_t> rgba(w * h * 4), rgb(w * h * 3);
    // i * 13 alone would repeat every 256 bytes; adding i / 40 breaks that period.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 13 + i / 40);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 5 + i / 30);
    std::string error;
    ASSERT_TRUE(writePngRgba((dir / "a.png").string(), w, h, rgba.data(), &error, PngEncoding::Quick)) << error;
    ASSERT_TRUE(writePngRgb((dir / "b.png").string(), w, h, rgb.data(), &error, PngEncoding::Quick)) << error;
    PngImage a, b;
    ASSERT_TRUE(readPng((dir / "a.png").string(), a, &error)) << error;
    ASSERT_TRUE(readPng((dir / "b.png").string(), b, &error)) << error;
    EXPECT_EQ(a.rgba, rgba);
    // Stops here on a wrong size, since the loop below indexes b up to four bytes for each of the
    // 297 pixels.
    ASSERT_EQ(b.rgba.size(), rgba.size());
    for (int i = 0; i < w * h; ++i)
        ASSERT_TRUE(std::equal(&rgb[i * 3], &rgb[i * 3 + 3], &b.rgba[i * 4]) && b.rgba[i * 4 + 3] == 255) << "pixel " << i;
    EXPECT_EQ(filesInDir(), 2u);
}

// Pictures are encoded once into room for the largest file they can make: noise, which deflate
// cannot shrink, still fits and reads back whole in either encoding.
TEST_F(PngTest, NoiseEncodesInMemoryInEitherEncoding) {
    const int w = 97, h = 61;
    std::vector<uint8_t> rgb(w * h * 3);
    uint32_t state = 12345;
    // The fixed seed gives the same noise on every run. The top byte is used because the low bits
    // of such a generator repeat after a few steps.
    for (uint8_t& v : rgb) v = static_cast<uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
    for (PngEncoding encoding : {PngEncoding::Small, PngEncoding::Quick}) {
        std::vector<uint8_t> png;
        std::string problem, error;
        ASSERT_TRUE(encodePngRgb(w, h, rgb.data(), png, &problem, encoding)) << problem;
        // The pixels take 17751 bytes and each of the 61 rows adds a filter byte, so room for the
        // pixels alone would not hold the file.
        EXPECT_GT(png.size(), rgb.size());  // noise: larger than its pixels
        PngImage back;
        ASSERT_TRUE(decodePng(png.data(), png.size(), "noise", back, &error)) << error;
        ASSERT_EQ(back.width * back.height, w * h);
        for (int i = 0; i < w * h; ++i)
            ASSERT_TRUE(std::equal(&rgb[i * 3], &rgb[i * 3 + 3], &back.rgba[i * 4])) << "pixel " << i;
    }
}

TEST_F(PngTest, FailuresNameTheFileAndLeaveNoFileBehind) {
    std::vector<uint8_t> rgb(4 * 4 * 3, 128);
    struct Case {
        std::string path;
        int w, h;
    };
    // The buffer holds only 4 x 4 pixels, so the tall case, which would need 12 MB, must be
    // refused before its rows are read.
    const Case cases[] = {
        {(dir / "missing-folder" / "shot.png").string(), 4, 4},
        {(dir / "zero.png").string(), 0, 4},
        {(dir / "huge.png").string(), 4, 1 << 20},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(writePngRgb(c.path, c.w, c.h, rgb.data(), &error)) << c.path;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the error begins with the path.
        EXPECT_EQ(error.rfind(c.path, 0), 0u) << error;
    }
    EXPECT_EQ(filesInDir(), 0u);
}

TEST_F(PngTest, ReadingABrokenOrMissingFileFailsWithItsName) {
    fs::path broken = dir / "broken.png";
    FILE* f = std::fopen(broken.c_str(), "wb");
    // The eight signature bytes are right and what follows is no chunk, so a check of the
    // signature alone would not catch this file.
    std::fputs("\x89PNG\r\n\x1a\n not really", f);
    std::fclose(f);
    for (const fs::path& path : {broken, dir / "absent.png"}) {
        PngImage image;
        std::string error;
        EXPECT_FALSE(readPng(path.string(), image, &error));
        EXPECT_EQ(error.rfind(path.string(), 0), 0u) << error;
        EXPECT_TRUE(image.rgba.empty());
    }
}

// A 1x1 picture whose header is rewritten to claim another size (its checksum mended).
std::vector<uint8_t> pictureClaiming(const fs::path& dir, png_uint_32 width, png_uint_32 height) {
    fs::path path = dir / "small.png";
    const uint8_t rgb[3] = {1, 2, 3};
    EXPECT_TRUE(writePngRgb(path.string(), 1, 1, rgb, nullptr));
    FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<uint8_t> bytes(static_cast<size_t>(fs::file_size(path)));
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, five bytes, then the CRC.
    png_save_uint_32(&bytes[16], width);
    png_save_uint_32(&bytes[20], height);
    // The checksum covers the chunk's type and its 13 data bytes, 17 from offset 12, but not the
    // length before them. Left unmended, it would make libpng reject the header for its checksum,
    // whatever size it claims.
    uLong crc = crc32(0, &bytes[12], 17);
    png_save_uint_32(&bytes[29], static_cast<png_uint_32>(crc));
    return bytes;
}

TEST_F(PngTest, APictureLargerThan4096ASideIsRefusedBeforeItsMemoryIsTaken) {
    struct Case {
        png_uint_32 width, height;
        bool tooLarge;
    };
    // 16384 x 16384 would take 1 GB as RGBA. The single-row and single-column cases show that each
    // side is limited by itself, not the area, and 4096 is still allowed.
    for (Case c : {Case{16384, 16384, true}, Case{4097, 1, true}, Case{1, 4097, true}, Case{4096, 16, false}}) {
        std::vector<uint8_t> bytes = pictureClaiming(dir, c.width, c.height);
        PngImage image;
        std::string error;
        // All four cases fail, the allowed size too, so only the message tells a refused size from
        // missing pixel data.
        EXPECT_FALSE(decodePng(bytes.data(), bytes.size(), "big.png", image, &error));  // its data is 1x1
        bool saysTooLarge = error.find("big.png: picture too large: " + std::to_string(c.width) + "x" +
                                       std::to_string(c.height)) == 0;
        EXPECT_EQ(saysTooLarge, c.tooLarge) << error;
        EXPECT_TRUE(image.rgba.empty());
    }
}

}  // namespace
}  // namespace sp
