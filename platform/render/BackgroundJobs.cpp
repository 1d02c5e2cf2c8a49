#include "render/BackgroundJobs.h"

#include <algorithm>
#include <system_error>

namespace sp {

namespace {

// Pictures are few and a scene's largest one bounds the wait: with the largest first, two
// workers already wait for little more than it (the home screen: its background on one, the
// rest on the other), and each thread more keeps memory and competes with the renderer's own.
constexpr unsigned kMaxWorkers = 2;

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kHaveThreads = false;
#else
constexpr bool kHaveThreads = true;
#endif

}  // namespace

unsigned BackgroundJobs::defaultWorkers() {
    if (!kHaveThreads) return 0;
    unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, kMaxWorkers);
}

BackgroundJobs::~BackgroundJobs() { stop(); }

void BackgroundJobs::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    std::lock_guard<std::mutex> lock(mutex_);
    workers_.clear();
    stopping_ = false;
}

void BackgroundJobs::run(size_t size, std::function<void()> job) {
    if (workerCount_ == 0 || !kHaveThreads) {
        job();
        return;
    }
    bool queued = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (workers_.empty()) startWorkers();
        if (!workers_.empty()) {
            waiting_.push_back({size, std::move(job)});
            queued = true;
        }
    }
    if (!queued) {  // no thread could be started: done here, as without threads
        job();
        return;
    }
    wake_.notify_one();
}

// Started with the first job, so a run that loads no picture starts none. A system that refuses
// threads leaves fewer workers (or none).
void BackgroundJobs::startWorkers() {
    try {
        for (unsigned i = 0; i < workerCount_; ++i) workers_.emplace_back([this] { workLoop(); });
    } catch (const std::system_error&) {
    }
}

void BackgroundJobs::workLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_) return;
        auto largest = std::max_element(waiting_.begin(), waiting_.end(),
                                        [](const Job& a, const Job& b) { return a.size < b.size; });
        std::function<void()> work = std::move(largest->work);
        waiting_.erase(largest);
        lock.unlock();
        work();
        work = nullptr;  // what the job holds goes before the lock is taken again
        lock.lock();
    }
}

}  // namespace sp
