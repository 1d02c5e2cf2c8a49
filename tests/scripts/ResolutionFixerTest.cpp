// Resolution fitting: the worked numbers of a 9:16 layout on a taller 1080 x 2340 screen, the
// rotated switches, and the cases that must change nothing.
#include "TestSupport.h"

namespace sp::test {
namespace {

class ResolutionFixerTest : public EngineTest {
protected:
    // One fitted object "Thing" at `position`, the camera at `camera`, on a W x H screen.
    Object& fit(int width, int height, const std::string& fixer, Vec3 position, Vec3 camera = {0, 0, -10}) {
        // The screen size is set before the scene loads, so the fixer finds it from its first
        // frame on. `fixer` is pasted in after a comma, so it must hold at least one JSON field
        // and bring no comma of its own at either end.
        engine().input().setScreenSize(width, height);
        auto v = [](Vec3 p) {
            return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "]";
        };
        load(R"({ "objects": [
            { "name": "Cam", "tag": "MainCamera", "position": )" + v(camera) + R"(,
              "components": [ { "type": "Camera" } ] },
            { "name": "Thing", "position": )" + v(position) + R"(,
              "components": [ { "type": "ResolutionFixer", "MainCamera": "Cam", )" + fixer + " } ] } ] }");
        frames(1);
        return obj("Thing");
    }
};

TEST_F(ResolutionFixerTest, ATallerScreenSqueezesAlongXAndStretchesAlongY) {
    struct Case {
        const char* fixer;
        Vec3 position, camera;
        Vec3 wantPosition, wantScale;
    };
    // This is the screen's shape over the working shape: (1080 / 2340) / (9 / 16). Along y the
    // inverse applies, 21060 / 17280 = 1.21875.
    const float r = 17280.0f / 21060.0f;  // (1080 x 16) / (2340 x 9), about 0.8205
    // With the camera at 0, x goes from 2 to 2 x 0.8205 = 1.6410 and y from 3 to 3 x 1.21875 =
    // 3.65625. The rotated switches move the object along the same axis as the plain ones but
    // scale its other local axis. With the camera at x = 1, an object at 3 is 2 away and lands at
    // 1 + 2r, about 2.641.
    const Case cases[] = {
        {R"("ChangeX": true)", {2, 3, 1}, {0, 0, -10}, {1.6410f, 3, 1}, {0.8205f, 1, 1}},
        {R"("ChangeY": true)", {2, 3, 1}, {0, 0, -10}, {2, 3.65625f, 1}, {1, 1.21875f, 1}},
        {R"("ChangeXRotated": true)", {2, 3, 1}, {0, 0, -10}, {1.6410f, 3, 1}, {1, 0.8205f, 1}},
        {R"("ChangeYRotated": true)", {2, 3, 1}, {0, 0, -10}, {2, 3.65625f, 1}, {1.21875f, 1, 1}},
        {R"("ChangeX": true, "ChangeY": true)", {2, 3, 1}, {0, 0, -10}, {1.6410f, 3.65625f, 1}, {0.8205f, 1.21875f, 1}},
        // Distances count from the camera; one at the camera's x keeps its place.
        {R"("ChangeX": true)", {3, 0, 0}, {1, 0, -10}, {1 + 2 * r, 0, 0}, {r, 1, 1}},
        {R"("ChangeX": true)", {0, 5, 0}, {0, 0, -10}, {0, 5, 0}, {r, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixer);
        Object& o = fit(1080, 2340, std::string(R"("WorkingXorRatio": 9, "WorkingYorRatio": 16, )") + c.fixer,
                        c.position, c.camera);
        // The expected numbers are rounded to four places, hence the tolerance; z takes no part in
        // the fitting and must stay exact.
        EXPECT_NEAR(o.position().x, c.wantPosition.x, 1e-4);
        EXPECT_NEAR(o.position().y, c.wantPosition.y, 1e-4);
        EXPECT_EQ(o.position().z, c.wantPosition.z);
        EXPECT_NEAR(o.localScale().x, c.wantScale.x, 1e-4);
        EXPECT_NEAR(o.localScale().y, c.wantScale.y, 1e-4);
        EXPECT_EQ(o.localScale().z, 1.0f);
        EXPECT_EQ(obj("Cam").position().x, c.camera.x);
    }
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(ResolutionFixerTest, TheWorkingShapeOrNoSwitchChangesNothing) {
    struct Case {
        int width, height;
        const char* fixer;
    };
    // In the first two cases the factor is exactly 1: (1080 x 16) / (1920 x 9) = 17280 / 17280.
    // The second gives the working shape in pixels, which shows that only the ratio counts. The
    // third has the taller screen but no switch turned on.
    const Case cases[] = {
        {1080, 1920, R"("WorkingXorRatio": 9, "WorkingYorRatio": 16, "ChangeX": true, "ChangeY": true)"},
        {720, 1280, R"("WorkingXorRatio": 1080, "WorkingYorRatio": 1920, "ChangeXRotated": true, "ChangeYRotated": true)"},
        {1080, 2340, R"("WorkingXorRatio": 9, "WorkingYorRatio": 16)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixer);
        Object& o = fit(c.width, c.height, c.fixer, {2, 3, 0});
        // Compared without a tolerance, so even a tiny drift from multiplying by a factor near 1
        // would fail.
        EXPECT_EQ(o.position(), (Vec3{2, 3, 0}));
        EXPECT_EQ(o.localScale(), (Vec3{1, 1, 1}));
    }
}

}  // namespace
}  // namespace sp::test
