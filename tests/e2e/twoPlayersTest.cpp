// Two players on one machine: two Apps with folders of their own against one server double,
// paired by their random requests, playing a whole match turn by turn through the request
// facade; each sees the other's rounds as the double stored them.
#include <gtest/gtest.h>

#include "support/liveClient.h"

namespace {

using game::data::Id;
using testing_support::Live;

TEST(TwoPlayers, PairedByRandomRequestsPlayAWholeMatch) {
  Live first;
  Live second(first);
  first.connectGuest();
  second.connectGuest();
  ASSERT_NE(first.myId(), second.myId());
  EXPECT_NE(first.app().rt().files().dir(engine::BaseDir::documents),
            second.app().rt().files().dir(engine::BaseDir::documents));

  // The first request waits; the second pairs with it, and its player plays first.
  ASSERT_TRUE(first.call([&] { first.rq().newRandomMatch(first.answered()); }));
  ASSERT_TRUE(second.call([&] { second.rq().newRandomMatch(second.answered()); }));
  for (Live* p : {&first, &second}) {
    ASSERT_TRUE(p->call([&] { p->rq().getActiveGames(p->me(), p->next()); }));
    ASSERT_EQ(p->md().activeMatchesLength(), 1);
  }
  auto a = first.md().getActiveMatchAt(1), b = second.md().getActiveMatchAt(1);
  ASSERT_EQ(a->id, b->id);
  EXPECT_EQ(a->getOtherPlayerQvid(Id(first.myId())), Id(second.myId()));
  EXPECT_TRUE(a->isPlayerTurn(*first.me()));
  EXPECT_EQ(first.server().bot().runDue(), 0) << "no bot in a match of two people";

  // Six turns, each side's turn in its round; the one who plays second sees the round's
  // first half as the double stored it.
  int turns = 0;
  for (int round = 1; round <= 3; ++round) {
    for (auto [me, m, other] : {std::tuple{&first, a, &second}, std::tuple{&second, b, &first}}) {
      SCOPED_TRACE("round " + std::to_string(round) + ", player " + std::to_string(me->myId()));
      me->startTurn(m);
      ASSERT_EQ(m->getCurrentRound(), round);
      ASSERT_TRUE(m->isPlayerTurn(*me->me()));
      me->finishTurn(m);
      ++turns;
      ASSERT_TRUE(me->call([&] { me->rq().getGameAsActive(m, me->next()); }));
      if (turns < 6) {
        EXPECT_FALSE(m->isPlayerTurn(*me->me()));
      }
      EXPECT_EQ(me->stored(m), static_cast<std::size_t>(15 * round));
      (void)other;
    }
  }

  for (auto [me, other] : {std::pair{&first, &second}, std::pair{&second, &first}}) {
    SCOPED_TRACE("player " + std::to_string(me->myId()));
    ASSERT_TRUE(me->call([&] { me->rq().getActiveGames(me->me(), me->next()); }));
    ASSERT_TRUE(me->call([&] { me->rq().getCompletedGames(me->me(), me->next()); }));
    EXPECT_EQ(me->md().activeMatchesLength(), 0);
    ASSERT_EQ(me->md().completedMatchesLength(), 1);
    auto done = me->md().getCompletedMatchAt(1);
    EXPECT_EQ(done->id, a->id);
    EXPECT_TRUE(done->hasMatchEnded());
    EXPECT_FALSE(done->hasBeenForfeited());
    ASSERT_TRUE(me->call([&] { me->rq().getMatchRounds(done, me->next()); }));
    auto them = done->getPlayerEntry(Id(other->myId()));
    ASSERT_TRUE(them);
    ASSERT_TRUE(me->call([&] { me->rq().getAttempts(done, them, me->next()); }));
    for (auto [who, id] : {std::pair{me->me(), me->myId()}, std::pair{them, other->myId()}}) {
      auto stored = me->storedScores(done, id);
      ASSERT_EQ(stored.size(), 3u);
      std::int64_t sum = 0;
      for (int round = 1; round <= 3; ++round) {
        EXPECT_EQ(done->getPlayerRoundScore(*who, round), stored[static_cast<std::size_t>(round - 1)]) << round;
        EXPECT_GT(stored[static_cast<std::size_t>(round - 1)], 0);
        sum += stored[static_cast<std::size_t>(round - 1)];
      }
      EXPECT_EQ(done->finalScores->at(Id(id)), sum);
    }
    for (int round = 1; round <= 3; ++round) EXPECT_EQ(done->getRoundAttemptCount(round, *them), 15) << round;
    EXPECT_EQ(me->failures, 0);
    EXPECT_TRUE(me->h.alertTitles().empty());
    EXPECT_EQ(me->h.crashes(), 0);
  }
}

}  // namespace
