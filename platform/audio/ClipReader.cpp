/*
 * Runs readMixerClip for queued paths as background jobs and hands each result over by path. The
 * job and take() use the same read(), so either can do the reading.
 */
#include "ClipReader.h"

#include <sys/stat.h>

namespace sp {

void ClipReader::start(const std::string& path) {
    if (jobs_.workers() == 0) return;  // read by take, when the clip is first played
    for (const auto& entry : entries_.list)
        if (entry->path == path) return;
    auto entry = std::make_shared<Entry>();
    entry->path = path;
    entries_.list.push_back(entry);
    struct stat info {};
    size_t bytes = ::stat(path.c_str(), &info) == 0 ? static_cast<size_t>(info.st_size) : 0;
    // The job shares ownership of the entry, which therefore outlives its removal from the list
    // when take() gets there first.
    jobs_.run(bytes, [this, entry] { entries_.readIfWaiting(*entry, [this](const Entry& e) { return read(e); }); });
}

ClipReader::Result ClipReader::read(const Entry& entry) const {
    Result result;
    result.ok = readMixerClip(entry.path, mixerRate_, result.clip, result.error);
    return result;
}

bool ClipReader::take(const std::string& path, Result& out) {
    std::ptrdiff_t at = entries_.awaitRead(path, [this](const Entry& e) { return read(e); });
    if (at < 0) return false;
    out = entries_.handOver(static_cast<size_t>(at));
    return true;
}

}  // namespace sp
