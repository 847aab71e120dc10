#pragma once
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

namespace devserver {

// Waits until the server thread's accept loop runs. Throws when the loop ended before it
// was seen running (it failed to start) or when `limit` passes first.
inline void waitForAcceptLoop(const std::function<bool()>& running, const std::function<bool()>& ended,
                              std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!running()) {
    if (ended()) throw std::runtime_error("devserver: the accept loop ended before it ran");
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("devserver: the accept loop did not start within " + std::to_string(limit.count()) +
                               " ms");
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

}  // namespace devserver
