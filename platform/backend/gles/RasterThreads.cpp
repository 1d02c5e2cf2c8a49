/*
 * Picks a thread count for Mesa's software rasterizer and hands it over through the process
 * environment. chooseRasterThreads drives the rest: it takes a count from the JSON table, or from
 * the surface-size rule when the table cannot be read, then lowers it to what the address-space
 * limit holds. The reader validates all entries before the lookup sees them, so the lookup can
 * index without checks of its own. The only state kept between calls is a flag that makes the
 * choice happen once.
 */
#include "RasterThreads.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "render/Graphics.h"

namespace sp {
namespace {

constexpr long kSmallSurface = 600L * 1000;
constexpr int kSmallSurfaceThreads = 4;
constexpr double kWithinBest = 1.10;  // a count this close to the best time is as good
constexpr int kMostThreads = 1024;
constexpr size_t kMostTableBytes = 1 << 20;
constexpr unsigned long long kMegabyte = 1024ULL * 1024;
constexpr unsigned long long kDriverBytes = 512 * kMegabyte;     // the driver and the game without threads
constexpr unsigned long long kThreadBytes = 160 * kMegabyte;     // a thread's stack and allocator arena

// The soft limit in bytes. Zero stands for both "unlimited" and "could not be asked", and
// rasterThreadsWithin reads it as no cap.
unsigned long long addressSpaceLimit() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    return static_cast<unsigned long long>(limit.rlim_cur);
}

bool goodSide(const nlohmann::json& j) {
    // The type test comes first because get() throws on a string or an object. The upper bound
    // lets readTiming narrow the value to int without loss.
    return j.is_number_integer() && j.get<long long>() > 0 && j.get<long long>() <= 16384;
}

// One "sizes" entry, {"width": 540, "height": 960, "wall_ms": [3.1, 2.0, ...]}; empty on success.
std::string readTiming(const nlohmann::json& j, RasterTiming& out) {
    if (!j.is_object()) return "each of \"sizes\" must be an object";
    auto width = j.find("width"), height = j.find("height"), wall = j.find("wall_ms");
    if (width == j.end() || height == j.end() || !goodSide(*width) || !goodSide(*height))
        return "each size needs \"width\" and \"height\", whole numbers from 1 to 16384";
    if (wall == j.end() || !wall->is_array() || wall->empty() || wall->size() > kMostThreads)
        return "each size needs \"wall_ms\", the frame times at 1, 2, 3, ... threads";
    out.width = width->get<int>();
    out.height = height->get<int>();
    for (const nlohmann::json& ms : *wall) {
        if (!ms.is_number() || !std::isfinite(ms.get<double>()) || ms.get<double>() <= 0)
            return "\"wall_ms\" of " + std::to_string(out.width) + "x" + std::to_string(out.height) +
                   " must hold positive milliseconds";
        out.wallMs.push_back(ms.get<double>());
    }
    return "";
}

// The level is printed only on stderr; a sink gets the bare line.
void say(const std::function<void(const std::string&)>& sink, const char* level, const std::string& line) {
    if (sink) {
        sink(line);
    } else {
        std::fprintf(stderr, "[%s] %s\n", level, line.c_str());
    }
}

}  // namespace

bool readRasterTable(const std::string& path, RasterTable& out, std::string* error) {
    out = RasterTable();
    // Entries read before the bad one are dropped too, so a caller sees a whole table or an empty
    // one.
    auto fail = [&](const std::string& problem) {
        if (error) *error = path + ": " + problem;
        out = RasterTable();
        return false;
    };
    std::ifstream file(path, std::ios::binary);
    if (!file) return fail("cannot read the raster-thread table");
    std::ostringstream text;
    text << file.rdbuf();
    if (text.str().size() > kMostTableBytes) return fail("larger than a raster-thread table can be");
    // With exceptions turned off, a syntax error comes back as a discarded value, tested on the
    // next line.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    auto sizes = j.find("sizes");
    if (sizes == j.end() || !sizes->is_array() || sizes->empty()) return fail("\"sizes\" must be a list of sizes");
    if (auto machine = j.find("machine"); machine != j.end() && machine->is_string()) out.machine = *machine;
    for (const nlohmann::json& entry : *sizes) {
        RasterTiming timing;
        std::string problem = readTiming(entry, timing);
        if (!problem.empty()) return fail(problem);
        out.sizes.push_back(std::move(timing));
    }
    return true;
}

