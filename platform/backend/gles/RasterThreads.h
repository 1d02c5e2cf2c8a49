// How many threads Mesa's software renderer draws with, chosen by the surface's size.
#pragma once

namespace sp {

// Mesa's llvmpipe starts a thread per core; on a surface of up to about a phone's 540x960 the
// frame is too small to share that widely, and four threads draw it faster and with less CPU.
// Larger surfaces keep Mesa's choice, as does a count the user set (LP_NUM_THREADS). Mesa reads
// it once, when its first surface is made; other drivers ignore it. The pixels are the same.
void chooseRasterThreads(int width, int height);

}  // namespace sp
