#include "AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace sp {
namespace {

constexpr int kMaxNames = 10000;        // names writeNewFile tries before it gives up
constexpr int kTemporaryAttempts = 8;   // a temporary file removed under us is made again

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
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

// A temporary file being written: `fd` is written and closed through the FileOps; `hold` is a
// second descriptor of the same open file, whose lock lasts until the file has its final name.
struct Temporary {
    std::string path;
    int fd = -1;
    int hold = -1;
};

// Creates and locks a temporary file beside `target`. Another instance's clean-up can remove the
// file in the moment between its creation and its lock: it is then found unlinked and made anew.
bool createTemporary(FileOps& ops, const std::string& target, Temporary& out) {
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
        std::string path = target + ".tmp.XXXXXX";
        int fd = ops.createUnique(path);
        if (fd < 0) return false;
        int hold = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (hold < 0) {
            int why = errno;
            ops.close(fd);
            ops.unlink(path);
            errno = why;
            return false;
        }
        // A file system without locks (ENOLCK, EINVAL) writes unlocked: nothing better is to be had.
        bool locked = ::flock(hold, LOCK_EX | LOCK_NB) == 0;
        bool takenByCleanUp = !locked && errno == EWOULDBLOCK;
        struct stat st {};
        if (!takenByCleanUp && ::fstat(hold, &st) == 0 && st.st_nlink > 0) {
            out = {path, fd, hold};
            return true;
        }
        ops.close(fd);  // the clean-up that holds or removed it takes the name away
        ::close(hold);
    }
    errno = EBUSY;
    return false;
}

// After a failure: closes what is open and removes the temporary file, keeping errno.
void discard(FileOps& ops, Temporary& t) {
    int why = errno;
    if (t.fd >= 0) ops.close(t.fd);
    ops.unlink(t.path);
    if (t.hold >= 0) ::close(t.hold);
    t = {};
    errno = why;
}

// Writes the bytes into the temporary file, flushes it to the disk and closes it; on failure
// the step that failed (errno holds why) and the file is discarded.
const char* fill(FileOps& ops, Temporary& t, const void* data, size_t size) {
    const char* step = nullptr;
    if (!writeAll(ops, t.fd, static_cast<const char*>(data), size)) {
        step = "cannot write the file";
    } else if (ops.fsync(t.fd) != 0) {
        step = "cannot flush the file to the disk";
    } else {
        int fd = t.fd;
        t.fd = -1;
        if (ops.close(fd) != 0) step = "cannot write the file";
    }
    if (step) discard(ops, t);
    return step;
}

void release(Temporary& t) {
    if (t.hold >= 0) ::close(t.hold);
    t = {};
}

bool report(std::string* error, const std::string& path, const char* step, int why) {
    if (error) *error = path + ": " + step + " (" + std::strerror(why) + ")";
    return false;
}

// Hard links are not had everywhere (FAT, some FUSE and browser file systems: the browser's
// in-memory one answers EMLINK, which a temporary file of one link cannot otherwise meet).
bool noHardLinks(int why) {
    return why == EPERM || why == ENOTSUP || why == EOPNOTSUPP || why == ENOSYS || why == EMLINK;
}

// Puts the finished temporary file under `candidate` unless that name is taken: 1 placed,
// 0 taken (try the next), -1 failed (errno says why).
int claim(FileOps& ops, const Temporary& t, const std::string& candidate) {
    if (ops.link(t.path, candidate) == 0) {
        ops.unlink(t.path);
        return 1;
    }
    if (errno == EEXIST) return 0;
    if (!noHardLinks(errno)) return -1;
    int fd = ops.createExclusive(candidate);
    if (fd < 0) return errno == EEXIST ? 0 : -1;
    ops.close(fd);
    if (ops.rename(t.path, candidate) == 0) return 1;
    int why = errno;
    ops.unlink(candidate);  // our own empty claim
    errno = why;
    return -1;
}

