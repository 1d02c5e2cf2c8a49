// How many threads Mesa's software renderer draws with, chosen from frame times measured at
// each surface size and from the memory the process may use.
//
//   chooseRasterThreads(540, 960, setup);   // before the first GL surface is made
//
// content/settings/raster_threads.json (written by bench/threads/run.sh) holds, for a few
// surface sizes, the home screen's frame time at 1, 2, 3, ... threads on the machine named in
// it. The game takes the size nearest its own in pixels and, of the counts its cores allow, the
// fewest threads whose frame time is within 10 % of the best: more threads than that cost CPU
// and win nothing. A missing or broken table is one error line naming the file, and the old
// rule holds (four threads on a surface of up to 600k pixels, else Mesa's own, a thread per
// core). In a process whose address space is limited (ulimit -v) each thread costs about 160 MB
// of it (its stack and its allocator arena) on top of about 512 MB for the driver: with a
// thread per core the driver runs out while it makes the context and crashes, so the threads
// are cut to what the limit holds (three at 1 GB, nine at 2 GB, at least one), said in one info
// line. A count the user set (LP_NUM_THREADS) is kept and the table not read. Mesa reads the
// count once, when its first surface is made, so only a process's first call chooses; other
// drivers ignore it. The pixels are the same at any count.
#pragma once

#include <string>
#include <vector>

namespace sp {

struct RenderSetup;

// One measured surface: wallMs[i] is its frame time with i + 1 threads.
struct RasterTiming {
    int width = 0, height = 0;
    std::vector<double> wallMs;
};

struct RasterTable {
    std::string machine;  // where it was measured, for people reading the file
    std::vector<RasterTiming> sizes;
};

// Reads the table; false with one line in `error` naming the file and the problem.
bool readRasterTable(const std::string& path, RasterTable& out, std::string* error);

// The table's count for a width x height surface on a machine of `cores` cores: at the size
// nearest in pixels, the fewest threads within 10 % of the best time among 1 to `cores`.
int measuredRasterThreads(const RasterTable& table, int width, int height, int cores);

// The rule before the table: four threads up to 600k pixels, else one a core.
int ruledRasterThreads(int width, int height, int cores);

// The threads an address-space limit of `limitBytes` holds (0: no limit, no cap).
int rasterThreadsWithin(unsigned long long limitBytes);

// Sets LP_NUM_THREADS for Mesa from the table in setup.contentRoot's settings (left unset when
// the choice is a thread per core, Mesa's own). A broken table goes to setup.onError, a cut by
// memory to setup.onInfo (stderr when they are empty).
void chooseRasterThreads(int width, int height, const RenderSetup& setup);

}  // namespace sp
