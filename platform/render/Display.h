// The screen the game runs on: a desktop window (SDL2, OpenGL ES 2 context) or a headless
// off-screen surface (EGL on Mesa, no display server needed). It owns the Graphics that draws
// into it and turns mouse and finger input into one primary touch.
//
// It does NOT run the game loop, pace frames (except vsync; core/FramePacer.h paces the rest),
// play audio or keep any game state.
//
//   std::string error;
//   auto display = Display::createWindow(Display::kPortraitWidth, Display::kPortraitHeight, /*vsync=*/true, &error, setup);
//   if (!display) { log.error(error); return 1; }
//   TouchState touch;
//   while (display->pollEvents(touch)) {
//       Graphics& g = display->graphics();
//       g.beginFrame(); ...; g.endFrame();
//       display->present();
//   }
//
// The game screen is width() x height() pixels. In a window it is the largest rectangle of the
// requested aspect that fits (black bars fill the rest when the window is resized); headless it
// is exactly the requested size. Touch coordinates are game-screen pixels, origin top-left,
// mapped through the bars (a touch on a bar lies outside 0..width/height).
//
// Errors: creation returns null and sets *error to one line (no EGL, no GLES 2, no window).
#pragma once

#include <memory>
#include <string>

#include "core/Input.h"
#include "render/Graphics.h"

namespace sp {

// The primary touch (mouse button 1 or the first finger down) is core/Input.h's TouchState.

class Display {
public:
    static constexpr int kPortraitWidth = 540, kPortraitHeight = 960;  // the portrait screen: the window's default

    virtual ~Display() = default;

    // An off-screen surface of w x h pixels. Null (with *error) when EGL or GLES 2 is missing.
    static std::unique_ptr<Display> createHeadless(int width, int height, std::string* error,
                                                   const RenderSetup& setup = {});
    // A resizable window of w x h pixels (kPortraitWidth x kPortraitHeight unless the game
    // asks otherwise) whose game screen keeps the w:h aspect.
    static std::unique_ptr<Display> createWindow(int width, int height, bool vsync, std::string* error,
                                                 const RenderSetup& setup = {});

    virtual Graphics& graphics() = 0;
    virtual int width() const = 0;   // game screen, pixels
    virtual int height() const = 0;
    // Reads pending input into `touch`; false once the window was closed (headless: always true).
    virtual bool pollEvents(TouchState& touch) = 0;
    // Shows the finished frame (headless: waits until it is fully drawn). False when the frame
    // drew nothing new into the screen: the last frame shown stays, and nothing was presented.
    virtual bool present() = 0;
    // The refresh rate of the screen the window is on, in Hz; 0 when unknown or headless.
    virtual double refreshRate() const { return 0; }
    // Whether the device runs on its battery, where the system tells (false headless or unknown).
    virtual bool onBattery() const { return false; }
    // For a process that ends once this Display is gone: what the system takes back at exit by
    // itself (the window, its GL context, the display server's connection) is then left to it,
    // which spares a quitting window several milliseconds. The Graphics is still freed.
    virtual void leaveToExit() {}
};

}  // namespace sp
