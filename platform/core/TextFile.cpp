/*
 * Reads a regular file whole into a string, in chunks, up to a size limit. The file is opened
 * first and then examined through its descriptor, so the type check applies to the very file that
 * is read. Failures go through one helper that builds the message, and they leave the output
 * empty.
 */
#include "TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Log.h"

namespace sp {
namespace {

// Returns false so that callers can report and leave in one statement; a null error drops the
// message.
bool fail(std::string* error, const std::string& path, const std::string& problem) {
    if (error) *error = excerpt(path, 200) + ": " + problem;
    return false;
}

}  // namespace

bool readTextFile(const std::string& path, const char* what, std::string& out, std::string* error, size_t maxBytes) {
    out.clear();
    // Non-blocking, so that a pipe or a device in the file's place is refused instead of waited on.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(error, path, std::string("cannot open the ") + what + ": " + std::strerror(errno));
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        // Saved first, because close may overwrite errno.
        int why = errno;
        ::close(fd);
        return fail(error, path, std::strerror(why));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(error, path, S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file (a pipe or a device)");
    }
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            int why = errno;
            ::close(fd);
            out.clear();
            return fail(error, path, std::string("cannot read the ") + what + ": " + std::strerror(why));
        }
        // Zero bytes means the end of the file, so an empty file succeeds with empty text.
        if (got == 0) break;
        // Checked before appending, so the text never outgrows the limit. With maxBytes 100000,
        // reads of 65536 and 34464 bytes just fit, and one byte more is refused.
        if (out.size() + static_cast<size_t>(got) > maxBytes) {
            ::close(fd);
            out.clear();
            return fail(error, path, std::string("too large for a ") + what + " (over " + std::to_string(maxBytes) + " bytes)");
        }
        out.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return true;
}

}  // namespace sp
