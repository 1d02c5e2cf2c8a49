// The cleaning mask as the child sees it: the engine, the scene renderer and the real eraser and
// masked materials on a headless screen, frames read back.
//
// Most cases use a 200 x 200 screen on which the mask camera's picture area covers the whole
// screen, and a layer of plain blue over the camera's red: a pixel's red channel is then how
// much of the layer the mask has wiped away there (255 = all of it).
#include <gtest/gtest.h>

#include <fstream>

#include "DrawnGame.h"
#include "bath/MaskCamera.h"
#include "core/Engine.h"

namespace sp::test {
namespace {

const char* kMaskScene = R"({ "objects": [
    { "name": "Cam", "tag": "MainCamera", "position": [0, 0, -10],
      "components": [ { "type": "Camera", "orthographicSize": 5, "backgroundColor": "#ff0000" } ] },
    { "name": "MaskCam", "position": [-3.5, 4, -10], "components": [
        { "type": "Camera", "orthographicSize": 8, "clearFlags": "Nothing", "depth": -1, "cullingMask": 0 },
        { "type": "MaskCamera", "EraserMaterial": "eraser", "Dust": ["masked"] } ] },
    { "name": "Soap" } ] })";

class MaskPixelsTest : public ::testing::Test {
protected:
    void open(int width, int height) {
        std::string error;
        ASSERT_TRUE(game_.open(width, height, "sp-pixels", &error)) << error;
    }

    // The 200 x 200 mask scene with a blue layer over the whole screen, after its first frame.
    void openMaskScene() {
        open(200, 200);
        std::ofstream(game_.dir() / "Mask.json") << kMaskScene;
        std::string error;
        ASSERT_TRUE(engine().scenes().loadFile((game_.dir() / "Mask.json").string(), &error)) << error;
        const uint8_t blue[16] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
        auto* layer = engine().world().create("Layer")->add<SpriteRenderer>();
        layer->sprite = Sprite{"blue", g().createTexture(2, 2, blue), {0, 0, 1, 1}, {2, 2}, {0.5f, 0.5f}, 0.2f};
        layer->material = game_.assets().material("masked");
        frame(false, {0, 0});
    }

    Graphics& g() { return game_.graphics(); }
    Engine& engine() { return game_.engine(); }
    MaskCamera& mask() { return *MaskCamera::instance; }
    Object& object(const std::string& path) { return *engine().world().find(path); }

    void frame(bool held, Vec2 at) { game_.frame(held, at); }
    Rgb pixel(int x, int y) const { return game_.pixel(x, y); }
    int wiped(int x, int y) const { return pixel(x, y).r; }
    int wipedPixels() const {
        int n = 0;
        for (int y = 0; y < game_.height; ++y)
            for (int x = 0; x < game_.width; ++x) n += wiped(x, y) > 8;
        return n;
    }

    DrawnGame game_;
};

TEST_F(MaskPixelsTest, TheHoleIsUnderTheFingerAndCountedInMaskUnits) {
    openMaskScene();
    mask().CurrentCleaningTools = &object("Soap");
    frame(true, {100, 100});
    // The 64-unit brush, opaque to 17.6 units from its middle and clear from 32: on this screen a
    // mask unit is 200 / 480 pixels across and 200 / 800 pixels up, so the hole is wider than tall.
    struct Probe {
        int x, y;
        bool wiped;
    };
    const Probe probes[] = {{100, 100, true}, {94, 100, true},  {106, 100, true},  {100, 97, true},
                            {100, 103, true}, {85, 100, false}, {115, 100, false}, {100, 91, false},
                            {100, 109, false}, {20, 20, false}};
    for (const Probe& p : probes) {
        if (p.wiped) {
            EXPECT_GE(wiped(p.x, p.y), 250) << p.x << ", " << p.y;
        } else {
            EXPECT_LE(wiped(p.x, p.y), 4) << p.x << ", " << p.y;
        }
    }
    EXPECT_EQ(pixel(20, 20).b, 255);
    EXPECT_TRUE(game_.errors.empty()) << game_.errors.front();
}

