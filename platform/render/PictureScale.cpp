#include "render/PictureScale.h"

#include <algorithm>
#include <cmath>

namespace sp {
namespace {

// A drawing exactly at half (or a quarter of) a picture's size takes that reduction, though
// float noise puts it a hair above.
constexpr float kSlack = 1.001f;

// Each destination texel's source texels along one axis: the texels from `first[i]`, with the
// weights `weights[offset[i] .. offset[i + 1])`, which add up to 1 (the area it covers).
struct Taps {
    std::vector<int> first, offset;
    std::vector<float> weights;
};

Taps tapsFor(int from, int to) {
    Taps t;
    double step = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        double lo = i * step, hi = std::min<double>(from, (i + 1) * step);
        int j = static_cast<int>(std::floor(lo));
        t.first.push_back(j);
        t.offset.push_back(static_cast<int>(t.weights.size()));
        for (; j < from && j < hi; ++j)
            t.weights.push_back(static_cast<float>((std::min<double>(hi, j + 1) - std::max<double>(lo, j)) / step));
    }
    t.offset.push_back(static_cast<int>(t.weights.size()));
    return t;
}

// Adds `weight` x row `src` reduced along x into `sum` (4 floats a destination texel).
void addReducedRow(const uint8_t* src, const Taps& xs, float weight, std::vector<float>& sum) {
    size_t columns = xs.first.size();
    for (size_t i = 0; i < columns; ++i) {
        const uint8_t* p = src + static_cast<size_t>(xs.first[i]) * 4;
        float r = 0, g = 0, b = 0, a = 0;
        for (int k = xs.offset[i]; k < xs.offset[i + 1]; ++k, p += 4) {
            float w = xs.weights[static_cast<size_t>(k)];
            r += w * p[0], g += w * p[1], b += w * p[2], a += w * p[3];
        }
        float* s = &sum[i * 4];
        s[0] += weight * r, s[1] += weight * g, s[2] += weight * b, s[3] += weight * a;
    }
}

uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

}  // namespace

int pictureDivisor(float screenPixelsPerTexel) {
    if (!(screenPixelsPerTexel > 0)) return 1;
    int divisor = 1;
    while (divisor < kMaxPictureDivisor && 2.0f * static_cast<float>(divisor) * screenPixelsPerTexel <= kSlack)
        divisor *= 2;
    return divisor;
}

int pictureDivisorForScreen(int width, int height, int layoutWidth, int layoutHeight, float drawnScale) {
    if (width <= 0 || height <= 0 || layoutWidth <= 0 || layoutHeight <= 0) return 1;
    float fit = std::min(static_cast<float>(width) / static_cast<float>(layoutWidth),
                         static_cast<float>(height) / static_cast<float>(layoutHeight));
    return pictureDivisor(fit * std::max(1.0f, drawnScale));
}

int reducedSide(int size, int divisor) { return std::max(1, (size + divisor / 2) / divisor); }

bool reducible(int width, int height) {
    return width > 0 && height > 0 && static_cast<long>(width) * height > kSmallestReducedPicture;
}

// Each destination row is summed from its source rows and only then written.
static void reduceRows(const uint8_t* from, int fromWidth, int fromHeight, uint8_t* to, int width, int height) {
    Taps xs = tapsFor(fromWidth, width), ys = tapsFor(fromHeight, height);
    std::vector<float> sum(static_cast<size_t>(width) * 4);
    const size_t srcRow = static_cast<size_t>(fromWidth) * 4, dstRow = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        int row = ys.first[static_cast<size_t>(y)];
        for (int k = ys.offset[static_cast<size_t>(y)]; k < ys.offset[static_cast<size_t>(y) + 1]; ++k, ++row)
            addReducedRow(from + static_cast<size_t>(row) * srcRow, xs, ys.weights[static_cast<size_t>(k)], sum);
        uint8_t* out = to + static_cast<size_t>(y) * dstRow;
        for (size_t i = 0; i < dstRow; ++i) out[i] = toByte(sum[i]);
    }
}

void reducePicture(const PngImage& from, int divisor, PngImage& to) {
    if (divisor <= 1 || !reducible(from.width, from.height)) {
        to.width = from.width, to.height = from.height;
        to.rgba.assign(from.rgba.begin(), from.rgba.end());
        return;
    }
    to.width = reducedSide(from.width, divisor), to.height = reducedSide(from.height, divisor);
    to.rgba.resize(static_cast<size_t>(to.width) * static_cast<size_t>(to.height) * 4);
    reduceRows(from.rgba.data(), from.width, from.height, to.rgba.data(), to.width, to.height);
}

}  // namespace sp
