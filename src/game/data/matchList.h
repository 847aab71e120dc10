#pragma once
#include <unordered_map>
#include <utility>
#include <vector>

#include "closure/sort.h"
#include "data/matchData.h"

namespace game::data {

// A list of matches in display order, with an index from match id to match.
// Positions count from 1.
class MatchList {
 public:
  int length() const { return static_cast<int>(seq_.size()); }
  // (position, match) in list order, for the positions after `after`.
  std::vector<std::pair<int, MatchPtr>> iter(int after = 0) const;
  MatchPtr at(int position) const;
  MatchPtr get(const Id& id) const;
  // Appends and indexes under the match's id; a second match with the same id takes the index.
  void insert(const MatchPtr& match);
  // Removes the match indexed under id (and the first entry of the sequence with its id).
  MatchPtr remove(const Id& id);
  void sort(const MatchOrder& before);
  void clear();

 private:
  std::vector<MatchPtr> seq_;
  std::unordered_map<Id, MatchPtr> index_;
};

}  // namespace game::data
