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
    if (trace_.enabled()) trace_.event("snapshot", {{"path", path}, {"width", width}, {"height", height}});
    return path;
}

}  // namespace sp
