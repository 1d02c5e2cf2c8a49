// Where a picture is opaque, coarsely: a grid of cells laid over the whole
// picture, each set when most of its pixels are at least half opaque. The
// content build writes one beside each picture (textures/NAME.mask, see
// render/OpaqueArea.h); behaviours ask for it through the AssetSource to tell a
// touch or a bubble on a picture's painted pixels from one on its transparent
// corners.
//
//   std::shared_ptr<const OpaqueMask> mask =
//   engine().assets().opaqueMask("kitty_home"); if (mask && mask->opaqueAt(u,
//   v)) ...   // u, v in 0..1 across the picture, v up
//
// The file is a binary PBM bitmap ("P4", columns, rows, then the rows top
// first, 8 cells a byte, the first cell in the high bit), so any image viewer
// shows it. A file that is missing, cut short or not a P4 PBM is refused with
// one line naming it and the problem.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sp {

struct OpaqueMask {
    int columns = 0, rows = 0;
    std::vector<uint8_t> cells;  // columns x rows, row 0 at the top; 1 = opaque

    bool empty() const { return columns <= 0 || rows <= 0; }
    // Texture coordinates across the whole picture: u to the right, v up (0 at
    // the bottom). Outside 0..1 nothing is opaque.
    bool opaqueAt(float u, float v) const;
};

bool readOpaqueMask(const std::string& path, OpaqueMask& out, std::string* error);
// Written whole or not at all (a temporary file renamed over the target).
bool writeOpaqueMask(const std::string& path, const OpaqueMask& mask, std::string* error);

}  // namespace sp
