// Writing whole files so that a crash, a power cut, a full disk or another instance of the game
// writing into the same folder leaves the old file or the new one, never a part of either:
//   - writeFileAtomically replaces PATH: the bytes go to a temporary file of its own
//     ("PATH.tmp.XXXXXX", unique to this write), which is flushed to the disk (fsync), renamed
//     over PATH, and then the folder is flushed so that the rename itself lasts;
//   - writeNewFile never replaces anything: it writes the same kind of temporary file and then
//     links it under the first free name of a list, which claims that name atomically (a name
//     another writer took a moment before is passed over, never replaced).
// While a temporary file is written it is locked (flock); a temporary file that nobody holds is
// one a kill cut short, and removeStaleTemporaries takes it away at start while leaving the files
// another running instance is writing alone.
//
//   std::string error;
//   if (!writeFileAtomically("data/prefs.json", text.data(), text.size(), &error)) log.error(error);
//   std::string path;
//   writeNewFile("data", [](int n) { return n == 1 ? "a.png" : "a-" + std::to_string(n) + ".png"; },
//                png.data(), png.size(), path, &error);
//
// Errors: false with one line "PATH: problem (system reason)"; nothing of the write is then left
// and the files already there are as they were.
// FileOps is the seam to the system calls; tests pass one that fails at a chosen step.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

namespace sp {

class FileOps {
public:
    virtual ~FileOps() = default;
    // Each returns what the POSIX call returns and sets errno the same way.
    // Creates a new file from `pathTemplate`, whose last six characters are "XXXXXX" and become
    // the name's unique part (as mkstemp), mode 0666 less the umask.
    virtual int createUnique(std::string& pathTemplate);
    virtual int createExclusive(const std::string& path);  // O_CREAT | O_EXCL, mode 0666 less the umask
    virtual int openFolder(const std::string& path);
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const std::string& from, const std::string& to);
    virtual int link(const std::string& from, const std::string& to);
    virtual int unlink(const std::string& path);
};

FileOps& posixFileOps();

bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string* error,
                         FileOps& ops = posixFileOps());

// `nameFor(1)`, `nameFor(2)`, ... are the names to try in `folder`, in order; `path` gets the one
// written. Where the file system has no hard links, the name is claimed by creating it
// exclusively and the finished file is renamed onto that claim.
bool writeNewFile(const std::string& folder, const std::function<std::string(int)>& nameFor, const void* data,
                  size_t size, std::string& path, std::string* error, FileOps& ops = posixFileOps());

// The temporary files of writes to a file named `name` ("prefs.json.tmp.Ab12Cd", and the older
// "prefs.json.tmp").
bool isTemporaryOf(const std::string& entry, const std::string& name);

// Removes from `folder` the temporary files, as `isTemporary` tells them by name, that no running
// write holds; the number removed.
int removeStaleTemporaries(const std::string& folder, const std::function<bool(const std::string&)>& isTemporary,
                           FileOps& ops = posixFileOps());

}  // namespace sp
