/*
 * Writes each event as one JSON line into a buffered stdio stream and latches the first failure in
 * error_. While that string is set, event() writes nothing and flush() returns false at once, but
 * close() still releases the stream; open() clears it for a new file.
 */
#include "Trace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "Log.h"

namespace sp {

Trace::~Trace() { close(); }

bool Trace::open(const std::string& path, std::string* error) {
    close();
    error_.clear();
    path_ = path;
    struct stat st {};
    // Checked before fopen(), because mode "w" creates the file and would hide whether it was
    // there.
    created_ = ::stat(path.c_str(), &st) != 0;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) created_ = false;
    if (!file_ && error) *error = "cannot write trace file " + excerpt(path, 200) + ": " + std::strerror(errno);
    if (file_) std::setvbuf(file_, nullptr, _IOFBF, size_t(1) << 16);
    return file_ != nullptr;
}

void Trace::discard() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (created_) ::unlink(path_.c_str());
    created_ = false;
}

void Trace::noteFailure() {
    // Keeps the first reason, since later failures usually follow from it. An errno of zero is
    // reported as EIO.
    if (error_.empty()) error_ = "cannot write trace file " + excerpt(path_, 200) + ": " + std::strerror(errno ? errno : EIO);
}

bool Trace::flush() {
    if (file_ && failed()) return false;
    if (file_ && std::fflush(file_) != 0) noteFailure();
    return !failed();
}

bool Trace::close() {
    if (!file_) return !failed();
    errno = 0;
    if (std::fflush(file_) != 0 || std::ferror(file_)) noteFailure();
    if (std::fclose(file_) != 0) noteFailure();
    file_ = nullptr;
    return !failed();
}

void Trace::event(const char* kind, nlohmann::json fields) {
    if (!file_ || failed()) return;
    nlohmann::json line = {{"frame", frame_}, {"t", t_}, {"kind", kind}};
    // Copied after the standard keys, so a field named "t" or "kind" replaces the standard value.
    for (auto& [k, v] : fields.items()) line[k] = v;
    // The replace handler turns invalid UTF-8 into U+FFFD, where the default would throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) noteFailure();
}

}  // namespace sp
