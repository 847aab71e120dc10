#pragma once
// The order of the match lists. The match order is not a strict weak ordering (a list that
// mixes ended and running matches can hold a cycle), so lists are sorted with stableSort,
// which makes a fixed number of comparisons and never relies on their consistency.
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "data/matchData.h"

namespace game {

// Tells whether match a goes before match b.
using MatchOrder = std::function<bool(const data::MatchData& a, const data::MatchData& b)>;

// For the given player: a match on the player's turn before one that is not, then the most
// recently updated first; between two ended or forfeited matches simply the newer first.
MatchOrder getSortMatchesForPlayer(const data::PlayerData& player);
// By id, lowest first (numerically when both ids are numbers).
MatchOrder getSortMatchesById();

// A stable merge sort: an element moves before an earlier one only when before(it, earlier).
template <typename T, typename Before>
void stableSort(std::vector<T>& items, Before&& before) {
  const std::size_t n = items.size();
  if (n < 2) return;
  std::vector<T> buf(n);
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      std::size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) buf[k++] = before(items[j], items[i]) ? std::move(items[j++]) : std::move(items[i++]);
      while (i < mid) buf[k++] = std::move(items[i++]);
      while (j < hi) buf[k++] = std::move(items[j++]);
    }
    items.swap(buf);
  }
}

}  // namespace game
