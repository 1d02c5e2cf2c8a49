#include "MappedFile.h"

#include "Wav.h"

#if (defined(__unix__) || defined(__APPLE__)) && !defined(__EMSCRIPTEN__)
#define SP_MAP_FILES 1
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sp {

std::shared_ptr<const MappedFile> MappedFile::readWhole(const std::string& path, std::string& error) {
    std::shared_ptr<MappedFile> file(new MappedFile);
    if (!readFileBytes(path, file->read_, error)) return nullptr;
    file->data_ = file->read_.data();
    file->size_ = file->read_.size();
    return file;
}

#ifdef SP_MAP_FILES

std::shared_ptr<const MappedFile> MappedFile::open(const std::string& path, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the file";
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return nullptr;
    }
    void* mapping = info.st_size > 0 ? ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    ::close(fd);  // the mapping keeps the file
    // Empty or not mappable: read as it is, with the reader's own errors.
    if (mapping == MAP_FAILED) return readWhole(path, error);
    std::shared_ptr<MappedFile> file(new MappedFile);
    file->mapping_ = mapping;
    file->data_ = static_cast<const uint8_t*>(mapping);
    file->size_ = size_t(info.st_size);
    // Start reading the whole file into memory now without waiting for it, so that touching a
    // page later (on a sound card's thread) finds it there instead of waiting for the disk.
    ::madvise(mapping, file->size_, MADV_WILLNEED);
    return file;
}

MappedFile::~MappedFile() {
    if (mapping_) ::munmap(mapping_, size_);
}

#else

std::shared_ptr<const MappedFile> MappedFile::open(const std::string& path, std::string& error) {
    return readWhole(path, error);
}

MappedFile::~MappedFile() = default;

#endif

}  // namespace sp
