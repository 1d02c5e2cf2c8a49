// The cleaning mask's arithmetic and drawing calls, through a Graphics that records what it is
// asked to do: where the finger maps to in mask units, the stamp and joining quads, the clear,
// the warning without a tool, and the run without pictures. The pixels themselves are checked
// against the real renderer in tests/pixels.
#include <map>

#include "TestSupport.h"
#include "bath/MaskCamera.h"
#include "bath/MaskToolWhileHeld.h"
#include "render/NullGraphics.h"
#include "runtime/SceneRenderer.h"

namespace sp::test {
namespace {

// Ids start at 1 because 0 means none here: textureOf returns it for an unset texture, and a
// camera with target 0 draws to the screen.
constexpr MaterialId kEraser = 1, kTwoPassEraser = 2, kLayer = 3, kOtherLayer = 4;
constexpr TextureId kBrush = 50;

// One drawn quad with the state it was drawn in. uv[i] belongs to at[i], and the corners keep the
// order in which they were sent.
struct Quad {
    MaterialId material;
    int pass;
    Rgba color;
    Vec2 uv[4], at[4];
};

// Records calls; materials and the brush are fixed above, render targets get ids from 100.
class RecordingGraphics : public NullGraphics {
public:
    std::vector<std::string> calls;
    std::vector<Quad> quads;
    // Both erasers start with the 48 x 48 brush as their main texture, from which the size of the
    // hole follows.
    std::map<std::pair<MaterialId, std::string>, TextureId> textures{{{kEraser, "_MainTex"}, kBrush},
                                                                      {{kTwoPassEraser, "_MainTex"}, kBrush}};
    std::map<TextureId, Vec2> sizes{{kBrush, {48, 48}}};

