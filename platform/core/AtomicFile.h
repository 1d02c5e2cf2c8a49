// Replacing a whole file so that a crash, a power cut or a full disk leaves the old file or the
// new one, never a part of either: the bytes go to "PATH.tmp", which is flushed to the disk
// (fsync), renamed over PATH, and then the folder is flushed so that the rename itself lasts.
//
//   std::string error;
//   if (!writeFileAtomically("data/prefs.json", text.data(), text.size(), &error)) log.error(error);
//
// Errors: false with one line "PATH: problem (system reason)"; PATH is then as it was and no
// "PATH.tmp" is left. A "PATH.tmp" found later is a write that a kill cut short: the caller
// removes it (removeStaleTemporary) and keeps PATH.
// FileOps is the seam to the system calls; tests pass one that fails at a chosen step.
#pragma once

#include <cstddef>
#include <string>

#include <sys/types.h>

namespace sp {

class FileOps {
public:
    virtual ~FileOps() = default;
    // Each returns what the POSIX call returns and sets errno the same way.
    virtual int openForWrite(const std::string& path);  // created or truncated, mode 0666 less the umask
    virtual int openFolder(const std::string& path);
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const std::string& from, const std::string& to);
    virtual int unlink(const std::string& path);
};

FileOps& posixFileOps();

bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string* error,
                         FileOps& ops = posixFileOps());
// Removes "PATH.tmp" when one is there; true when it removed one.
bool removeStaleTemporary(const std::string& path, FileOps& ops = posixFileOps());

}  // namespace sp
