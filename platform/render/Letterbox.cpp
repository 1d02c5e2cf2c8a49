/*
 * Fits the game's aspect to the drawable's full width first, and to its full height instead when
 * that comes out too tall.
 */
#include "render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace sp {

PixelRect letterbox(int drawableWidth, int drawableHeight, int gameWidth, int gameHeight) {
    double aspect = static_cast<double>(gameWidth) / gameHeight;
    int width = drawableWidth, height = static_cast<int>(std::lround(drawableWidth / aspect));
    // For 540 x 960 in 1000 x 1000 the height is 1778, so it becomes 1000 and the width 563.
    if (height > drawableHeight) {
        height = drawableHeight;
        width = static_cast<int>(std::lround(drawableHeight * aspect));
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    return {(drawableWidth - width) / 2, (drawableHeight - height) / 2, width, height};
}

}  // namespace sp
