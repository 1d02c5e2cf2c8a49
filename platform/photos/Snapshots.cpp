#include "Snapshots.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/Log.h"
#include "core/Trace.h"
#include "render/Graphics.h"
#include "render/Png.h"

namespace sp {

std::tm localTimeNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string snapshotName(const std::tm& t) {
    char name[40];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d-%02d%02d%02d.png", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return name;
}

std::string unusedPath(const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    std::string stem = name.size() > 4 ? name.substr(0, name.size() - 4) : name;
    std::string path = (fs::path(folder) / name).string();
    std::error_code ec;
    for (int n = 2; fs::exists(path, ec); ++n) path = (fs::path(folder) / (stem + "-" + std::to_string(n) + ".png")).string();
    return path;
}

SnapshotThumbnail shrinkPicture(const std::vector<uint8_t>& rgb, int width, int height, int side) {
    SnapshotThumbnail t;
    if (width <= 0 || height <= 0 || side <= 0 || rgb.size() < static_cast<size_t>(width) * height * 3) return t;
    const int longer = width > height ? width : height;
    const int f = (longer + side - 1) / side;
    t.width = width / f > 0 ? width / f : 1;
    t.height = height / f > 0 ? height / f : 1;
    t.rgba.resize(static_cast<size_t>(t.width) * t.height * 4);
    for (int ty = 0; ty < t.height; ++ty) {
        uint8_t* out = &t.rgba[static_cast<size_t>(t.height - 1 - ty) * t.width * 4];
        for (int tx = 0; tx < t.width; ++tx, out += 4) {
            int sum[3] = {0, 0, 0}, n = 0;
            for (int y = ty * f; y < (ty + 1) * f && y < height; ++y) {
                const uint8_t* in = &rgb[(static_cast<size_t>(y) * width + tx * f) * 3];
                for (int x = tx * f; x < (tx + 1) * f && x < width; ++x, in += 3, ++n) {
                    for (int c = 0; c < 3; ++c) sum[c] += in[c];
                }
            }
            for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(sum[c] / (n > 0 ? n : 1));
            out[3] = 255;
        }
    }
    return t;
}

std::string Snapshots::capture() {
    std::vector<uint8_t> rgb;
    int width = 0, height = 0;
    if (beforeRead_) beforeRead_();
    graphics_.readPixels(rgb, width, height);
    std::string path = unusedPath(folder_, snapshotName(clock_()));
    std::string error;
    if (!writePngRgb(path, width, height, rgb.data(), &error)) {
        log_.error("Snapshot not saved: " + error);
        return "";
    }
    log_.info(path);
    thumbnail_ = shrinkPicture(rgb, width, height, kThumbnailSide);
    ++saved_;
    if (trace_.enabled()) trace_.event("snapshot", {{"path", path}, {"width", width}, {"height", height}});
    return path;
}

}  // namespace sp