    // Keeps the size under the new id, so that textureSize answers for render targets as it does
    // for the brush.
    TextureId createRenderTarget(int width, int height) override {
        TextureId id = nextTarget_++;
        sizes[id] = {static_cast<float>(width), static_cast<float>(height)};
        calls.push_back("target " + std::to_string(width) + "x" + std::to_string(height));
        return id;
    }
    void releaseTexture(TextureId id) override { sizes.erase(id); }
    // An unknown or released texture has size zero.
    Vec2 textureSize(TextureId id) const override {
        auto it = sizes.find(id);
        return it == sizes.end() ? Vec2{0, 0} : it->second;
    }
    // Not noted in `calls`, so the expected call lists need no entry for it; tests read the result
    // through textureOf.
    void setTexture(MaterialId id, const std::string& property, TextureId texture) override {
        textures[{id, property}] = texture;
    }
    TextureId textureOf(MaterialId id, const std::string& property) const override {
        auto it = textures.find({id, property});
        return it == textures.end() ? 0 : it->second;
    }
    int passCount(MaterialId id) const override { return id == kTwoPassEraser ? 2 : 1; }
    void renderCamera(const CameraView& view, const std::vector<DrawItem>&) override {
        calls.push_back(view.target == 0 ? "camera to screen" : "camera to target");
    }
    void pushMatrix() override { calls.push_back("push"); }
    void popMatrix() override { calls.push_back("pop"); }
    void loadOrtho01() override { calls.push_back("ortho01"); }
    void setPass(MaterialId material, int pass) override {
        material_ = material;
        pass_ = pass;
        calls.push_back("pass " + std::to_string(pass));
    }
    void beginQuads() override { vertices_ = 0; }
    void color(Rgba c) override { color_ = c; }
    void texCoord(Vec2 uv) override { uv_ = uv; }
    // Colour and texture coordinate are state set earlier and picked up here, as in immediate mode
    // drawing. The first of four vertices opens a quad with the current material, pass and colour;
    // the fourth brings the count back to 0, so one begin and end pair may hold several quads.
    void vertex(Vec3 p) override {
        if (vertices_ == 0) quads.push_back({material_, pass_, color_, {}, {}});
        quads.back().uv[vertices_] = uv_;
        quads.back().at[vertices_] = {p.x, p.y};
        vertices_ = (vertices_ + 1) % 4;
    }
    // Notes one "quad" for each begin and end pair, whereas `quads` gets one entry for each four
    // vertices.
    void endQuads() override { calls.push_back("quad"); }
    void clearColor(Rgba c) override {
        calls.push_back(c == Rgba{0, 0, 0, 0} ? "clear" : "clear (not transparent black)");
    }

private:
    TextureId nextTarget_ = 100;
    MaterialId material_ = 0;
    int pass_ = 0;
    Rgba color_;
    Vec2 uv_;
    int vertices_ = 0;
};

// Material ids by name, as a run with pictures would give them.
class NamedMaterials : public AssetSource {
public:
    Sprite sprite(const std::string& name) override { return Sprite{name}; }
    AudioClip clip(const std::string& name) override { return AudioClip{name}; }
    Material material(const std::string& name) override {
        std::map<std::string, MaterialId> ids{
            {"eraser", kEraser}, {"eraser2", kTwoPassEraser}, {"masked", kLayer}, {"masked_other", kOtherLayer}};
        // A name that is not in the map gets id 0, since operator[] adds a zero entry for it.
        return Material{name, ids[name]};
    }
};

class MaskCameraTest : public EngineTest {
protected:
    // A square 800 x 800 screen on which the picture area covers the whole screen: screen pixel
    // (x, y) is world (-11.5 + x / 50, 12 - y / 50) for the mask camera, exactly.
    void loadMask(const std::string& extra = "", bool withGraphics = true, int width = 800, int height = 800) {
        // The assets, graphics and screen size are set before the scene is loaded, because the
        // scene names its materials and the mask takes its target's size from the screen.
        engine().setAssets(&assets_);
        if (withGraphics) {
            engine().setService<Graphics>(&graphics_);
            engine().setRenderer(&renderer_);
        }
        engine().input().setScreenSize(width, height);
        engine().log().addListener([this](LogLevel l, const std::string& s) {
            if (l == LogLevel::Info) infos_.push_back(s);
        });
        load(std::string(R"({ "objects": [ )") + kCamera + R"(,
            { "name": "MaskCam", "position": [-3.5, 4, -10], "components": [
                { "type": "Camera", "orthographicSize": 8, "clearFlags": "Nothing", "depth": -1, "cullingMask": 0 },
                { "type": "MaskCamera", "EraserMaterial": "eraser", "Dust": ["masked", "masked_other"],
                  "ImageRect": [0, 0, 1, 1] )" + extra + R"( } ] },
            { "name": "Soap" } ] })");
    }
    MaskCamera& mask() { return *obj("MaskCam").get<MaskCamera>(); }
    void holdTool() { mask().CurrentCleaningTools = &obj("Soap"); }
    // One frame with the finger held at a screen point; the quads drawn in it.
    std::vector<Quad> frameAt(Vec2 screen) {
        touch(true, screen);
        graphics_.quads.clear();
        graphics_.calls.clear();
        frames(1);
        return graphics_.quads;
    }
    // Corners run clockwise from the top left, with y pointing up, so the top edge has v = 1. The
    // colour must be the same opaque blue for holes and bands.
    static void expectQuad(const Quad& q, Vec2 topLeft, Vec2 topRight, Vec2 bottomRight, Vec2 bottomLeft) {
        const Vec2 want[4] = {topLeft, topRight, bottomRight, bottomLeft};
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(q.at[i].x, want[i].x) << "corner " << i;
            EXPECT_FLOAT_EQ(q.at[i].y, want[i].y) << "corner " << i;
            EXPECT_EQ(q.uv[i], uv[i]) << "corner " << i;
        }
        EXPECT_EQ(q.color, (Rgba{0, 0, 1, 1}));
    }

    // Stays above `renderer_`, which is built from it and has to be destroyed first.
    RecordingGraphics graphics_;
    NamedMaterials assets_;
    SceneRenderer renderer_{graphics_};  // the production render phase, post-render included
    std::vector<std::string> infos_;
};

