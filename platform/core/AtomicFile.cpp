#include "AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sp {
namespace {

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(FileOps& ops, int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ops.write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Flushes the folder's entry list, so that a rename into it survives a power cut. Folders that
// cannot be flushed on this file system (EINVAL) are taken as they are.
bool syncFolder(FileOps& ops, const std::string& folder) {
    int fd = ops.openFolder(folder);
    if (fd < 0) return false;
    bool ok = ops.fsync(fd) == 0 || errno == EINVAL;
    int why = errno;
    ops.close(fd);
    errno = why;
    return ok;
}

}  // namespace

int FileOps::openForWrite(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); }
int FileOps::openFolder(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }
ssize_t FileOps::write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int FileOps::fsync(int fd) { return ::fsync(fd); }
int FileOps::close(int fd) { return ::close(fd); }
int FileOps::rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }
int FileOps::unlink(const std::string& path) { return ::unlink(path.c_str()); }

FileOps& posixFileOps() {
    static FileOps ops;
    return ops;
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string* error, FileOps& ops) {
    std::string tmp = path + ".tmp";
    // On failure: close what is open, remove the partial temporary, keep the system's reason.
    auto fail = [&](const char* step, int openFd) {
        int why = errno;
        if (openFd >= 0) ops.close(openFd);
        ops.unlink(tmp);
        if (error) *error = path + ": " + step + " (" + std::strerror(why) + ")";
        return false;
    };
    int fd = ops.openForWrite(tmp);
    if (fd < 0) return fail("cannot create the file", -1);
    if (!writeAll(ops, fd, static_cast<const char*>(data), size)) return fail("cannot write the file", fd);
    if (ops.fsync(fd) != 0) return fail("cannot flush the file to the disk", fd);
    if (ops.close(fd) != 0) return fail("cannot write the file", -1);
    if (ops.rename(tmp, path) != 0) return fail("cannot put the new file in place", -1);
    if (!syncFolder(ops, folderOf(path))) {
        // The new file is in place and whole; only the folder's flush failed.
        if (error) *error = path + ": cannot flush the folder to the disk (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

bool removeStaleTemporary(const std::string& path, FileOps& ops) { return ops.unlink(path + ".tmp") == 0; }

}  // namespace sp
