#include "render/PictureLoader.h"

#include <sys/stat.h>

namespace sp {
namespace {

// The file's bytes stand for its pixels when choosing the largest first (the content build
// writes every picture the same way); a file that cannot be looked at goes last and fails there.
size_t fileBytes(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<size_t>(info.st_size) : 0;
}

}  // namespace

void PictureLoader::start(const std::string& pngPath) {
    for (const auto& entry : entries_)
        if (entry->path == pngPath) return;
    auto entry = std::make_shared<Entry>();
    entry->path = pngPath;
    entries_.push_back(entry);
    jobs_.run(fileBytes(pngPath), [this, entry] {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (entry->dropped) return;
        }
        DecodedPicture picture = decodePicture(entry->path);
        std::lock_guard<std::mutex> lock(mutex_);
        entry->picture = std::move(picture);
        entry->read = true;
        readDone_.notify_all();
    });
}

bool PictureLoader::take(const std::string& pngPath, DecodedPicture& out) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->path != pngPath) continue;
        Entry& entry = *entries_[i];
        std::unique_lock<std::mutex> lock(mutex_);
        readDone_.wait(lock, [&entry] { return entry.read; });
        lock.unlock();
        handOver(i, out);
        return true;
    }
    return false;
}

bool PictureLoader::takeReady(std::string& pngPath, DecodedPicture& out) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!entries_[i]->read || !entries_[i]->picture.error.empty()) continue;
        }
        pngPath = entries_[i]->path;
        handOver(i, out);
        return true;
    }
    return false;
}

// A read entry is no longer touched by its job: it moves out without the lock.
void PictureLoader::handOver(size_t index, DecodedPicture& out) {
    out = std::move(entries_[index]->picture);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

void PictureLoader::dropUntaken() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& entry : entries_) entry->dropped = true;
    entries_.clear();  // one still being read goes when its job ends
}

}  // namespace sp
