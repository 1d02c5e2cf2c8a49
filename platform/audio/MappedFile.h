// A file's bytes, read-only, for as long as the object lives.
//
// Does: map the file into memory where the system can (Linux, Android, macOS), so its pages are
// read from disk only as they are first touched and belong to the file, not to the heap: the
// system can drop them under pressure and read them again, with nothing to write back. It asks
// for the file to be read ahead at once, so touching it later finds it in memory. Elsewhere (the
// browser build) the file is read into memory whole, behind the same interface.
// Does not: write, follow changes to the file, or map empty files (they read as empty).
//
//   std::string why;
//   std::shared_ptr<const sp::MappedFile> file = sp::MappedFile::open("music.wav", why);
//   if (!file) log.error("music.wav: " + why);
//   use(file->data(), file->size());
//
// Errors: open() returns null with a one-line reason ("cannot open the file", "not a regular
// file", "read error").
// A mapped file that is cut short while mapped faults when its lost pages are touched: map only
// files that are replaced whole (renamed into place), as the built content is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sp {

class MappedFile {
public:
    static std::shared_ptr<const MappedFile> open(const std::string& path, std::string& error);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    // True when the bytes are the file's own pages, false when they were read into memory.
    bool mapped() const { return mapping_ != nullptr; }

private:
    MappedFile() = default;
    static std::shared_ptr<const MappedFile> readWhole(const std::string& path, std::string& error);

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    void* mapping_ = nullptr;    // the whole mapping, unmapped on destruction
    std::vector<uint8_t> read_;  // the bytes when the file was read instead
};

}  // namespace sp
