// Keeps a file of the in-memory file system in the browser's local storage, so that the
// settings store (core/Store.h, one small JSON file) survives a reload of the page.
//
//   LocalStorageMirror prefs(dataDir + "/prefs.json", "sudsypaws/prefs.json");
//   prefs.restore();         // before the engine reads the file
//   ...after each frame: prefs.sync();   // copies the file out when it changed
//
// The store replaces its file atomically, so a sync always sees a whole file. Only files up to
// kMaxBytes are kept: local storage is small, and settings are a few bytes.
//
// Errors: a browser that refuses local storage (private mode, storage full, disabled) gives one
// warning through `warn` and the settings then last for this visit only. Nothing throws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace sp {

class LocalStorageMirror {
public:
    static constexpr std::uintmax_t kMaxBytes = 64 * 1024;
    using Warn = std::function<void(const std::string&)>;

    LocalStorageMirror(std::string filePath, std::string key, Warn warn)
        : path_(std::move(filePath)), key_(std::move(key)), warn_(std::move(warn)) {}

    // Writes the stored copy to the file (creating its folder); false when there is none.
    bool restore();
    // Stores the file when its contents differ from what was stored last.
    void sync();

private:
    std::string path_, key_;
    Warn warn_;
    std::string stored_;
    bool failed_ = false;
};

}  // namespace sp
