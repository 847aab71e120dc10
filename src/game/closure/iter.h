#pragma once
#include <cstddef>
#include <vector>

namespace game {

// An iterator over a list that gives its elements one by one, then nullptr. The number of
// elements is taken when the iterator is made; elements removed since are passed over.
template <class T>
auto forwardListIter(std::vector<T>& list) {
  std::size_t n = list.size(), i = 0;
  return [&list, n, i]() mutable -> T* {
    if (i >= n || i >= list.size()) return nullptr;
    return &list[i++];
  };
}

// The same from the last element to the first.
template <class T>
auto reverseListIter(std::vector<T>& list) {
  std::size_t i = list.size();
  return [&list, i]() mutable -> T* {
    while (i > 0) {
      --i;
      if (i < list.size()) return &list[i];
    }
    return nullptr;
  };
}

}  // namespace game
