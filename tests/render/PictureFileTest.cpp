// Picture files as the game reads them: lossless WebP keeps every pixel (alpha, and the colour
// under alpha 0), either format is read by its bytes, the rows come bottom first for GL, the
// opaque area beside a WebP is found, and a broken file is one error naming it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/DefaultAssets.h"
#include "render/DecodedPicture.h"
#include "render/PictureFile.h"
#include "render/Webp.h"

namespace sp {
namespace {

namespace fs = std::filesystem;

class PictureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sp_picture_test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "textures");
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    fs::path dir;
};

// 5x3, every alpha from 0 to 255 with colour under each, so a lossy step would show.
PngImage samplePicture() {
    PngImage p;
    p.width = 5;
    p.height = 3;
    for (int i = 0; i < p.width * p.height; ++i) {
        uint8_t v = static_cast<uint8_t>(i * 17);
        p.rgba.insert(p.rgba.end(), {v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(i * 31), v});
    }
    return p;
}

std::vector<uint8_t> webpOf(const PngImage& p) {
    std::vector<uint8_t> bytes;
    std::string problem;
    EXPECT_TRUE(encodeWebpLossless(p.width, p.height, p.rgba.data(), bytes, &problem)) << problem;
    return bytes;
}

std::vector<uint8_t> rowsFlipped(const PngImage& p) {
    std::vector<uint8_t> out;
    size_t row = static_cast<size_t>(p.width) * 4;
    for (int y = p.height - 1; y >= 0; --y) out.insert(out.end(), &p.rgba[y * row], &p.rgba[y * row] + row);
    return out;
}

TEST_F(PictureFileTest, LosslessWebpAndPngReadBackTheSamePixelsInEitherRowOrder) {
    PngImage original = samplePicture();
    std::vector<uint8_t> png;
    ASSERT_TRUE(encodePngRgba(original.width, original.height, original.rgba.data(), png, nullptr));
    // The format is told by the bytes: a WebP named .png reads as WebP.
    for (const std::string& path :
         {write("a.webp", webpOf(original)), write("a.png", png), write("b.png", webpOf(original))}) {
        SCOPED_TRACE(path);
        PngImage top, bottom;
        std::string error;
        ASSERT_TRUE(readPicture(path, top, &error)) << error;
        ASSERT_TRUE(readPicture(path, bottom, &error, PngRows::BottomFirst)) << error;
        EXPECT_EQ(top.width, 5);
        EXPECT_EQ(top.height, 3);
        EXPECT_EQ(top.rgba, original.rgba);
        EXPECT_EQ(bottom.rgba, rowsFlipped(original));
        int w = 0, h = 0, hw = 0, hh = 0;
        EXPECT_TRUE(readPictureSize(path, w, h));
        EXPECT_TRUE(DefaultAssets::pictureSize(path, hw, hh));  // the headless sprites' own header reader
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(5, 3));
        EXPECT_EQ(std::make_pair(hw, hh), std::make_pair(5, 3));
    }
}

TEST_F(PictureFileTest, TheOpaqueAreaBesideAWebpPictureIsRead) {
    PngImage p;
    p.width = p.height = 4;
    p.rgba.assign(64, 255);
    p.rgba[3] = 0;  // one transparent corner: the picture is not opaque as a whole
    std::string path = write("textures/box.webp", webpOf(p));
    std::ofstream((dir / "textures/box.opaque").string()) << "1 1 2 2";
    DecodedPicture d = decodePicture(path);
    ASSERT_EQ(d.error, "");
    EXPECT_FALSE(d.opaque);
    EXPECT_FLOAT_EQ(d.opaqueArea.width, 0.5f);
    EXPECT_FLOAT_EQ(d.opaqueArea.x, 0.25f);
}

TEST_F(PictureFileTest, BrokenFilesAreOneErrorNamingTheFile) {
    std::vector<uint8_t> good = webpOf(samplePicture());
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    std::vector<uint8_t> scrambled = good;
    for (size_t i = 21; i < scrambled.size(); ++i) scrambled[i] = static_cast<uint8_t>(scrambled[i] * 7 + 3);
    // A lossless header asking for 16384 x 16384 pixels (1 GB as RGBA) in a few bytes.
    std::vector<uint8_t> huge = {'R',  'I', 'F', 'F', 26, 0, 0, 0, 'W',  'E',  'B',  'P',
                                 'V',  'P', '8', 'L', 14, 0, 0, 0, 0x2f, 0xff, 0xff, 0xff,
                                 0x0f, 0,   0,   0,   0,  0, 0, 0, 0,    0};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty.webp", {}},
        {"text.webp", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}},
        {"riff.webp", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'}},
        {"cut.webp", cut},
        {"scrambled.webp", scrambled},
        {"huge.webp", huge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = write(c.name, c.bytes);
        PngImage image;
        std::string error;
        EXPECT_FALSE(readPicture(path, image, &error));
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_TRUE(image.rgba.empty());
        DecodedPicture d = decodePicture(path);
        EXPECT_NE(d.error, "");
    }
    PngImage image;
    std::string error;
    EXPECT_FALSE(readPicture((dir / "none.webp").string(), image, &error));
    EXPECT_NE(error.find("none.webp: file not found"), std::string::npos) << error;
}

TEST_F(PictureFileTest, APictureIsItsWebpFileElseItsPng) {
    std::string content = dir.string();
    EXPECT_EQ(pictureFile(content, "soap"), "textures/soap.webp");  // missing: named as the build names it
    write("textures/soap.png", {1});
    EXPECT_EQ(pictureFile(content, "soap"), "textures/soap.png");
    write("textures/soap.webp", {1});
    EXPECT_EQ(pictureFile(content, "soap"), "textures/soap.webp");
}

}  // namespace
}  // namespace sp
