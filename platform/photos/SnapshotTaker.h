// What the game asks of snapshots: save the screen as drawn this frame, and tell how many were
// saved, with a small copy of the last. Snapshots (Snapshots.h) saves them as PNG files; a run
// that attaches none gets a RecordingSnapshots (RecordingShare.h), which saves nothing.
//
//   std::string path = snapshots().capture();   // in a behaviour, after co_await endOfFrame()
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/NullService.h"

namespace sp {

// A small copy of a saved picture: straight RGBA8, the bottom row first.
struct SnapshotThumbnail {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

class SnapshotTaker {
public:
    virtual ~SnapshotTaker() = default;
    // Saves the screen as drawn this frame; the file's full path, or empty when none was saved.
    virtual std::string capture() = 0;
    // How many pictures this run has saved, and a small copy of the last one.
    virtual int saved() const = 0;
    virtual const SnapshotThumbnail& thumbnail() const = 0;
};

class RecordingSnapshots;
template <>
struct NullService<SnapshotTaker> {
    using Type = RecordingSnapshots;
    static std::unique_ptr<SnapshotTaker> make(Engine& engine);
};

}  // namespace sp
