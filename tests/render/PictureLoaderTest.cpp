// Pictures read ahead on worker threads: the same pixels as reading them when asked, each handed
// over once, errors kept for the one who asks, and a Graphics that takes them instead of reading
// the file again.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "RenderFixture.h"
#include "render/PictureLoader.h"

namespace sp::test {
namespace {

namespace fs = std::filesystem;

// A 2 x 2 picture, top row half-transparent red and green, bottom row blue and white; an opaque
// one; one cut short after its header; and one that is not there.
class PictureFiles {
public:
    PictureFiles() : dir_(fs::temp_directory_path() / ("sp_pictures_" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
        const uint8_t see[] = {255, 0, 0, 128, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        const uint8_t solid[] = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 1, 2, 3, 255};
        std::string error;
        writePngRgba(path("see"), 2, 2, see, &error);
        writePngRgba(path("solid"), 2, 2, solid, &error);
        std::ifstream whole(path("solid"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
        std::ofstream(path("cut"), std::ios::binary) << bytes.substr(0, 40);
    }
    ~PictureFiles() { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / (name + ".png")).string(); }
    // The same file by the `n`th of as many different paths ("DIR/././see.png").
    std::string samePath(int n, const std::string& name) const {
        std::string dots;
        for (int i = 0; i < n; ++i) dots += "./";
        return (dir_ / (dots + name + ".png")).string();
    }
    std::vector<std::string> all() const { return {path("see"), path("solid"), path("cut"), path("gone")}; }

private:
    fs::path dir_;
};

class PictureLoaderTest : public ::testing::TestWithParam<unsigned> {  // workers; 0 = read at once
protected:
    PictureFiles files;
};

TEST_P(PictureLoaderTest, HandsOverWhatReadingWhenAskedGivesOnceEach) {
    PictureLoader loader(GetParam());
    for (const std::string& p : files.all()) loader.start(p);
    loader.start(files.path("see"));  // already queued: read once
    for (const std::string& p : files.all()) {
        SCOPED_TRACE(p);
        DecodedPicture ahead, now = decodePicture(p);
        ASSERT_TRUE(loader.take(p, ahead));
        EXPECT_EQ(ahead.image.width, now.image.width);
        EXPECT_EQ(ahead.image.rgba, now.image.rgba);
        EXPECT_EQ(ahead.opaque, now.opaque);
        EXPECT_EQ(ahead.error, now.error);
        EXPECT_EQ(ahead.error.empty(), ahead.image.width == 2);
        EXPECT_FALSE(loader.take(p, ahead)) << "handed over twice";
    }
    DecodedPicture see = decodePicture(files.path("see"));
    const std::vector<uint8_t> bottomBlueThenWhite = {0, 0, 255, 255, 255, 255, 255, 255};
    EXPECT_EQ(std::vector<uint8_t>(see.image.rgba.begin(), see.image.rgba.begin() + 8), bottomBlueThenWhite);
    EXPECT_EQ(see.image.rgba[8], 128) << "red at half alpha, premultiplied";
    EXPECT_FALSE(see.opaque);
    EXPECT_TRUE(decodePicture(files.path("solid")).opaque);
    EXPECT_NE(decodePicture(files.path("gone")).error.find("gone.png"), std::string::npos);
}

// What is ready goes without waiting, failures stay for take(), dropped reads are gone, and
// reading goes on after a drop.
TEST_P(PictureLoaderTest, TakeReadyLeavesFailuresAndDropUntakenForgetsTheRest) {
    PictureLoader loader(GetParam());
    for (const std::string& p : files.all()) loader.start(p);
    std::vector<std::string> ready;
    while (ready.size() < 2) {  // the two good pictures, in whatever order they finish
        std::string path;
        DecodedPicture picture;
        if (loader.takeReady(path, picture)) {
            EXPECT_TRUE(picture.error.empty());
            ready.push_back(path);
        }
    }
    std::sort(ready.begin(), ready.end());
    EXPECT_EQ(ready, (std::vector<std::string>{files.path("see"), files.path("solid")}));
    DecodedPicture cut;
    ASSERT_TRUE(loader.take(files.path("cut"), cut));
    EXPECT_NE(cut.error.find("cut.png"), std::string::npos) << cut.error;
    loader.start(files.path("see"));  // taken before: read again
    loader.dropUntaken();
    DecodedPicture none;
    std::string path;
    EXPECT_FALSE(loader.take(files.path("gone"), none));
    EXPECT_FALSE(loader.take(files.path("see"), none));
    EXPECT_FALSE(loader.takeReady(path, none));
    loader.start(files.path("solid"));  // the workers it ended start again
    ASSERT_TRUE(loader.take(files.path("solid"), none));
    EXPECT_EQ(none.image.rgba, decodePicture(files.path("solid")).image.rgba);
}

INSTANTIATE_TEST_SUITE_P(Workers, PictureLoaderTest, ::testing::Values(0u, 3u));

// A loader destroyed with reads still queued or running waits for the running ones only.
TEST(PictureLoaderEnd, GoesWithReadsStillQueued) {
    PictureFiles files;
    auto loader = std::make_unique<PictureLoader>(1);
    for (int i = 0; i < 20; ++i) loader->start(files.samePath(i, "see"));
    loader.reset();
}

// Without threads nothing is read at start: take() reads its picture at once, each takeReady()
// one waiting picture whose file is there; one whose file comes later is read once it is in.
TEST(PictureLoaderWithoutWorkers, ReadsOneAPictureWhenAskedAndWaitsForFilesNotYetThere) {
    PictureFiles files;
    PictureLoader loader(0);
    std::string late = files.path("late");
    for (const std::string& p : {files.path("see"), files.path("solid"), late}) loader.start(p);
    EXPECT_EQ(loader.pending(), 3u);
    std::string path;
    DecodedPicture picture;
    ASSERT_TRUE(loader.take(files.path("solid"), picture));
    EXPECT_EQ(picture.image.rgba, decodePicture(files.path("solid")).image.rgba);
    ASSERT_TRUE(loader.takeReady(path, picture));
    EXPECT_EQ(path, files.path("see"));
    EXPECT_FALSE(loader.takeReady(path, picture)) << "the late file is not there yet";
    fs::copy_file(files.path("see"), late);
    ASSERT_TRUE(loader.takeReady(path, picture));
    EXPECT_EQ(path, late);
    EXPECT_EQ(picture.image.rgba, decodePicture(files.path("see")).image.rgba);
    EXPECT_EQ(loader.pending(), 0u);
}

class GraphicsWithPicturesTest : public RenderTest {
protected:
    void SetUp() override {}
    PictureFiles files;
};

// A picture read ahead draws as the same picture read when asked; one that failed gives its
// one error line and the placeholder, as ever.
TEST_F(GraphicsWithPicturesTest, TakesPicturesReadAheadAndReportsTheBrokenOnes) {
    open(SP_TEST_CONTENT_DIR);
    TextureId direct = g().loadTexture(files.path("see"));
    drawFrame({fullScreenSprite(direct)}, {0, 0, 0, 1});
    std::vector<uint8_t> expected = rgb;

    auto pictures = std::make_shared<PictureLoader>(2);
    pictures->start(files.path("see"));
    pictures->start(files.path("cut"));
    open(SP_TEST_CONTENT_DIR, pictures);
    TextureId ahead = g().loadTexture(files.path("see"));
    EXPECT_EQ(g().textureSize(ahead).x, 2);
    drawFrame({fullScreenSprite(ahead)}, {0, 0, 0, 1});
    EXPECT_EQ(rgb, expected);
    DecodedPicture left;
    EXPECT_FALSE(pictures->take(files.path("see"), left)) << "taken by the Graphics";

    TextureId cut = g().loadTexture(files.path("cut"));
    EXPECT_EQ(g().textureSize(cut).x, 64);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cut.png"), std::string::npos) << errors[0];
    EXPECT_EQ(g().loadTexture(files.path("cut")), cut);
    EXPECT_EQ(errors.size(), 1u);
}

// A scene read ahead: pictures already loaded are not read again, the rest go up as frames are
// drawn, and a load that comes first (reading unfinished or not begun) still gets every picture
// and every error, once.
class ReadAheadTest : public GraphicsWithPicturesTest, public ::testing::WithParamInterface<unsigned> {};  // workers

TEST_P(ReadAheadTest, PicturesReadAheadGoUpWithTheFramesOrWhenAskedFirst) {
    open(SP_TEST_CONTENT_DIR);
    drawFrame({fullScreenSprite(g().loadTexture(files.path("solid")))}, {0, 0, 0, 1});
    std::vector<uint8_t> solid = rgb;

    auto pictures = std::make_shared<PictureLoader>(GetParam());
    open(SP_TEST_CONTENT_DIR, pictures);
    TextureId see = g().loadTexture(files.path("see"));
    g().readAhead({files.path("see"), files.path("solid"), files.path("cut")});
    EXPECT_EQ(pictures->pending(), 2u) << "the loaded picture is not read again";
    TextureId cut = g().loadTexture(files.path("cut"));  // asked for at once: read or waited for
    EXPECT_EQ(g().textureSize(cut).x, 64);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cut.png"), std::string::npos) << errors[0];
    drawFrame({}, {0, 0, 0, 1});
    if (GetParam() == 0) {
        EXPECT_EQ(pictures->pending(), 0u) << "uploaded with the frame";
    }
    TextureId ahead = g().loadTexture(files.path("solid"));
    EXPECT_NE(ahead, see);
    drawFrame({fullScreenSprite(ahead)}, {0, 0, 0, 1});
    EXPECT_EQ(rgb, solid);
    EXPECT_EQ(pictures->pending(), 0u);
    EXPECT_EQ(errors.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Workers, ReadAheadTest, ::testing::Values(0u, 2u));

}  // namespace
}  // namespace sp::test
