// The hull the content build writes beside each picture: it holds every visible texel with the
// texel filtering reaches past it, in a few corners; it is read back as written, and a file that
// cannot be used is refused with its name. And the bands a backend draws a hull's sprite in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "render/OutlineBands.h"
#include "render/PictureHull.h"

namespace sp {
namespace {

PngImage blank(int w, int h) { return {w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)}; }

void show(PngImage& image, int x, int y, uint8_t alpha = 1) {
    image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3] = alpha;
}

PngImage disc(int side, float radius) {
    PngImage image = blank(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (std::hypot(x + 0.5f - side / 2.0f, y + 0.5f - side / 2.0f) < radius) show(image, x, y, 200);
    return image;
}

// Inside a convex polygon of either turn, within a thousandth of a texel.
bool inside(const std::vector<Vec2>& polygon, float x, float y) {
    double sign = doubleArea(polygon) >= 0 ? 1 : -1;
    for (size_t i = 0; i < polygon.size(); ++i) {
        Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        double length = std::hypot(b.x - a.x, b.y - a.y);
        if (sign * cross < -1e-3 * length) return false;
    }
    return true;
}

// Filtering at a point reads the texels whose centres lie less than a texel away: every point of
// the picture within half a texel of a visible texel must be inside.
void expectHolds(const PngImage& image, const std::vector<Vec2>& hull, const char* name) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3] == 0) continue;
            for (float dx : {-0.5f, 1.5f}) {
                for (float dy : {-0.5f, 1.5f}) {
                    ASSERT_TRUE(inside(hull, std::clamp(x + dx, 0.0f, static_cast<float>(image.width)),
                                       std::clamp(y + dy, 0.0f, static_cast<float>(image.height))))
                        << name << ": texel " << x << "," << y;
                }
            }
        }
    }
}

TEST(PictureHull, HoldsEveryVisibleTexelInAFewCorners) {
    PngImage odd = blank(7, 5), corner = blank(9, 9), one = blank(1, 1), opaque = blank(6, 3);
    show(odd, 3, 2);
    show(odd, 6, 0);
    show(corner, 0, 8, 255);
    show(one, 0, 0, 255);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) show(opaque, x, y, 255);
    struct Case {
        const char* name;
        PngImage image;
        double maxShare;  // of the picture's area
    } cases[] = {
        {"a disc", disc(61, 24), 0.58},  // the disc is 0.49, a texel more each way 0.53
        {"two texels of an odd-sized picture", odd, 0.6},
        {"a texel in the corner", corner, 0.05},
        {"a 1 x 1 picture", one, 1},
        {"all opaque: the picture", opaque, 1},
    };
    for (const Case& c : cases) {
        std::vector<Vec2> hull = pictureHull(c.image);
        ASSERT_GE(hull.size(), 3u) << c.name;
        EXPECT_LE(hull.size(), static_cast<size_t>(kMaxHullPoints)) << c.name;
        expectHolds(c.image, hull, c.name);
        double share = std::abs(doubleArea(hull)) / 2 / (c.image.width * c.image.height);
        EXPECT_LE(share, c.maxShare + 1e-6) << c.name;
        for (Vec2 p : hull) {  // cut to the picture
            EXPECT_TRUE(p.x >= -1e-4f && p.x <= c.image.width + 1e-4f && p.y >= -1e-4f && p.y <= c.image.height + 1e-4f)
                << c.name;
        }
    }
    EXPECT_TRUE(pictureHull(blank(5, 4)).empty()) << "nothing visible";
    EXPECT_TRUE(pictureHull(PngImage{}).empty());
}