// Compared as a whole string, so it must match the logged message letter for letter.
const char* kNoTool =
    "CurrentCleaningTools not assigned. It may be Ok, or you need to assign in the script where OnMouseDown is "
    "being controlled----Manual Warning Shown by Developer";

TEST_F(MaskCameraTest, StartUpMakesACrossedTargetForTheCameraAndTheLayersAndClearsItAfterTheFirstRender) {
    // A portrait screen makes the exchange of width and height visible; on the square screen of
    // the other tests both orders look alike.
    loadMask("", true, 1080, 1920);
    frames(1);
    TextureId rnd = mask().rnd;
    ASSERT_NE(rnd, 0u);
    EXPECT_EQ(graphics_.textureSize(rnd), (Vec2{1920, 1080}));
    Camera* camera = obj("MaskCam").get<Camera>();
    EXPECT_EQ(camera->targetTexture, rnd);
    EXPECT_EQ(camera->targetWidth, 1920);
    EXPECT_EQ(camera->targetHeight, 1080);
    EXPECT_EQ(graphics_.textureOf(kLayer, "_MaskTex"), rnd);
    EXPECT_EQ(graphics_.textureOf(kOtherLayer, "_MaskTex"), rnd);
    // The area is 16 x 16 units even here, where the camera sees just 9 units across (16 * 1080 /
    // 1920), so it does not follow the shape of the screen.
    EXPECT_EQ(mask().ImageRect, (RectF{-11.5f, -4, 16, 16})) << "whatever the scene assigned";
    EXPECT_EQ(infos_.back(), "H: W : 1920 : 1080");
    // The mask camera, at depth -1, renders into its target first. The clear follows that render
    // and precedes the screen camera, so the picture on screen already uses an empty mask.
    const std::vector<std::string> firstFrame{"target 1920x1080", "camera to target", "clear", "camera to screen"};
    EXPECT_EQ(graphics_.calls, firstFrame);
    EXPECT_FALSE(mask().firstFrame);
    graphics_.calls.clear();
    frames(1);
    EXPECT_EQ(graphics_.calls, (std::vector<std::string>{"camera to target", "camera to screen"})) << "cleared once only";
}

