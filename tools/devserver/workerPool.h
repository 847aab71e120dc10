#pragma once
#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace devserver {

// The server's workers: a thread is made only when a connection finds every worker busy, up
// to a limit, so that a few hundred slow or idle connections cannot hold up the others while
// a quiet server keeps few threads.
class WorkerPool : public httplib::TaskQueue {
 public:
  explicit WorkerPool(std::size_t maxThreads) : max_(maxThreads == 0 ? 1 : maxThreads) {}
  ~WorkerPool() override { shutdown(); }

  void enqueue(std::function<void()> fn) override;
  void shutdown() override;  // runs what was queued, then joins every worker

  std::size_t threadCount() const;

 private:
  void work();

  const std::size_t max_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace devserver
