/*
 * Checks how the match module keeps its active and completed lists, and the ordering those lists
 * are shown in. Small hand-made records go into the lists or straight to the comparator from
 * getSortMatchesForPlayer, which game::stableSort then applies. That comparator can run in a
 * circle, so the sort has to cope with an order that isn't a strict weak one. Lookups by id,
 * nudges and clean() are covered at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "closure/sort.h"
#include "modelFixtures.h"

using data::Id;
using data::MatchPtr;
using model_test::Model;

namespace {

// A match named by its id, whose next player is 1 (the local player) or 2.
MatchPtr match(int id, int next, double lastUpdate, bool ended = false) {
  auto m = std::make_shared<data::MatchData>();
  m->id = Id(id);
  m->player1 = Id(1);
  m->player2 = Id(2);
  m->nextPlayer = Id(next);
  m->lastUpdate = lastUpdate;
  // Round 4 lies past the three playable rounds, which is what makes a match count as ended.
  m->currentRound = ended ? 4 : 1;
  return m;
}

std::vector<int> ids(const data::MatchDataModule& matches) {
  std::vector<int> out;
  // Reads the number out of each id, so every listed match must have a numeric id.
  for (const auto& [pos, m] : matches.activeMatchesIter()) out.push_back(static_cast<int>(*m->id->number()));
  return out;
}

}  // namespace

TEST(MatchLists, ActiveListPutsThePlayersTurnFirstThenTheNewest) {
  Model model;
  model.logIn(1);
  auto& lists = model.matches;
  lists.insertActiveMatch(match(1, 2, 10));  // A: opponent's turn
  lists.insertActiveMatch(match(2, 1, 5));   // B: player's turn
  lists.insertActiveMatch(match(3, 1, 20));  // C: player's turn
  // Matches are only appended on insertion; the order below comes from this call.
  lists.sortActives(*model.players.localPlayer1());
  EXPECT_EQ(ids(lists), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(lists.getActiveMatchAt(1)->id, Id(3));
  // Positions run from 1 to the length, and both 0 and 4 answer null for three matches.
  EXPECT_EQ(lists.getActiveMatchAt(4), nullptr);
  EXPECT_EQ(lists.getActiveMatchAt(0), nullptr);
  // The argument skips that many entries, but the rest keep their positions in the full list, so
  // the first one left is at 2.
  auto rest = lists.activeMatchesIter(1);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].first, 2);
}

TEST(MatchLists, EndedMatchesAreNewestFirstWhoeverHasTheTurn) {
  data::PlayerData me;
  me.kavoData.qvId = Id(1);
  auto order = game::getSortMatchesForPlayer(me);
  auto older = match(1, 1, 10, true), newer = match(2, 2, 20, true);
  EXPECT_TRUE(order(*newer, *older));
  EXPECT_FALSE(order(*older, *newer));
  auto forfeited = match(3, 1, 5);
  forfeited->isForfeit = true;
  // It is player 1's turn in the forfeited match, yet the newer ended one goes first: the turn
  // gives no lead here.
  EXPECT_TRUE(order(*newer, *forfeited));
  EXPECT_FALSE(order(*older, *older));
}

TEST(MatchLists, ACyclicOrderStillSortsWithoutFault) {
  data::PlayerData me;
  me.kavoData.qvId = Id(1);
  auto order = game::getSortMatchesForPlayer(me);
  // The circle: o2 precedes o1 as the newer of two ended matches, o1 precedes r because player 1
  // has the turn, and r precedes o2 with time 40 against 30. std::sort has undefined behaviour
  // with such a comparator.
  auto o1 = match(1, 1, 10, true), o2 = match(2, 2, 30, true), r = match(3, 2, 40);
  ASSERT_TRUE(order(*o2, *o1));
  ASSERT_TRUE(order(*o1, *r));
  ASSERT_TRUE(order(*r, *o2));

  // The fixed seed makes a failure repeatable. Five possible times over up to 39 matches give
  // plenty of ties.
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<MatchPtr> list;
    int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i)
      list.push_back(match(i, 1 + static_cast<int>(rng() % 2), static_cast<double>(rng() % 5), rng() % 2 == 0));
    auto sorted = list;
    game::stableSort(sorted, [&](const MatchPtr& a, const MatchPtr& b) { return order(*a, *b); });
    // No single order is right for a cyclic comparator, so the check is that no match is lost or
    // doubled.
    ASSERT_TRUE(std::is_permutation(sorted.begin(), sorted.end(), list.begin(), list.end()));
  }
}

TEST(MatchLists, StableSortKeepsEqualsInTheirOrder) {
  std::vector<std::pair<int, int>> v = {{1, 0}, {0, 1}, {1, 2}, {0, 3}, {1, 4}};
  game::stableSort(v, [](auto& a, auto& b) { return a.first < b.first; });
  EXPECT_EQ(v, (std::vector<std::pair<int, int>>{{0, 1}, {0, 3}, {1, 0}, {1, 2}, {1, 4}}));
}

TEST(MatchLists, IndexRemovalNudgesAndClean) {
  Model model;
  auto& lists = model.matches;
  auto a = match(5, 1, 1), b = match(6, 1, 2);
  lists.insertActiveMatch(a);
  lists.insertActiveMatch(b);
  // The same record sits in both lists, so removing it from one must leave the other alone.
  lists.insertCompletedMatch(a);
  EXPECT_EQ(lists.getActiveMatch(Id("5")), a);
  EXPECT_EQ(lists.removeActiveMatch(Id(99)), nullptr);
  EXPECT_EQ(lists.activeMatchesLength(), 2);
  EXPECT_EQ(lists.removeActiveMatch(Id(5)), a);
  EXPECT_EQ(lists.activeMatchesLength(), 1);
  EXPECT_EQ(lists.getActiveMatch(Id(5)), nullptr);
  EXPECT_EQ(lists.getCompletedMatch(Id(5)), a);

  // A second match under one id is appended and takes the index.
  auto again = match(6, 2, 3);
  lists.insertActiveMatch(again);
  EXPECT_EQ(lists.activeMatchesLength(), 2);
  EXPECT_EQ(lists.getActiveMatch(Id(6)), again);

  EXPECT_FALSE(lists.isNudged(*b));
  lists.setNudged(*b);
  // The nudge was set through b and is seen through another record with id 6: it is kept by match
  // id, not by object.
  EXPECT_TRUE(lists.isNudged(*again));
  lists.resetNudged(*b);
  EXPECT_FALSE(lists.isNudged(*b));
  lists.setNudged(*b);
  lists.setNbPendingMatches(3);
  lists.setActiveMatch(b);
  EXPECT_EQ(lists.activeMatch(), b);

  lists.clean();
  EXPECT_EQ(lists.getActiveMatch(Id(6)), nullptr);
  EXPECT_EQ(lists.activeMatchesLength(), 0);
  EXPECT_EQ(lists.completedMatchesLength(), 0);
  EXPECT_FALSE(lists.isNudged(*b));
  EXPECT_EQ(lists.getNbPendingMatches(), 0);
  // After clean() the active match is a fresh invalid record, not null, so callers can still
  // dereference it.
  ASSERT_TRUE(lists.activeMatch());
  EXPECT_NE(lists.activeMatch(), b);
  EXPECT_FALSE(lists.activeMatch()->isValid());
}
