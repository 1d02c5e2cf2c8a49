#include "RasterThreads.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace sp {
namespace {

constexpr long kSmallSurface = 600L * 1000;
constexpr int kSmallSurfaceThreads = 4;
constexpr unsigned long long kMegabyte = 1024ULL * 1024;
constexpr unsigned long long kDriverBytes = 512 * kMegabyte;     // the driver and the game without threads
constexpr unsigned long long kThreadBytes = 160 * kMegabyte;     // a thread's stack and allocator arena

unsigned long long addressSpaceLimit() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
    return static_cast<unsigned long long>(limit.rlim_cur);
}

}  // namespace

int rasterThreadsWithin(unsigned long long limitBytes) {
    if (limitBytes == 0) return 0;
    if (limitBytes <= kDriverBytes + kThreadBytes) return 1;
    return static_cast<int>((limitBytes - kDriverBytes) / kThreadBytes);
}

std::string chooseRasterThreads(int width, int height) {
    if (std::getenv("LP_NUM_THREADS")) return "";
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    int threads = static_cast<int>(std::max(1L, cores));
    if (long(width) * height <= kSmallSurface) threads = std::min(threads, kSmallSurfaceThreads);
    unsigned long long limit = addressSpaceLimit();
    int held = rasterThreadsWithin(limit);
    bool cutByMemory = held > 0 && held < threads;
    if (cutByMemory) threads = held;
    if (threads >= cores) return "";  // Mesa's own choice
    setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
    if (!cutByMemory) return "";
    return "graphics: " + std::to_string(threads) + " software raster thread" + (threads == 1 ? "" : "s") +
           " (address space limited to " + std::to_string(limit / kMegabyte) + " MB)";
}

}  // namespace sp
