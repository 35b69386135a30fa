/*
 * Hands functions to a fixed set of threads and holds each caller until its own has run. Run
 * queues a pointer and sleeps; a worker takes the front one, calls it outside the lock and puts
 * the same pointer in finished_, where the caller finds it. One mutex guards both lists and the
 * stop flag.
 */
#include "board/proof_workers.h"

#include <algorithm>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// Less than the request threads' share of the processors: a waking reader
// runs before a proof goes on. (Linux gives each thread a priority of its own.)
void LowerThisThreadsPriority() {
#ifdef __linux__
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}

}  // namespace

TProofWorkers::TProofWorkers(int count) {
    const int threads = count > 0 ? count : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

TProofWorkers::~TProofWorkers() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    waiting_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void TProofWorkers::Run(const std::function<void()>& work) {
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.push_back(&work);
    waiting_.notify_one();
    done_.wait(lock, [&] { return std::find(finished_.begin(), finished_.end(), &work) != finished_.end(); });
    finished_.erase(std::find(finished_.begin(), finished_.end(), &work));
}

void TProofWorkers::Work() {
    LowerThisThreadsPriority();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        waiting_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // An empty queue here means stopping, so work already queued is still run before the
        // threads end.
        if (queue_.empty()) return;
        const std::function<void()>* work = queue_.front();
        queue_.pop_front();
        lock.unlock();
        (*work)();
        lock.lock();
        finished_.push_back(work);
        // Callers share one condition, so waking a single one could wake the wrong one.
        done_.notify_all();
    }
}
