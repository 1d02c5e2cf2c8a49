/*
 * Saves the screen as a numbered PNG and keeps the folder within its limit. capture() reads the
 * pixels, names the picture from the clock, encodes and writes it, and only then updates the
 * thumbnail and count and calls removeOldest(). The names are the only index: the helpers at the
 * top parse them to tell snapshots from other files and to order them by age, so snapshotName(),
 * numberedName() and numberOf() must agree on the format.
 */
#include "Snapshots.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/AtomicFile.h"
#include "core/Log.h"
#include "core/TextFile.h"
#include "core/Trace.h"
#include "render/Graphics.h"
#include "render/Png.h"

namespace sp {
namespace {

constexpr size_t kStampLength = 17;  // "2024-03-07-154502"
// Bounds only the value read by readSnapshotSetting(); setKept() does not check against it.
constexpr int kMostKept = 100000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the shape only, not the calendar: "2024-99-99-999999" passes too.
bool isStamp(const std::string& s) {
    if (s.size() != kStampLength) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        bool hyphen = i == 4 || i == 7 || i == 10;
        if (hyphen ? s[i] != '-' : !isDigit(s[i])) return false;
    }
    return true;
}

// The number after the stamp: 1 for "...154502.png", 2 for "...154502-2.png"; 0 when `name` is
// not a snapshot's.
long numberOf(const std::string& name) {
    // The length check comes first, so that the substr() and the subtractions below cannot run
    // past the start of a short name.
    if (name.size() < kStampLength + 4 || !isStamp(name.substr(0, kStampLength))) return 0;
    if (name.compare(name.size() - 4, 4, ".png") != 0) return 0;
    std::string middle = name.substr(kStampLength, name.size() - 4 - kStampLength);
    if (middle.empty()) return 1;
    // At most ten characters is a hyphen and nine digits, which std::stol can always hold. A
    // leading zero is refused, so each number has one spelling, and "-1" ends as 0 below because
    // the first picture carries no number.
    if (middle.size() < 2 || middle.size() > 10 || middle[0] != '-' || middle[1] == '0') return 0;
    if (!std::all_of(middle.begin() + 1, middle.end(), isDigit)) return 0;
    long n = std::stol(middle.substr(1));
    return n >= 2 ? n : 0;
}

// "NAME.png.tmp.Ab12Cd" (and "NAME.png.Ab12Cd", as earlier versions named them).
bool isSnapshotTemporary(const std::string& entry) {
    size_t png = entry.find(".png.");
    if (png == std::string::npos) return false;
    // The +4 keeps ".png" in the name; the +5 further down also skips the dot before the random
    // part.
    std::string name = entry.substr(0, png + 4);
    if (!isSnapshotName(name)) return false;
    if (isTemporaryOf(entry, name)) return true;
    std::string rest = entry.substr(png + 5);
    return rest.size() == 6 && std::all_of(rest.begin(), rest.end(), [](char c) {
               return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

// Oldest first: by the local time in the name, then by the number after it.
bool olderName(const std::string& a, const std::string& b) {
    // The stamp's fields have fixed widths, so text order is time order. The number has none and
    // is compared as a number: as text, "-10" would come before "-2".
    int byTime = a.compare(0, kStampLength, b, 0, kStampLength);
    return byTime != 0 ? byTime < 0 : numberOf(a) < numberOf(b);
}

// An empty folder means the current directory, so the name stays relative rather than gaining a
// leading "/".
std::string join(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

std::tm localTimeNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string snapshotName(const std::tm& t) {
    char name[40];
    // std::tm counts years from 1900 and months from 0: 124 and 2 give "2024-03".
    std::snprintf(name, sizeof name, "%04d-%02d-%02d-%02d%02d%02d.png", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return name;
}

std::string numberedName(const std::string& name, int n) {
    if (n <= 1 || name.size() < 4) return name;
    return name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".png";
}

bool isSnapshotName(const std::string& name) { return numberOf(name) > 0; }

bool readSnapshotSetting(const std::string& path, int& keep, std::string* error) {
    std::string text;
    if (!readTextFile(path, "snapshot setting", text, error)) return false;
    // With exceptions turned off, malformed text gives a discarded value, which is tested below.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    auto fail = [&](const std::string& problem) {
        if (error) *error = excerpt(path, 200) + ": " + problem;
        return false;
    };
    if (j.is_discarded() || !j.is_object()) return fail("expected a JSON object such as {\"keep\": 200}");
    auto it = j.find("keep");
    if (it == j.end()) return fail("\"keep\" is missing");
    // A value written as 200.0 or as a string is not an integer here and is refused. `keep` is
    // assigned only after every check.
    if (!it->is_number_integer() || it->get<int64_t>() < 1 || it->get<int64_t>() > kMostKept ||
        (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(kMostKept)))
        return fail("\"keep\" must be a whole number from 1 to " + std::to_string(kMostKept));
    keep = it->get<int>();
    return true;
}

Snapshots::Snapshots(Log& log, Trace& trace, Graphics& graphics, std::string folder, Clock clock)
    : log_(log), trace_(trace), graphics_(graphics), folder_(std::move(folder)), clock_(std::move(clock)) {
    removeStaleTemporaries(folder_, isSnapshotTemporary);
}

SnapshotThumbnail shrinkPicture(const std::vector<uint8_t>& rgb, int width, int height, int side) {
    SnapshotThumbnail t;
    if (width <= 0 || height <= 0 || side <= 0 || rgb.size() < static_cast<size_t>(width) * height * 3) return t;
    const int longer = width > height ? width : height;
    // Rounded up, so that the longer side never exceeds `side`: 1920x1080 at 360 gives f = 2279 /
    // 360 = 6, hence 320x180. A picture already small enough gets f = 1 and keeps its size.
    const int f = (longer + side - 1) / side;
    // A very thin picture would round down to nothing: 4x4000 at 360 has f = 12, and 4 / 12 = 0
    // becomes 1. Pixels left over on the right and at the bottom are not sampled.
    t.width = width / f > 0 ? width / f : 1;
    t.height = height / f > 0 ? height / f : 1;
    t.rgba.resize(static_cast<size_t>(t.width) * t.height * 4);
    for (int ty = 0; ty < t.height; ++ty) {
        // The source starts with the top row and the thumbnail with the bottom one, so rows are
        // filled from the end of the buffer.
        uint8_t* out = &t.rgba[static_cast<size_t>(t.height - 1 - ty) * t.width * 4];
        for (int tx = 0; tx < t.width; ++tx, out += 4) {
            int sum[3] = {0, 0, 0}, n = 0;
            // The limits on y and x matter where a side was raised to 1, since the block is then
            // larger than the picture.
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
    std::vector<uint8_t> rgb, png;
    int width = 0, height = 0;
    if (beforeRead_) beforeRead_();
    graphics_.readPixels(rgb, width, height);
    std::string name = snapshotName(clock_()), path, error;
    // The quick encoding: a screen's picture in a quarter of the time of the smallest, in about
    // the same bytes, so the whole save stays short within the frame that asks for it.
    if (!encodePngRgb(width, height, rgb.data(), png, &error, PngEncoding::Quick)) {
        log_.error("Snapshot not saved: " + join(folder_, name) + ": " + error);
        return "";
    }
    bool whole = writeNewFile(folder_, [&](int n) { return numberedName(name, n); }, png.data(), png.size(), path,
                              &error);
    // The path decides whether a picture exists, not the returned flag: a false flag with a path
    // still counts as saved. The early returns leave the thumbnail and count describing the last
    // picture that was saved.
    if (path.empty()) {
        log_.error("Snapshot not saved: " + error);
        return "";
    }
    if (!whole) log_.error("Snapshot " + error);  // in place; only the folder's flush failed
    log_.info(path);
    thumbnail_ = shrinkPicture(rgb, width, height, kThumbnailSide);
    ++saved_;
    if (trace_.enabled()) trace_.event("snapshot", {{"path", path}, {"width", width}, {"height", height}});
    removeOldest();
    return path;
}

// Called once a new picture is safely saved, so that the pictures kept never drop below the limit.
void Snapshots::removeOldest() {
    // A folder that cannot be opened only skips the clean-up; the capture has already succeeded.
    DIR* dir = ::opendir(folder_.empty() ? "." : folder_.c_str());
    if (!dir) return;
    std::vector<std::string> pictures;
    while (dirent* e = ::readdir(dir)) {
        if (isSnapshotName(e->d_name)) pictures.emplace_back(e->d_name);
    }
    ::closedir(dir);
    if (pictures.size() <= static_cast<size_t>(kept_)) return;
    std::sort(pictures.begin(), pictures.end(), olderName);
    // With 203 pictures and a limit of 200, extra is 3 and the loop removes indexes 0 to 2, the
    // oldest after the sort.
    size_t extra = pictures.size() - static_cast<size_t>(kept_);
    int removed = 0;
    for (size_t i = 0; i < extra; ++i) {
        // Another game sharing the folder may have removed it a moment ago.
        if (::unlink(join(folder_, pictures[i]).c_str()) == 0 || errno == ENOENT) {
            ++removed;
        } else {
            log_.warning("Snapshots: could not remove the old picture " + join(folder_, pictures[i]) + ": " +
                         std::strerror(errno));
            // Stops at the first failure, so that a folder refusing removal gives one warning per
            // capture, not one per picture.
            break;
        }
    }
    log_.info("Snapshots: removed the " + std::to_string(removed) + " oldest, keeping the newest " +
              std::to_string(kept_));
}

}  // namespace sp
