// What a reader has queued for its worker jobs (BackgroundJobs.h): each entry is read exactly
// once, by its job or by the owning thread when that asks for an entry no job has begun (so it
// never waits behind the queue), and handed over once to the owning thread.
//
// Entry has `std::string path`, `ReadState state` and `bool dropped` (both guarded by `mutex`),
// and `result`, which the read fills; its other fields are the reader's.
//
//   ReadAheadEntries<Entry> entries;
//   jobs.run(bytes, [&entries, entry] { entries.readIfWaiting(*entry, read); });   // a worker
//   std::ptrdiff_t i = entries.awaitRead(path, read);                             // the owner
//   if (i >= 0) out = entries.handOver(static_cast<size_t>(i));
//
// Only the owning thread changes `list`; a read entry is no longer touched by its job, so it
// moves out without the lock.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace sp {

enum class ReadState { Waiting, Reading, Read };

template <class Entry>
struct ReadAheadEntries {
    std::mutex mutex;
    std::condition_variable readDone;
    std::vector<std::shared_ptr<Entry>> list;  // not yet handed over

    // Reads `entry` with `read` (Entry& to its result) unless it was claimed or dropped already.
    template <class Read>
    bool readIfWaiting(Entry& entry, Read&& read) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (entry.dropped || entry.state != ReadState::Waiting) return false;
            entry.state = ReadState::Reading;  // from here the entry is this caller's until Read
        }
        auto result = read(entry);
        std::lock_guard<std::mutex> lock(mutex);
        entry.result = std::move(result);
        entry.state = ReadState::Read;
        readDone.notify_all();
        return true;
    }

    // The position in `list` of the entry for `path`, read (here, when no job has begun it, or
    // by its job, waited for); -1 when there is none.
    template <class Read>
    std::ptrdiff_t awaitRead(const std::string& path, Read&& read) {
        for (size_t i = 0; i < list.size(); ++i) {
            Entry& entry = *list[i];
            if (entry.path != path) continue;
            if (!readIfWaiting(entry, read)) {
                std::unique_lock<std::mutex> lock(mutex);
                readDone.wait(lock, [&entry] { return entry.state == ReadState::Read; });
            }
            return static_cast<std::ptrdiff_t>(i);
        }
        return -1;
    }

    // The result of the read entry at `index`, taken out of the list.
    auto handOver(size_t index) {
        auto result = std::move(list[index]->result);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        return result;
    }
};

}  // namespace sp
