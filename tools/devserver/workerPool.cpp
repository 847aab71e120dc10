/*
 * Runs queued jobs on threads that live until shutdown: enqueue adds a job and perhaps a thread,
 * and each thread loops in work, with one mutex guarding the queue, the idle count and the stop
 * flag.
 */
#include "devserver/workerPool.h"

#include <system_error>

namespace devserver {

void WorkerPool::enqueue(std::function<void()> fn) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    jobs_.push_back(std::move(fn));
    // With one idle worker, a second queued job gives 2 > 1 and starts a thread.
    if (jobs_.size() > idle_ && threads_.size() < max_) {
      try {
        threads_.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        // Out of threads: the job waits for one of the workers there are.
        if (threads_.empty()) throw;
      }
    }
  }
  wake_.notify_one();
}

void WorkerPool::shutdown() {
  std::vector<std::thread> joining;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Emptying the member lets the destructor call this again without joining twice; the joins run
    // unlocked because workers need the mutex to finish.
    joining.swap(threads_);
  }
  wake_.notify_all();
  for (auto& t : joining) t.join();
}

std::size_t WorkerPool::threadCount() const {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      wake_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
      --idle_;
      if (jobs_.empty()) return;  // stopping
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace devserver
