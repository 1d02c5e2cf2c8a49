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
    for (const auto& entry : entries_.list)
        if (entry->path == pngPath) return;
    auto entry = std::make_shared<Entry>();
    entry->path = pngPath;
    entry->divisor = divisor;
    entries_.list.push_back(entry);
    // The pixels' storage comes from this thread's heap, where it returns when the picture is
    // uploaded and freed here: a worker's heap would keep it for reads that never come.
    size_t bytes = rgbaBytes(pngPath, divisor);
    entry->pixels.reserve(bytes);
    if (jobs_.workers() == 0) return;  // read by takeReady or take, on this thread
    jobs_.run(bytes, [this, entry] { entries_.readIfWaiting(*entry, read); });
}

DecodedPicture PictureLoader::read(Entry& entry) {
    return decodePicture(entry.path, std::move(entry.pixels), entry.divisor);
}

bool PictureLoader::take(const std::string& pngPath, DecodedPicture& out) {
    std::ptrdiff_t at = entries_.awaitRead(pngPath, read);
    if (at < 0) return false;
    out = entries_.handOver(static_cast<size_t>(at));
    return true;
}

void PictureLoader::readOneWaitingHere() {
    for (const auto& entry : entries_.list) {
        if (access(entry->path.c_str(), R_OK) != 0) continue;  // not there yet: left for later
        if (entries_.readIfWaiting(*entry, read)) return;
    }
}

bool PictureLoader::takeReady(std::string& pngPath, DecodedPicture& out) {
    if (jobs_.workers() == 0) readOneWaitingHere();
    for (size_t i = 0; i < entries_.list.size(); ++i) {
        {
            std::lock_guard<std::mutex> lock(entries_.mutex);
            const Entry& entry = *entries_.list[i];
            if (entry.state != ReadState::Read || !entry.result.error.empty()) continue;
        }
        pngPath = entries_.list[i]->path;
        out = entries_.handOver(i);
        return true;
    }
    return false;
}

void PictureLoader::dropUntaken() {
    {
        std::lock_guard<std::mutex> lock(entries_.mutex);
        for (const auto& entry : entries_.list) entry->dropped = true;
    }
    jobs_.stop();
    entries_.list.clear();
#ifdef __GLIBC__
    // The pictures were allocated on the workers, whose heaps keep what is freed there for them
    // and not for the game thread: handed back, reading ahead adds nothing to the game's memory.
    malloc_trim(0);
#endif
}

}  // namespace sp