TEST_F(MaskPixelsTest, HolesStayAndTheNextTouchIsJoinedToTheLastHoleOfTheOneBefore) {
    openMaskScene();
    mask().CurrentCleaningTools = &object("Soap");
    frame(true, {40, 100});
    frame(false, {40, 100});
    frame(false, {40, 100});
    EXPECT_GE(wiped(40, 100), 250) << "what is erased stays erased";
    EXPECT_LE(wiped(100, 100), 4);
    frame(true, {160, 100});
    EXPECT_GE(wiped(40, 100), 250);
    EXPECT_GE(wiped(160, 100), 250);
    // One brush image stretched between the two holes, from its middle at the old hole's place
    // to its soft edge near the new one: the way between is wiped too.
    EXPECT_GE(wiped(60, 100), 230);
    EXPECT_GE(wiped(80, 100), 200);
    EXPECT_GE(wiped(100, 100), 50);
    EXPECT_LE(wiped(100, 130), 4) << "the band stays between the holes";
}

TEST_F(MaskPixelsTest, AClearRequestWipesTheMaskBeforeThatFramesHole) {
    openMaskScene();
    mask().CurrentCleaningTools = &object("Soap");
    frame(true, {40, 60});
    frame(false, {0, 0});
    EXPECT_GE(wiped(34, 60), 250);
    mask().firstFrame = true;
    frame(false, {0, 0});
    EXPECT_EQ(wipedPixels(), 0);

    frame(true, {40, 60});
    mask().firstFrame = true;
    frame(true, {160, 140});
    EXPECT_GE(wiped(160, 140), 250) << "cut into the fresh mask";
    // The old hole is gone, but for the thin band that still starts at its middle.
    EXPECT_LE(wiped(34, 60), 4);
    EXPECT_LE(wiped(46, 60), 4);
}

TEST_F(MaskPixelsTest, NothingIsCutWithoutAToolAndEachFrameSaysSo) {
    openMaskScene();
    for (int i = 0; i < 3; ++i) frame(true, {100 + 10.0f * i, 100});
    EXPECT_EQ(wipedPixels(), 0);
    ASSERT_EQ(game_.errors.size(), 3u);
    EXPECT_EQ(game_.errors[0].rfind("CurrentCleaningTools not assigned.", 0), 0u) << game_.errors[0];
}

TEST_F(MaskPixelsTest, TheMaskIsTheScreenCrossed) {
    open(120, 200);
    std::ofstream(game_.dir() / "Mask.json") << kMaskScene;
    std::string error;
    ASSERT_TRUE(engine().scenes().loadFile((game_.dir() / "Mask.json").string(), &error)) << error;
    frame(false, {0, 0});
    EXPECT_EQ(g().textureSize(mask().rnd).x, 200);
    EXPECT_EQ(g().textureSize(mask().rnd).y, 120);
    EXPECT_EQ(g().textureOf(game_.assets().material("masked").id, "_MaskTex"), mask().rnd);
}

// The playground as shipped, at a quarter of 1080 x 1920: the soap held over a mud splotch on the
// kitten's chest leaves the clean kitten there, also once the soap has glided home.
TEST_F(MaskPixelsTest, ThePlaygroundSoapScrubsTheMudOffTheKitten) {
    open(270, 480);
    std::string error;
    ASSERT_TRUE(engine().scenes().loadFile(SP_TEST_CONTENT_DIR "/scenes/Playground.json", &error)) << error;
    const int x = 82, y = 274;  // a splotch of the muddy picture, (330, 1095) on the full screen
    frame(false, {0, 0});
    Rgb muddy = pixel(x, y);
    object("MaskKittyMud").setActive(false);
    frame(false, {0, 0});
    Rgb clean = pixel(x, y);
    object("MaskKittyMud").setActive(true);
    ASSERT_GT(std::abs(muddy.r - clean.r) + std::abs(muddy.g - clean.g) + std::abs(muddy.b - clean.b), 60)
        << "the probe must sit on mud";

    Vec2 soap = engine().input().worldToScreen(*engine().mainCamera(), object("Soap").position());
    frame(true, soap);
    for (int i = 1; i <= 20; ++i) frame(true, {soap.x + (x - soap.x) * i / 20.0f, soap.y + (y - soap.y) * i / 20.0f});
    for (int i = 0; i < 90; ++i) frame(false, {x, y});
    Rgb scrubbed = pixel(x, y);
    EXPECT_LE(std::abs(scrubbed.r - clean.r) + std::abs(scrubbed.g - clean.g) + std::abs(scrubbed.b - clean.b), 12)
        << scrubbed.r << " " << scrubbed.g << " " << scrubbed.b;
    EXPECT_TRUE(game_.errors.empty()) << game_.errors.front();
}

}  // namespace
}  // namespace sp::test
