// The browser's screen: a WebGL 1 context on the page's canvas (the same GLES 2 renderer as the
// desktop), sized to the canvas in device pixels, and the canvas's touch and mouse events as one
// primary touch (the first finger down, or mouse button 1).
//
// The game screen has the canvas's shape and follows it when the page is resized (a phone turned
// round): width() and height() change, and the game reads them each frame. Touch coordinates are
// game-screen pixels, origin top-left, like every other Display.
//
// A lost WebGL context (the GPU reset, the browser reclaiming memory) is waited out: pollEvents()
// answers false until the browser gives it back, then the renderer makes everything again and
// the game carries on. If the browser refuses, the page is told (Module.onContextRefused).
//
//   std::string error;
//   auto display = createCanvasDisplay("#canvas", 1920, &error, setup);   // WebGL current
//
// A press and a release that arrive between two frames are not lost: each change of the held
// state is seen by at least one frame (the release in the frame after the press).
//
// Errors: null with one line in *error when the canvas is missing or WebGL 1 is not available.
#pragma once

#include <memory>
#include <string>

#include "render/Display.h"

namespace sp {

// `maxLongSide`: the canvas's longer side in device pixels is kept at or below this (a phone's
// screen is drawn at its own resolution up to 1080x1920-class sizes, not beyond).
std::unique_ptr<Display> createCanvasDisplay(const std::string& selector, int maxLongSide, std::string* error,
                                             const RenderSetup& setup = {});

}  // namespace sp
