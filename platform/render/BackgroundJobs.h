// Runs jobs on a few worker threads, the largest waiting job first: loading pictures this way
// costs about the time of the largest, not the sum. Where the build has no threads (the browser
// build without pthreads) or no worker is asked for, run() does the job at once on the caller.
//
// It does NOT return results or report errors: a job hands its result on itself (a promise) and
// must not throw (an exception escaping a job ends the process).
//
//   BackgroundJobs jobs;                    // defaultWorkers() threads, started on first use
//   auto done = std::make_shared<std::promise<int>>();
//   std::future<int> result = done->get_future();
//   jobs.run(size, [done] { done->set_value(work()); });
//
// The destructor waits for the jobs that are running and drops those not started.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sp {

class BackgroundJobs {
public:
    explicit BackgroundJobs(unsigned workers = defaultWorkers()) : workerCount_(workers) {}
    ~BackgroundJobs();
    BackgroundJobs(const BackgroundJobs&) = delete;
    BackgroundJobs& operator=(const BackgroundJobs&) = delete;

    // `size` orders the waiting jobs (larger first); its unit is the caller's.
    void run(size_t size, std::function<void()> job);
    // Drops the jobs not started, waits for those running and ends the threads (as the
    // destructor does); a later run() starts them again.
    void stop();

    // The machine's cores less one for the caller, at least 1 and at most 2; 0 without threads.
    static unsigned defaultWorkers();
    // 0: run() does each job at once on the caller.
    unsigned workers() const { return workerCount_; }

private:
    struct Job {
        size_t size = 0;
        std::function<void()> work;
    };
    void startWorkers();
    void workLoop();

    unsigned workerCount_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Job> waiting_;  // guarded by mutex_
    bool stopping_ = false;     // guarded by mutex_
    std::vector<std::thread> workers_;
};

}  // namespace sp