struct HullFiles : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("sp_hull_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string file(const std::string& name, const std::string& text) {
        std::string path = (dir / name).string();
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(HullFiles, AreReadBackAsTextureCoordinatesAndBrokenOnesAreRefusedWithTheirName) {
    PngImage image = disc(40, 15);
    std::vector<Vec2> hull = pictureHull(image);
    std::string error, path = (dir / "disc.hull").string();
    ASSERT_TRUE(writePictureHull(path, 40, 40, hull, &error)) << error;
    std::vector<Vec2> uv;
    ASSERT_TRUE(readPictureHull(path, 40, 40, uv, &error)) << error;
    ASSERT_EQ(uv.size(), hull.size());
    EXPECT_GT(doubleArea(uv), 0) << "counter-clockwise with v up";
    for (const Vec2& p : hull) {  // the same corners, v up
        bool found = false;
        for (const Vec2& q : uv) found |= std::abs(q.x * 40 - p.x) < 1e-3f && std::abs((1 - q.y) * 40 - p.y) < 1e-3f;
        EXPECT_TRUE(found) << p.x << "," << p.y;
    }
    // Loaded at half its size, the picture's edge spreads over the next texel: grown by two.
    std::vector<Vec2> half;
    ASSERT_TRUE(readPictureHull(path, 20, 20, half, &error)) << error;
    for (const Vec2& p : uv) {
        for (float dx : {-2.0f, 2.0f})
            for (float dy : {-2.0f, 2.0f})
                EXPECT_TRUE(inside(half, p.x + dx / 20, p.y + dy / 20)) << "two texels of 20 out";
    }
    ASSERT_TRUE(readPictureHull(file("none.hull", "10 10\n"), 10, 10, uv, &error)) << "nothing visible: no corners";
    EXPECT_TRUE(uv.empty());

    struct Broken {
        const char* name;
        std::string text;
        const char* problem;
    } broken[] = {
        {"no_size.hull", "", "no picture size"},
        {"words.hull", "10 10 1 1 9 1 x 9", "not a number"},
        {"two.hull", "10 10 1 1 9 1", "fewer than three corners"},
        {"bent.hull", "10 10 0 0 10 0 5 2 10 10 0 10", "not convex"},
        {"many.hull",
         "100 100" +
             [] {
                 std::string s;
                 for (int i = 0; i < 40; ++i)
                     s += " " + std::to_string(50 + 40 * std::cos(i * 0.157)) + " " +
                          std::to_string(50 + 40 * std::sin(i * 0.157));
                 return s;
             }(),
         "more than 32 corners"},
    };
    for (const Broken& b : broken) {
        std::string name = b.name;
        EXPECT_FALSE(readPictureHull(file(name, b.text), 10, 10, uv, &error)) << name;
        EXPECT_NE(error.find(name + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(b.problem), std::string::npos) << error;
        EXPECT_TRUE(uv.empty());
    }
    EXPECT_FALSE(readPictureHull((dir / "gone.hull").string(), 10, 10, uv, &error));
    EXPECT_NE(error.find("gone.hull: cannot be read"), std::string::npos) << error;
}

// Every pixel whose centre is inside the outline and outside the opaque box lies in exactly one
// band rectangle, and none reaches outside the bounds or into the opaque box.
TEST(OutlineBands, CoverTheOutlinesPixelsOnceOutsideTheOpaqueBox) {
    constexpr size_t kZone = OutlineRects::kMaxBandsPerZone;
    struct Case {
        const char* name;
        std::vector<Vec2> outline;
        PixelRect bounds, opaque;
        size_t maxRects;
    } cases[] = {
        {"an octagon over a tall box",
         {{20, 3}, {60, 3}, {78, 30}, {78, 150}, {60, 170}, {20, 170}, {2, 150}, {2, 30}},
         {0, 0, 80, 180},
         {},
         kZone},
        {"the same around an opaque middle",
         {{20, 3}, {60, 3}, {78, 30}, {78, 150}, {60, 170}, {20, 170}, {2, 150}, {2, 30}},
         {0, 0, 80, 180},
         {10, 40, 60, 100},
         5 * kZone},  // below and above it, and two sides of each band beside it
        {"a rotated square cut by the bounds, clockwise",
         {{50.3f, -20}, {0, 40.7f}, {50.3f, 101}, {100.6f, 40.7f}},
         {5, 0, 90, 90},
         {},
         kZone},
        {"a thin sliver", {{0, 10.2f}, {30, 10.4f}, {30, 10.9f}}, {0, 0, 40, 40}, {}, 1},
    };
    for (const Case& c : cases) {
        OutlineRects rects;
        outlineBands(c.outline.data(), c.outline.size(), c.bounds, c.opaque, 0.05f, rects);
        EXPECT_LE(rects.count, c.maxRects) << c.name;
        std::vector<Vec2> polygon = c.outline;
        for (int y = -30; y < 200; ++y) {
            for (int x = -10; x < 120; ++x) {
                int hits = 0;
                for (size_t i = 0; i < rects.count; ++i) {
                    const PixelRect& r = rects.rects[i];
                    hits += x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                }
                bool inBounds = x >= c.bounds.x && x < c.bounds.x + c.bounds.width && y >= c.bounds.y &&
                                y < c.bounds.y + c.bounds.height;
                bool inOpaque = x >= c.opaque.x && x < c.opaque.x + c.opaque.width && y >= c.opaque.y &&
                                y < c.opaque.y + c.opaque.height;
                ASSERT_LE(hits, 1) << c.name << " " << x << "," << y;
                if (!inBounds || inOpaque) {
                    ASSERT_EQ(hits, 0) << c.name << " " << x << "," << y;
                } else if (inside(polygon, x + 0.5f, y + 0.5f)) {
                    ASSERT_EQ(hits, 1) << c.name << " " << x << "," << y;
                }
            }
        }
    }
    OutlineRects rects;
    outlineBands(cases[0].outline.data(), 2, {0, 0, 80, 180}, {}, 0.05f, rects);
    EXPECT_EQ(rects.count, 0u) << "no outline";
}

}  // namespace
}  // namespace sp