// A temporary file that no write holds (its lock is free) is removed; one being written stays.
bool removeIfAbandoned(const std::string& path, FileOps& ops) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat held {}, named {};
    bool abandoned = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                     ::lstat(path.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev;
    bool removed = abandoned && ops.unlink(path) == 0;
    ::close(fd);
    return removed;
}

bool isUniquePart(const std::string& s) {
    if (s.size() != 6) return false;
    for (char c : s) {
        bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

}  // namespace

namespace {

// A saved file is an ordinary one (0666 less the umask), always readable and writable by its
// owner: the game reads its own files back (settings, pictures to share), and the browser's C
// library has a umask of 0777.
void makeOrdinary(int fd) {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, (0666 & ~mask) | S_IRUSR | S_IWUSR);
}

}  // namespace

int FileOps::createUnique(std::string& pathTemplate) {
    int fd = ::mkostemp(pathTemplate.data(), O_CLOEXEC);  // private until made ordinary
    if (fd >= 0) makeOrdinary(fd);
    return fd;
}
int FileOps::createExclusive(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) makeOrdinary(fd);
    return fd;
}
int FileOps::openFolder(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }
ssize_t FileOps::write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int FileOps::fsync(int fd) { return ::fsync(fd); }
int FileOps::close(int fd) { return ::close(fd); }
int FileOps::rename(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()); }
int FileOps::link(const std::string& from, const std::string& to) { return ::link(from.c_str(), to.c_str()); }
int FileOps::unlink(const std::string& path) { return ::unlink(path.c_str()); }

FileOps& posixFileOps() {
    static FileOps ops;
    return ops;
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string* error, FileOps& ops) {
    Temporary t;
    if (!createTemporary(ops, path, t)) return report(error, path, "cannot create the file", errno);
    if (const char* step = fill(ops, t, data, size)) return report(error, path, step, errno);
    if (ops.rename(t.path, path) != 0) {
        discard(ops, t);
        return report(error, path, "cannot put the new file in place", errno);
    }
    release(t);
    // The new file is in place and whole; only the folder's flush can fail now.
    if (!syncFolder(ops, folderOf(path))) return report(error, path, "cannot flush the folder to the disk", errno);
    return true;
}

bool writeNewFile(const std::string& folder, const std::function<std::string(int)>& nameFor, const void* data,
                  size_t size, std::string& path, std::string* error, FileOps& ops) {
    path.clear();
    std::string first = join(folder, nameFor(1));
    Temporary t;
    if (!createTemporary(ops, first, t)) return report(error, first, "cannot create the file", errno);
    if (const char* step = fill(ops, t, data, size)) return report(error, first, step, errno);
    for (int n = 1; n <= kMaxNames; ++n) {
        std::string candidate = join(folder, nameFor(n));
        int placed = claim(ops, t, candidate);
        if (placed == 0) continue;
        if (placed < 0) {
            discard(ops, t);
            return report(error, candidate, "cannot put the new file in place", errno);
        }
        release(t);
        path = candidate;
        if (!syncFolder(ops, folder.empty() ? "." : folder))
            return report(error, candidate, "cannot flush the folder to the disk", errno);
        return true;
    }
    discard(ops, t);
    return report(error, first, "no free name for the file", EEXIST);
}

bool isTemporaryOf(const std::string& entry, const std::string& name) {
    std::string prefix = name + ".tmp";
    if (entry.compare(0, prefix.size(), prefix) != 0) return false;
    if (entry.size() == prefix.size()) return true;
    return entry[prefix.size()] == '.' && isUniquePart(entry.substr(prefix.size() + 1));
}

int removeStaleTemporaries(const std::string& folder, const std::function<bool(const std::string&)>& isTemporary,
                           FileOps& ops) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    std::vector<std::string> found;
    while (dirent* e = ::readdir(dir)) {
        if (isTemporary(e->d_name)) found.push_back(e->d_name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& name : found) removed += removeIfAbandoned(join(folder, name), ops);
    return removed;
}

}  // namespace sp
