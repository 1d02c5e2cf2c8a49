// Where the game screen sits in a drawable of another shape (a resized window, a browser
// canvas): the largest rectangle of the game's aspect that fits, centred, with bars around it.
//
//   PixelRect game = letterbox(1000, 1000, 540, 960);   // {218, 0, 563, 1000}
#pragma once

namespace sp {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;  // origin bottom-left, GL style
};

// At least 1 x 1; the bars split the rest evenly (the odd pixel goes after the game).
PixelRect letterbox(int drawableWidth, int drawableHeight, int gameWidth, int gameHeight);

}  // namespace sp