TEST_F(MaskCameraTest, TheHoleIsTheBrushSizeInMaskUnitsAndEachTouchIsJoinedToTheLastHole) {
    loadMask();
    frames(1);
    holdTool();
    // World (-3.5, 4): mask (240, 400); a 48 x 48 brush is 0.1 x 0.06 of the mask.
    std::vector<Quad> q = frameAt({400, 400});
    ASSERT_TRUE(mask().newHolePosition);
    // The finger is halfway across the area both ways, (-3.5 + 11.5) / 16 and (4 + 4) / 16, and
    // the mask measures 480 x 800 units: 0.5 * 480 = 240 and 0.5 * 800 = 400. These units are
    // separate from the 800 x 800 target.
    EXPECT_EQ(*mask().newHolePosition, (Vec2{240, 400}));
    ASSERT_EQ(q.size(), 2u);
    expectQuad(q[0], {0.45f, 0.53f}, {0.55f, 0.53f}, {0.55f, 0.47f}, {0.45f, 0.47f});
    // The band takes its top left and bottom right corners from the last hole, and its top right
    // and bottom left corners from the new one.
    expectQuad(q[1], {0, 0}, {0.55f, 0.53f}, {0, 0}, {0.45f, 0.47f});  // from the all-zero rectangle
    EXPECT_EQ(graphics_.calls, (std::vector<std::string>{"camera to target", "push", "ortho01", "pass 0", "quad",
                                                         "quad", "pop", "camera to screen"}));
    // Position first, then size: the lower left corner is the centre (0.5, 0.5) less half the
    // brush, 0.05 and 0.03. The next band starts from this rectangle.
    EXPECT_EQ(mask().PreviousRect, (RectF{0.45f, 0.47f, 0.1f, 0.06f}));

    touch(false, {400, 400});
    graphics_.quads.clear();
    // Lifting the finger drops the hole position but leaves PreviousRect as it was, which is why
    // the next touch is joined to the old hole.
    frames(2);
    EXPECT_TRUE(graphics_.quads.empty()) << "nothing is cut with the finger up";
    EXPECT_FALSE(mask().newHolePosition);

    // A new touch elsewhere, world (0.5, 8) = mask (360, 600): the band starts at the old hole.
    q = frameAt({600, 200});
    ASSERT_EQ(q.size(), 2u);
    expectQuad(q[0], {0.7f, 0.78f}, {0.8f, 0.78f}, {0.8f, 0.72f}, {0.7f, 0.72f});
    expectQuad(q[1], {0.45f, 0.53f}, {0.8f, 0.78f}, {0.55f, 0.47f}, {0.7f, 0.72f});

    // Held still: the band is the hole itself.
    q = frameAt({600, 200});
    ASSERT_EQ(q.size(), 2u);
    expectQuad(q[1], {0.7f, 0.78f}, {0.8f, 0.78f}, {0.8f, 0.72f}, {0.7f, 0.72f});
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(MaskCameraTest, OnlyTheFirstPassJoinsTheLastHole) {
    loadMask(R"(, "PreviousRect": [0.1, 0.2, 0.1, 0.06])");
    // Swapped before the first frame, so that the cut below runs through both passes of this
    // material.
    obj("MaskCam").get<MaskCamera>()->EraserMaterial = Material{"eraser2", kTwoPassEraser};
    frames(1);
    holdTool();
    std::vector<Quad> q = frameAt({400, 400});
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[1].pass, 0);
    // The last hole given by the scene has its lower left at (0.1, 0.2) and measures 0.1 x 0.06,
    // so its top left is (0.1, 0.26) and its bottom right (0.2, 0.2).
    expectQuad(q[1], {0.1f, 0.26f}, {0.55f, 0.53f}, {0.2f, 0.2f}, {0.45f, 0.47f});
    // Pass 1 draws two quads as well, but its second is the hole itself: that is what a band
    // becomes when both of its ends are the current hole.
    for (int i : {2, 3}) {
        EXPECT_EQ(q[i].pass, 1);
        EXPECT_EQ(q[i].material, kTwoPassEraser);
        expectQuad(q[i], {0.45f, 0.53f}, {0.55f, 0.53f}, {0.55f, 0.47f}, {0.45f, 0.47f});
    }
}

TEST_F(MaskCameraTest, ThePictureAreaIsHalfOpenAndTheOffsetsShiftTheCut) {
    struct Case {
        Vec2 screen;
        float offsetX, offsetY;
        bool inside;
        Vec2 hole;
    };
    // Offsets are world units taken off the finger's position after the area test. With x 4, -11.5
    // becomes -15.5, and (-15.5 + 11.5) / 16 * 480 = -120. With y 2, 4 becomes 2, and (2 + 4) / 16
    // * 800 = 300.
    const Case cases[] = {
        {{0, 400}, 0, 0, true, {0, 400}},        // left edge (x -11.5): inside
        {{400, 800}, 0, 0, true, {240, 0}},      // bottom edge (y -4): inside
        {{800, 400}, 0, 0, false, {}},           // right edge (x 4.5): outside
        {{400, 0}, 0, 0, false, {}},             // top edge (y 12): outside
        {{0, 400}, 4, 0, true, {-120, 400}},     // shifted left of the mask, drawn anyway
        {{400, 400}, 0, 2, true, {240, 300}},
        {{-1, 400}, 4, 0, false, {}},            // the offsets play no part in the test
    };
    loadMask();
    frames(1);
    holdTool();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen.x << ", " << c.screen.y << " offsets " << c.offsetX
                                        << ", " << c.offsetY);
        mask().OffsetX = c.offsetX;
        mask().OffsetY = c.offsetY;
        std::vector<Quad> q = frameAt(c.screen);
        // The finger stays down from case to case, so this also shows that moving outside the area
        // drops the position found by an earlier case.
        ASSERT_EQ(mask().newHolePosition.has_value(), c.inside);
        EXPECT_EQ(q.size(), c.inside ? 2u : 0u);
        if (c.inside) {
            EXPECT_EQ(*mask().newHolePosition, c.hole);
        }
    }
}

