#pragma once
#include <cstddef>
#include <deque>
#include <utility>

namespace devserver {

// A first-in first-out store held under a count and a byte bound: what a client sends for
// keeping may not make the server hold more than this.
template <typename T>
class BoundedQueue {
 public:
  BoundedQueue(std::size_t maxCount, std::size_t maxBytes) : maxCount_(maxCount), maxBytes_(maxBytes) {}

  // Appends `value`, counted as `bytes`, then drops the oldest entries until both bounds hold,
  // calling `dropped` with each. An entry above the byte bound on its own is dropped at once
  // and leaves the others be.
  template <typename OnDrop>
  void push(T value, std::size_t bytes, OnDrop&& dropped) {
    if (bytes > maxBytes_) {
      dropped(value);
      return;
    }
    items_.emplace_back(std::move(value), bytes);
    bytes_ += bytes;
    while (!items_.empty() && (items_.size() > maxCount_ || bytes_ > maxBytes_)) {
      bytes_ -= items_.front().second;
      dropped(items_.front().first);
      items_.pop_front();
    }
  }
  void push(T value, std::size_t bytes) {
    push(std::move(value), bytes, [](const T&) {});
  }

  template <typename F>
  void forEach(F&& f) const {
    for (const auto& item : items_) f(item.first);
  }
  std::size_t size() const { return items_.size(); }
  std::size_t bytes() const { return bytes_; }
  void clear() {
    items_.clear();
    bytes_ = 0;
  }

 private:
  std::size_t maxCount_, maxBytes_;
  std::size_t bytes_ = 0;
  std::deque<std::pair<T, std::size_t>> items_;
};

}  // namespace devserver
