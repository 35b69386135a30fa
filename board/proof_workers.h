// The threads a board proves runs on: a fixed number (one per core by
// default), each at a lower scheduling priority than the threads that serve
// requests, so that reads of the lists are answered at once even while every
// core is busy proving. A proof handed over is waited for by its request.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TProofWorkers {
public:
    // count 0: one per core.
    explicit TProofWorkers(int count);
    ~TProofWorkers();
    TProofWorkers(const TProofWorkers&) = delete;
    TProofWorkers& operator=(const TProofWorkers&) = delete;

    // Runs `work` on a worker and returns once it has run.
    void Run(const std::function<void()>& work);

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable waiting_;
    std::condition_variable done_;
    std::deque<const std::function<void()>*> queue_;
    std::vector<const std::function<void()>*> finished_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
