#include "RasterThreads.h"

#include <cstdlib>

namespace sp {

void chooseRasterThreads(int width, int height) {
    constexpr long kSmallSurface = 600L * 1000;
    if (std::getenv("LP_NUM_THREADS") || long(width) * height > kSmallSurface) return;
    setenv("LP_NUM_THREADS", "4", 0);
}

}  // namespace sp
