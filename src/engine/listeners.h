#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

using ListenerId = std::uint64_t;

// An ordered list of listeners that may be added or removed while it is being walked:
// a listener added during a walk is not called by it, one removed is not called again.
template <typename Fn>
class Listeners {
 public:
  ListenerId add(Fn fn) {
    items_.push_back({++next_, std::move(fn), false});
    return next_;
  }
  bool remove(ListenerId id) {
    for (auto& it : items_) {
      if (it.id == id && !it.dead) {
        it.dead = true;
        compactIfIdle();
        return true;
      }
    }
    return false;
  }
  void clear() {
    for (auto& it : items_) it.dead = true;
    compactIfIdle();
  }
  std::size_t size() const {
    std::size_t n = 0;
    for (auto& it : items_) n += it.dead ? 0 : 1;
    return n;
  }
  // Calls each live listener with `args`; `stop` (if given) ends the walk when it returns true
  // for a listener's result. Returns true when the walk was stopped.
  template <typename Visit>
  bool walk(Visit&& visit) {
    ++depth_;
    std::size_t count = items_.size();
    bool stopped = false;
    for (std::size_t i = 0; i < count && i < items_.size(); ++i) {
      if (items_[i].dead) continue;
      Fn fn = items_[i].fn;  // copy: the listener may remove itself
      if (visit(fn)) { stopped = true; break; }
    }
    --depth_;
    compactIfIdle();
    return stopped;
  }

 private:
  struct Item {
    ListenerId id;
    Fn fn;
    bool dead;
  };
  void compactIfIdle() {
    if (depth_ > 0) return;
    std::erase_if(items_, [](const Item& i) { return i.dead; });
  }
  std::vector<Item> items_;
  ListenerId next_ = 0;
  int depth_ = 0;
};

}  // namespace engine
