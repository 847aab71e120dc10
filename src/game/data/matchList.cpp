/*
 * Keeps matches in a vector for display order and in a hash map for lookup by id, and insert,
 * remove and clear update both. Sorting reorders only the vector. A match without an id is in the
 * vector alone, so get and remove cannot reach it.
 */
#include "data/matchList.h"

#include <algorithm>

namespace game::data {

std::vector<std::pair<int, MatchPtr>> MatchList::iter(int after) const {
  std::vector<std::pair<int, MatchPtr>> out;
  // With `after` 2 the loop starts at seq_[2], which is position 3.
  for (int i = std::max(after, 0); i < length(); ++i) out.emplace_back(i + 1, seq_[static_cast<std::size_t>(i)]);
  return out;
}

MatchPtr MatchList::at(int position) const {
  if (position < 1 || position > length()) return nullptr;
  return seq_[static_cast<std::size_t>(position) - 1];
}

MatchPtr MatchList::get(const Id& id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : it->second;
}

void MatchList::insert(const MatchPtr& match) {
  if (!match) return;
  seq_.push_back(match);
  if (match->id) index_[*match->id] = match;
}

MatchPtr MatchList::remove(const Id& id) {
  auto it = index_.find(id);
  if (it == index_.end()) return nullptr;
  // Copied before the erase destroys the map's pointer.
  MatchPtr match = it->second;
  index_.erase(it);
  auto pos = std::find_if(seq_.begin(), seq_.end(), [&](const MatchPtr& m) { return m->id == match->id; });
  if (pos != seq_.end()) seq_.erase(pos);
  return match;
}

void MatchList::sort(const MatchOrder& before) {
  stableSort(seq_, [&](const MatchPtr& a, const MatchPtr& b) { return before(*a, *b); });
}

void MatchList::clear() {
  seq_.clear();
  index_.clear();
}

}  // namespace game::data
