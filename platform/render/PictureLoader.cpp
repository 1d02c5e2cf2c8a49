#include "render/PictureLoader.h"

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "render/PictureFile.h"
#include "render/PictureScale.h"

namespace sp {
namespace {

// The picture's bytes as RGBA at `divisor`, from its header; 0 for a file that will fail when read.
size_t rgbaBytes(const std::string& path, int divisor) {
    int width = 0, height = 0;
    if (!readPictureSize(path, width, height) || width <= 0 || height <= 0 || width > 8192 || height > 8192) return 0;
    if (divisor > 1 && reducible(width, height))
        width = reducedSide(width, divisor), height = reducedSide(height, divisor);
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

}  // namespace

void PictureLoader::start(const std::string& pngPath, int divisor) {
    for (const auto& entry : entries_)
        if (entry->path == pngPath) return;
    auto entry = std::make_shared<Entry>();
    entry->path = pngPath;
    entry->divisor = divisor;
    entries_.push_back(entry);
    // The pixels' storage comes from this thread's heap, where it returns when the picture is
    // uploaded and freed here: a worker's heap would keep it for reads that never come.
    size_t bytes = rgbaBytes(pngPath, divisor);
    entry->pixels.reserve(bytes);
    if (jobs_.workers() == 0) return;  // read by takeReady or take, on this thread
    jobs_.run(bytes, [this, entry] {
        if (claim(*entry)) readClaimed(*entry);
    });
}

bool PictureLoader::claim(Entry& entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (entry.dropped || entry.state != State::Waiting) return false;
    entry.state = State::Reading;
    return true;
}

void PictureLoader::readClaimed(Entry& entry) {
    DecodedPicture picture = decodePicture(entry.path, std::move(entry.pixels), entry.divisor);
    std::lock_guard<std::mutex> lock(mutex_);
    entry.picture = std::move(picture);
    entry.state = State::Read;
    readDone_.notify_all();
}

bool PictureLoader::take(const std::string& pngPath, DecodedPicture& out) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->path != pngPath) continue;
        Entry& entry = *entries_[i];
        if (claim(entry)) {
            readClaimed(entry);
        } else {
            std::unique_lock<std::mutex> lock(mutex_);
            readDone_.wait(lock, [&entry] { return entry.state == State::Read; });
        }
        handOver(i, out);
        return true;
    }
    return false;
}

void PictureLoader::readOneWaitingHere() {
    for (const auto& entry : entries_) {
        if (access(entry->path.c_str(), R_OK) != 0) continue;  // not there yet: left for later
        if (claim(*entry)) {
            readClaimed(*entry);
            return;
        }
    }
}

bool PictureLoader::takeReady(std::string& pngPath, DecodedPicture& out) {
    if (jobs_.workers() == 0) readOneWaitingHere();
    for (size_t i = 0; i < entries_.size(); ++i) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (entries_[i]->state != State::Read || !entries_[i]->picture.error.empty()) continue;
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
