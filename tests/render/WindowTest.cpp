// The window Display under SDL's off-screen video driver (no display server): the game screen
// keeps its aspect inside a resized window, and mouse and finger input reach the game as one
// touch in game-screen pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "render/Display.h"

namespace sp {
namespace {

// Each test opens a 54 x 96 window, then resizes it or queues made-up SDL events. Nothing reaches
// the Display until pollEvents runs, so the helpers poll after every change and leave the result
// in the shared touch state. The tests then compare the game screen's size, or the touch in its
// pixels, with values worked out from the window's size.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable when its video starts, so it is set before the window is
        // created.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        RenderSetup setup;
        setup.contentRoot = SP_TEST_CONTENT_DIR;
        std::string error;
        display = Display::createWindow(54, 96, false, &error, setup);
        ASSERT_TRUE(display) << error;
        // The window is found through the GL context that creating the Display leaves current on
        // this thread.
        window = SDL_GL_GetCurrentWindow();
        ASSERT_TRUE(window);
    }

    void resize(int w, int h) {
        SDL_SetWindowSize(window, w, h);
        // The Display learns of the new size by polling. A failed assertion here ends only this
        // helper, not the test that called it.
        ASSERT_TRUE(display->pollEvents(touch));
    }

    void push(SDL_Event event) {
        event.common.timestamp = SDL_GetTicks();
        SDL_PushEvent(&event);
        ASSERT_TRUE(display->pollEvents(touch));
    }

    static SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // Motion and button events keep their coordinates in different members of the union, so
        // the type decides which to fill.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
        }
        return e;
    }

    // Finger coordinates are fractions of the whole window, bars included, where the mouse's are
    // pixels.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = y;
        return e;
    }

    std::unique_ptr<Display> display;
    SDL_Window* window = nullptr;
    TouchState touch;
};

TEST_F(WindowTest, TheGameScreenKeepsItsAspectInAResizedWindow) {
    struct Case {
        int windowW, windowH, gameW, gameH;
    };
    // The tighter side decides the scale: 200 x 96 is limited by its height and stays 54 wide,
    // while 108 x 400 is limited by its width, and twice 54 gives twice 96, or 192.
    const Case cases[] = {{54, 96, 54, 96}, {200, 96, 54, 96}, {54, 300, 54, 96}, {108, 400, 108, 192}};
    for (const Case& c : cases) {
        resize(c.windowW, c.windowH);
        EXPECT_EQ(display->width(), c.gameW) << c.windowW << "x" << c.windowH;
        EXPECT_EQ(display->height(), c.gameH) << c.windowW << "x" << c.windowH;
        Graphics& g = display->graphics();
        g.beginFrame();
        g.renderCamera(CameraView{}, {});
        g.endFrame();
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        // The picture read back must have the game screen's size, without the bars.
        g.readPixels(rgb, w, h);
        EXPECT_EQ(w, c.gameW);
        EXPECT_EQ(h, c.gameH);
        display->present();
    }
}

TEST_F(WindowTest, MouseAndFingerBecomeThePrimaryTouchInGamePixelsThroughTheBars) {
    resize(200, 96);  // 73-pixel bars left and right of the 54 x 96 game screen
    push(mouse(SDL_MOUSEBUTTONDOWN, 73 + 10, 20));
    EXPECT_TRUE(touch.held);
    EXPECT_FLOAT_EQ(touch.x, 10);
    EXPECT_FLOAT_EQ(touch.y, 20);
    push(mouse(SDL_MOUSEMOTION, 73 + 30, 40));
    EXPECT_FLOAT_EQ(touch.x, 30);
    // The position is not clamped: 5 - 73 = -68. The release must still end the touch, or the game
    // would think the button held.
    push(mouse(SDL_MOUSEBUTTONUP, 5, 40));  // released over the bar: outside the game screen
    EXPECT_FALSE(touch.held);
    EXPECT_FLOAT_EQ(touch.x, -68);

    // Half of 200 is 100, less the 73-pixel bar is 27; a quarter of 96 is 24, with no bar above.
    push(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    EXPECT_TRUE(touch.held);
    EXPECT_FLOAT_EQ(touch.x, 100 - 73);
    EXPECT_FLOAT_EQ(touch.y, 24);
    push(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // a second finger is not the primary touch
    push(finger(SDL_FINGERMOTION, 8, 0.9f, 0.9f));
    // Had the second finger been followed, x would be 0.9 * 200 - 73 = 107.
    EXPECT_FLOAT_EQ(touch.x, 27);
    // The release carries a position too: half of 96 is 48.
    push(finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    EXPECT_FALSE(touch.held);
    EXPECT_FLOAT_EQ(touch.y, 48);
}

TEST_F(WindowTest, ClosingTheWindowEndsThePolling) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Pushed directly, because push() asserts that polling goes on.
    SDL_PushEvent(&quit);
    EXPECT_FALSE(display->pollEvents(touch));
}

}  // namespace
}  // namespace sp
