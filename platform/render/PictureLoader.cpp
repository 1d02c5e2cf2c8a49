#include "render/PictureLoader.h"

#include "render/PictureFile.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace sp {
namespace {

// The picture's bytes as RGBA, from its header; 0 for a file that will fail when read.
size_t rgbaBytes(const std::string& path) {
    int width = 0, height = 0;
    if (!readPictureSize(path, width, height) || width <= 0 || height <= 0 || width > 8192 || height > 8192) return 0;
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

}  // namespace

void PictureLoader::start(const std::string& pngPath) {
    for (const auto& entry : entries_)
        if (entry->path == pngPath) return;
    auto entry = std::make_shared<Entry>();
    entry->path = pngPath;
    entries_.push_back(entry);
    // The pixels' storage comes from this thread's heap, where it returns when the picture is
    // uploaded and freed here: a worker's heap would keep it for reads that never come.
    size_t bytes = rgbaBytes(pngPath);
    std::vector<uint8_t> pixels;
    pixels.reserve(bytes);
    jobs_.run(bytes, [this, entry, pixels = std::move(pixels)]() mutable {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (entry->dropped) return;
        }
        DecodedPicture picture = decodePicture(entry->path, std::move(pixels));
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
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& entry : entries_) entry->dropped = true;
    }
    jobs_.stop();
    entries_.clear();
#ifdef __GLIBC__
    // The pictures were allocated on the workers, whose heaps keep what is freed there for them
    // and not for the game thread: handed back, reading ahead adds nothing to the game's memory.
    malloc_trim(0);
#endif
}

}  // namespace sp
