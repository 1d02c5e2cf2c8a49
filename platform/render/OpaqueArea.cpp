#include "render/OpaqueArea.h"

#include <algorithm>
#include <string>
#include <vector>

#include "render/LineFile.h"

namespace sp {
namespace {

// Largest rectangle under a histogram (heights of opaque runs ending at this row), by a stack.
void bestInRow(const std::vector<int>& heights, int row, PixelBox& best) {
    std::vector<int> stack;
    int n = static_cast<int>(heights.size());
    for (int x = 0; x <= n; ++x) {
        int h = x < n ? heights[static_cast<size_t>(x)] : 0;
        while (!stack.empty() && heights[static_cast<size_t>(stack.back())] >= h) {
            int height = heights[static_cast<size_t>(stack.back())];
            stack.pop_back();
            int left = stack.empty() ? 0 : stack.back() + 1;
            if (static_cast<long>(height) * (x - left) > static_cast<long>(best.width) * best.height)
                best = {left, row - height + 1, x - left, height};
        }
        stack.push_back(x);
    }
}

}  // namespace

PixelBox largestOpaqueBox(const PngImage& image) {
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || image.rgba.size() < static_cast<size_t>(w) * h * 4) return {};
    std::vector<int> heights(static_cast<size_t>(w), 0);
    PixelBox best;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = image.rgba.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) heights[static_cast<size_t>(x)] = row[x * 4 + 3] == 255 ? heights[x] + 1 : 0;
        bestInRow(heights, y, best);
    }
    if (best.width == 0) return {};
    // Filtering near an inner edge mixes in the texel beyond it; at the picture's edge it clamps.
    int x0 = best.x + (best.x > 0), y0 = best.y + (best.y > 0);
    int x1 = best.x + best.width - (best.x + best.width < w), y1 = best.y + best.height - (best.y + best.height < h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

OpaqueMask opaqueMaskOf(const PngImage& image, int cell) {
    OpaqueMask mask;
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || cell <= 0 || image.rgba.size() < static_cast<size_t>(w) * h * 4) return mask;
    mask.columns = (w + cell - 1) / cell;
    mask.rows = (h + cell - 1) / cell;
    std::vector<int> solid(static_cast<size_t>(mask.columns) * mask.rows, 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = image.rgba.data() + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            if (row[x * 4 + 3] >= 128) ++solid[static_cast<size_t>(y / cell) * mask.columns + x / cell];
        }
    }
    mask.cells.resize(solid.size());
    for (int r = 0; r < mask.rows; ++r) {
        for (int c = 0; c < mask.columns; ++c) {
            int cw = std::min(cell, w - c * cell), ch = std::min(cell, h - r * cell);
            size_t i = static_cast<size_t>(r) * mask.columns + c;
            mask.cells[i] = 2 * solid[i] >= cw * ch ? 1 : 0;
        }
    }
    return mask;
}

// Rows from the top and the bottom up to the first visible texel, then each row in between only
// from its ends up to the columns already known to be visible: cheap when the picture fills
// most of its texture, as pictures do.
PixelBox visibleBox(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return {};
    auto alpha = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; };
    auto rowVisible = [&](int y) {
        for (int x = 0; x < width; ++x)
            if (alpha(x, y)) return true;
        return false;
    };
    int y0 = 0, y1 = height - 1;
    while (y0 < height && !rowVisible(y0)) ++y0;
    if (y0 == height) return {};
    while (!rowVisible(y1)) --y1;
    int x0 = width - 1, x1 = 0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = 0; x < x0; ++x) {
            if (alpha(x, y)) {
                x0 = x;
                break;
            }
        }
        for (int x = width - 1; x > x1; --x) {
            if (alpha(x, y)) {
                x1 = x;
                break;
            }
        }
    }
    // A texel more each way: filtering just outside the visible texels still reads them.
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
    x1 = std::min(width - 1, x1 + 1), y1 = std::min(height - 1, y1 + 1);
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool writeOpaqueBox(const std::string& path, const PixelBox& box, std::string* error) {
    return writeLineFile(path,
                         std::to_string(box.x) + " " + std::to_string(box.y) + " " + std::to_string(box.width) + " " +
                             std::to_string(box.height),
                         error);
}

}  // namespace sp