int measuredRasterThreads(const RasterTable& table, int width, int height, int cores) {
    if (table.sizes.empty()) return 0;
    // Nearest by the ratio of pixels: 1080x2400 is nearer 1080x1920 than 720x1280 is.
    const double pixels = std::max(1.0, double(width) * double(height));
    // The logarithm makes half and double equally far: for 1,000,000 pixels, entries of 500,000
    // and 2,000,000 tie, where a plain difference would favour the smaller. On a tie the entry
    // listed first wins.
    auto distance = [pixels](const RasterTiming& t) { return std::fabs(std::log(double(t.width) * t.height / pixels)); };
    const RasterTiming& nearest = *std::min_element(
        table.sizes.begin(), table.sizes.end(),
        [&](const RasterTiming& a, const RasterTiming& b) { return distance(a) < distance(b); });
    // At least 1, since readTiming refuses an empty list, so the search for the best time has
    // something to look at. A list shorter than the core count caps the answer at its length.
    const size_t counts = std::min(nearest.wallMs.size(), static_cast<size_t>(std::max(1, cores)));
    const double best = *std::min_element(nearest.wallMs.begin(), nearest.wallMs.begin() + long(counts));
    // With times 8.0, 4.3, 4.0, 3.9 and four cores, the best is 3.9 and the bar 4.29: 4.3 misses
    // it, 4.0 passes, so the answer is 3.
    for (size_t i = 0; i < counts; ++i)
        if (nearest.wallMs[i] <= best * kWithinBest) return static_cast<int>(i + 1);
    return static_cast<int>(counts);
}

int ruledRasterThreads(int width, int height, int cores) {
    cores = std::max(1, cores);
    return long(width) * height <= kSmallSurface ? std::min(cores, kSmallSurfaceThreads) : cores;
}

int rasterThreadsWithin(unsigned long long limitBytes) {
    if (limitBytes == 0) return 0;
    // Returning here keeps the unsigned subtraction below from wrapping when the limit is under
    // the driver's share. Past it, 1024 MB leaves 512, and 512 / 160 truncates to 3.
    if (limitBytes <= kDriverBytes + kThreadBytes) return 1;
    return static_cast<int>((limitBytes - kDriverBytes) / kThreadBytes);
}

void chooseRasterThreads(int width, int height, const RenderSetup& setup) {
    static bool chosen = false;  // Mesa reads the count once a process
    if (chosen || std::getenv("LP_NUM_THREADS")) return;
    // Set before the work, so a call that ends without setting the variable still counts and a
    // table error is reported once.
    chosen = true;
    // sysconf gives -1 on failure, which becomes one core.
    const int cores = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    const std::string path = setup.contentRoot + "/settings/raster_threads.json";
    RasterTable table;
    std::string error;
    int threads = 0;
    if (readRasterTable(path, table, &error)) {
        threads = measuredRasterThreads(table, width, height, cores);
    } else {
        threads = ruledRasterThreads(width, height, cores);
        say(setup.onError, "error", "graphics: " + error + "; the software renderer takes " +
                                        (threads >= cores ? "a thread per core, its own choice"
                                                          : std::to_string(threads) + " threads, as for any small screen"));
    }
    unsigned long long limit = addressSpaceLimit();
    int held = rasterThreadsWithin(limit);
    bool cutByMemory = held > 0 && held < threads;
    if (cutByMemory) threads = held;
    // A cut by memory never leaves here: both ways of counting stay within the cores, so a lowered
    // count is below them and gets set and reported.
    if (threads >= cores) return;  // Mesa's own choice
    setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
    if (cutByMemory)
        say(setup.onInfo, "info",
            "graphics: " + std::to_string(threads) + " software raster thread" + (threads == 1 ? "" : "s") +
                " (address space limited to " + std::to_string(limit / kMegabyte) + " MB)");
}

}  // namespace sp
