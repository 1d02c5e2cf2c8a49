// How many threads Mesa's software renderer draws with, chosen by the surface's size and the
// memory the process may use.
#pragma once

#include <string>

namespace sp {

// Mesa's llvmpipe starts a thread per core. On a surface of up to about a phone's 540x960 the
// frame is too small to share that widely, and four threads draw it faster and with less CPU.
// In a process whose address space is limited (ulimit -v) each thread costs about 160 MB of it
// (its stack and its allocator arena) on top of about 512 MB for the driver: with a thread per
// core the driver runs out while it makes the context and crashes, so the threads are cut to
// what the limit holds (three at 1 GB, nine at 2 GB, at least one). A count the user set
// (LP_NUM_THREADS) is kept. Mesa reads it once, when its first surface is made; other drivers
// ignore it. The pixels are the same. Returns one line to say when memory cut the threads, or
// empty.
std::string chooseRasterThreads(int width, int height);

// The threads an address-space limit of `limitBytes` holds (0: no limit, no cap).
int rasterThreadsWithin(unsigned long long limitBytes);

}  // namespace sp
