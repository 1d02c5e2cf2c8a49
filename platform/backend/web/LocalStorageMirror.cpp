/*
 * Copies one file between the in-memory file system and a local storage key. restore() brings the
 * stored text in and sync() sends a changed file out; both remember in stored_ the text that
 * storage holds, so an unchanged file costs a read and a comparison but no write. The first
 * refused write sets failed_, which ends syncing for this object.
 */
#include "LocalStorageMirror.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sp {

namespace {

// The stored text (malloc'd, the caller frees it), or null when there is none or no access.
EM_JS(char*, storageGet, (const char* key), {
    try {
        var value = window.localStorage.getItem(UTF8ToString(key));
        if (value === null) return 0;
        var size = lengthBytesUTF8(value) + 1;
        var text = _malloc(size);
        stringToUTF8(value, text, size);
        return text;
    } catch (e) {
        return 0;
    }
});

// 1 when stored, 0 when the browser refused.
EM_JS(int, storageSet, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});

bool readWhole(const std::string& path, std::string& text) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    // A missing file sets ec, so sync() skips it; a file of exactly 65536 bytes still passes.
    if (ec || size > LocalStorageMirror::kMaxBytes) return false;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return static_cast<bool>(in);
}

}  // namespace

bool LocalStorageMirror::restore() {
    char* value = storageGet(key_.c_str());
    if (!value) return false;
    stored_ = value;
    std::free(value);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out << stored_;
    return static_cast<bool>(out);
}

void LocalStorageMirror::sync() {
    std::string text;
    // After a successful restore() the file equals stored_, so the first sync writes nothing back.
    // With nothing restored stored_ is empty, and an empty file counts as unchanged.
    if (failed_ || !readWhole(path_, text) || text == stored_) return;
    if (!storageSet(key_.c_str(), text.c_str())) {
        failed_ = true;
        if (warn_) warn_("settings: the browser refused local storage for '" + key_ + "'; they last for this visit only");
        return;
    }
    stored_ = text;
}

}  // namespace sp
