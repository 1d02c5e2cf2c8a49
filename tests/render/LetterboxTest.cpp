// Where the game screen sits in a drawable of another shape: the largest rectangle of its aspect,
// centred, never smaller than one pixel.
#include <gtest/gtest.h>

#include "render/Letterbox.h"

namespace sp {
namespace {

TEST(LetterboxTest, TheGameKeepsItsAspectCentredInAnyDrawable) {
    struct Case {
        int drawableWidth, drawableHeight, gameWidth, gameHeight;
        PixelRect expected;
    };
    const Case cases[] = {
        {540, 960, 540, 960, {0, 0, 540, 960}},        // the same shape
        {1000, 1000, 540, 960, {218, 0, 563, 1000}},   // wider: bars left and right
        {540, 1200, 540, 960, {0, 120, 540, 960}},     // taller: bars above and below
        {0, 0, 540, 960, {0, 0, 1, 1}},                // a minimised window keeps one pixel
    };
    for (const Case& c : cases) {
        PixelRect r = letterbox(c.drawableWidth, c.drawableHeight, c.gameWidth, c.gameHeight);
        EXPECT_EQ(r.x, c.expected.x) << c.drawableWidth << "x" << c.drawableHeight;
        EXPECT_EQ(r.y, c.expected.y) << c.drawableWidth << "x" << c.drawableHeight;
        EXPECT_EQ(r.width, c.expected.width) << c.drawableWidth << "x" << c.drawableHeight;
        EXPECT_EQ(r.height, c.expected.height) << c.drawableWidth << "x" << c.drawableHeight;
    }
}

}  // namespace
}  // namespace sp
