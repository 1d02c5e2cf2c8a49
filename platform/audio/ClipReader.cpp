#include "ClipReader.h"

#include <sys/stat.h>

namespace sp {

void ClipReader::start(const std::string& path) {
    if (jobs_.workers() == 0) return;  // read by take, when the clip is first played
    for (const auto& entry : entries_)
        if (entry->path == path) return;
    auto entry = std::make_shared<Entry>();
    entry->path = path;
    entries_.push_back(entry);
    struct stat info {};
    size_t bytes = ::stat(path.c_str(), &info) == 0 ? static_cast<size_t>(info.st_size) : 0;
    jobs_.run(bytes, [this, entry] {
        if (claim(*entry)) readClaimed(*entry);
    });
}

bool ClipReader::claim(Entry& entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (entry.state != State::Waiting) return false;
    entry.state = State::Reading;
    return true;
}

void ClipReader::readClaimed(Entry& entry) {
    Result result;
    result.ok = readMixerClip(entry.path, mixerRate_, result.clip, result.error);
    std::lock_guard<std::mutex> lock(mutex_);
    entry.result = std::move(result);
    entry.state = State::Read;
    readDone_.notify_all();
}

bool ClipReader::take(const std::string& path, Result& out) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->path != path) continue;
        Entry& entry = *entries_[i];
        if (claim(entry)) {
            readClaimed(entry);
        } else {
            std::unique_lock<std::mutex> lock(mutex_);
            readDone_.wait(lock, [&entry] { return entry.state == State::Read; });
        }
        // A read entry is no longer touched by its job: it moves out without the lock.
        out = std::move(entry.result);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

}  // namespace sp