TEST_F(MaskCameraTest, WithoutAToolItWarnsEveryFrameInTheAreaAndCutsNothing) {
    loadMask();
    frames(1);
    frameAt({400, 400});
    frameAt({420, 400});
    frameAt({440, 400});
    // Three frames in the area give three messages; the warning is not held back after the first.
    EXPECT_EQ(errors_, (std::vector<std::string>(3, kNoTool)));
    EXPECT_TRUE(graphics_.quads.empty());
    // x = 900 is world 6.5, past the right edge at 4.5.
    frameAt({900, 400});  // outside the area: silence
    touch(false, {0, 0});
    frames(1);
    EXPECT_EQ(errors_.size(), 3u);
}

TEST_F(MaskCameraTest, AClearRequestedWhileHeldComesBeforeThatFramesHole) {
    loadMask();
    frames(1);
    holdTool();
    frameAt({400, 400});
    // Setting the flag again asks for another clear, the same way the first frame gets its own.
    mask().firstFrame = true;
    frameAt({400, 400});
    // If the clear came after the quads, it would wipe out the hole cut in the same frame.
    EXPECT_EQ(graphics_.calls, (std::vector<std::string>{"camera to target", "clear", "push", "ortho01", "pass 0",
                                                         "quad", "quad", "pop", "camera to screen"}));
}

TEST_F(MaskCameraTest, WithoutPicturesItStillFollowsTheFingerAndWarns) {
    loadMask("", /*withGraphics=*/false);
    frames(1);
    EXPECT_EQ(mask().rnd, 0u);
    EXPECT_EQ(infos_.back(), "H: W : 800 : 800");
    frameAt({400, 400});
    // The position is worked out even with no tool in hand and no graphics, since it depends on
    // the finger and the area alone.
    EXPECT_EQ(*mask().newHolePosition, (Vec2{240, 400}));
    EXPECT_EQ(errors_, (std::vector<std::string>{kNoTool}));
    holdTool();
    frameAt({400, 400});
    // Still the one message from the frame before: with a tool held there is no new warning.
    EXPECT_EQ(errors_.size(), 1u);
    // Without graphics the brush has no size, so the rectangle shrinks to the point under the
    // finger: 240 / 480 and 400 / 800.
    EXPECT_EQ(mask().PreviousRect, (RectF{0.5f, 0.5f, 0, 0})) << "a brush of no known size";
}

TEST_F(MaskCameraTest, TheSoapIsTheActiveToolWhileHeld) {
    loadMask();
    Object* holder = engine().world().create("Holder");
    // The component is given the soap but not the mask; the checks below show that its messages
    // reach the mask all the same.
    holder->add<MaskToolWhileHeld>()->Soap = &obj("Soap");
    // One frame lets the newly added component start before the first message is sent.
    frames(1);
    engine().broadcast(*holder, "SoapMouseDown");
    EXPECT_EQ(mask().CurrentCleaningTools.tryGet(), &obj("Soap"));
    engine().broadcast(*holder, "SoapMouseUp");
    // Letting go empties the reference, which puts the mask back in the state where it warns and
    // cuts nothing.
    EXPECT_FALSE(mask().CurrentCleaningTools);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace sp::test
