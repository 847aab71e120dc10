/*
 * Covers the questions and stores that a match offers per player and per round: whether it has
 * ended, scores, turns, current words and attempts, and merging of round records. The Played
 * helper builds a match at a chosen round and feeds it round objects through setRounds, the same
 * way server data enters. Rounds are 1-based in these calls and 0-based in the server objects.
 */
#include <gtest/gtest.h>

#include "modelFixtures.h"

using data::Id;
using data::Json;
using data::MatchData;
using data::PlayerData;
using model_test::Model;

// Round-first and player-first operations: swapping the arguments must not compile.
template <typename... A>
concept RoundFirst = requires(const MatchData& m, A&&... a) { m.getRoundWords(std::forward<A>(a)...); };
template <typename... A>
concept PlayerFirst = requires(const MatchData& m, A&&... a) { m.hasPlayerFinishedRound(std::forward<A>(a)...); };
template <typename... A>
concept StoresRoundFirst = requires(MatchData& m, A&&... a) { m.setPowerUpHistory(std::forward<A>(a)...); };
// The checks run at compile time. Each order is tested both ways, since the negative line shows
// that an int and a PlayerData don't convert into each other and a swapped call can't slip
// through.
static_assert(RoundFirst<int, const PlayerData&>);
static_assert(!RoundFirst<const PlayerData&, int>);
static_assert(PlayerFirst<const PlayerData&, int>);
static_assert(!PlayerFirst<int, const PlayerData&>);
static_assert(StoresRoundFirst<int, const PlayerData&, std::vector<data::PowerUpHistoryData>>);
static_assert(!StoresRoundFirst<const PlayerData&, int, std::vector<data::PowerUpHistoryData>>);

namespace {

// A match between the local player 1 and player 2 in round `round` (1-based), with a
// record per (round, player, used attempts, score).
struct Played {
  Model m;
  data::MatchPtr match;
  data::PlayerPtr p1, p2;

  // `final1` is player 1's final score as the server sends it; player 2's stays at the fixture's
  // 20. Logging in comes first so that p1 is the local player.
  explicit Played(int round, std::int64_t final1 = 0) {
    m.logIn(1);
    Json game = model_test::completeGame();
    game["currentround"] = round - 1;
    game["scoreqvid"] = final1;
    match = m.match(game);
    p1 = match->getPlayerEntry(Id(1));
    p2 = match->getPlayerEntry(Id(2));
  }
  void add(int round, int qvid, int used, int score) {
    // A second call for the same round and player updates the held record, so tests can use it to
    // move a round forward.
    match->setRounds({data::RoundData::createFromServerData(match->id, model_test::roundObject(qvid, round - 1, used, score))});
  }
};

}  // namespace

TEST(MatchOperations, MatchEnded) {
  // Being in round 4 is enough to end the match, even with no round records held.
  Played four(4);
  EXPECT_TRUE(four.match->hasMatchEnded());

  Played three(3);
  // In the last round the match ends once both players have used 15 attempts; 14 for player 2
  // keeps it open.
  three.add(3, 1, 15, 0);
  three.add(3, 2, 14, 0);
  EXPECT_FALSE(three.match->hasMatchEnded());
  three.add(3, 2, 15, 0);  // refreshes player 2's record
  EXPECT_TRUE(three.match->hasMatchEnded());
  EXPECT_TRUE(three.match->hasPlayerFinishedRound(*three.p2, 3));

  Played forfeited(2);
  forfeited.match->isForfeit = true;
  // Forfeited and ended are separate answers; a forfeit in round 2 doesn't make the match ended.
  EXPECT_FALSE(forfeited.match->hasMatchEnded());
  EXPECT_TRUE(forfeited.match->hasBeenForfeited());
}

TEST(MatchOperations, PlayerScore) {
  Played running(2);
  // Whether a match has started depends on held round records: it is already in round 2 but holds
  // none.
  EXPECT_FALSE(running.match->hasMatchStarted());
  EXPECT_EQ(running.match->getPlayerScore(*running.p1), 0);
  running.add(1, 1, 15, 1200);
  running.add(2, 1, 3, 300);
  running.add(3, 1, 0, 9999);  // beyond the current round
  // Rounds up to the current one are summed: 1200 + 300 = 1500, without the 9999 of round 3.
  EXPECT_EQ(running.match->getPlayerScore(*running.p1), 1500);
  EXPECT_EQ(running.match->getPlayer1Score(), 1500);
  // The server's final score of 20 for player 2 isn't used while the match is running.
  EXPECT_EQ(running.match->getPlayer2Score(), 0);

  Played endedZero(4, 0);
  endedZero.add(1, 1, 15, 100);
  endedZero.add(2, 1, 15, 200);
  endedZero.add(3, 1, 15, 50);
  // A final score of 0 in an ended match falls back to the sum of the rounds, 100 + 200 + 50.
  EXPECT_EQ(endedZero.match->getPlayer1Score(), 350);

  Played ended(4, 2000);
  ended.add(1, 1, 15, 100);
  // A final score other than 0 wins over the sum, which would be 100 here.
  EXPECT_EQ(ended.match->getPlayer1Score(), 2000);

  Played huge(2);
  huge.match->currentRound = 2000000000;  // walks the held rounds, not every number
  huge.add(1, 1, 15, 5);
  EXPECT_EQ(huge.match->getPlayer1Score(), 5);
}

TEST(MatchOperations, RoundScoresTurnAndOtherPlayer) {
  Played p(2);
  EXPECT_EQ(p.match->getPlayerRoundScore(*p.p1, 1), 0);
  p.add(1, 1, 15, 700);
  EXPECT_EQ(p.match->getPlayerRoundScore(*p.p1, 1), 700);
  EXPECT_EQ(p.match->getPlayer1RoundScore(1), 700);
  EXPECT_EQ(p.match->getPlayer2RoundScore(1), 0);
  EXPECT_EQ(p.match->getPlayerRoundScore(*p.p1, 2), 0);
  EXPECT_TRUE(p.match->hasRoundStarted(1));
  // Player 1 is done with the round but player 2 has no record of it yet; a round ends only when
  // both have finished.
  EXPECT_FALSE(p.match->hasRoundEnded(1));
  p.add(1, 2, 15, 10);
  EXPECT_TRUE(p.match->hasRoundEnded(1));
  EXPECT_TRUE(p.match->isPlayerTurn(*p.p1));
  EXPECT_FALSE(p.match->isPlayerTurn(*p.p2));
  EXPECT_EQ(p.match->getOtherPlayerQvid(Id(1)), Id(2));
  EXPECT_EQ(p.match->getOtherPlayerQvid(Id(2)), Id(1));
  // An id that belongs to neither player gets player 1, so callers must not take the answer as
  // proof of membership.
  EXPECT_EQ(p.match->getOtherPlayerQvid(Id(42)), Id(1));
  EXPECT_EQ(p.match->getNextRound(), 3);
}

TEST(MatchOperations, CurrentRoundAccessorsAndStores) {
  Played p(2);
  const PlayerData& me = *p.p1;
  // Nothing held yet: empty answers, and stores change nothing.
  EXPECT_TRUE(p.match->getCurrentWords(me).empty());
  EXPECT_EQ(p.match->getCurrentHuntedWordIndex(me), 0);
  EXPECT_FALSE(p.match->isCurrentRoundValid(me));
  // Without a record for the current round there is nowhere to keep the tokens, so the call has no
  // effect and doesn't throw.
  p.match->setAwardedTokensForCurrentRound(me, 3);
  EXPECT_FALSE(p.match->hasCurrentRoundBeenAwardedTokens(me));

  p.add(2, 1, 4, 0);
  EXPECT_TRUE(p.match->isCurrentRoundValid(me));
  EXPECT_EQ(p.match->getCurrentWords(me), (std::vector<std::string>{"LATER", "CRANE"}));
  EXPECT_EQ(p.match->getRoundClues(2, me)[1], "bird");
  // Four attempts are used, so the next one is number 5; the index is 1-based and the count below
  // stays 4.
  EXPECT_EQ(p.match->getCurrentAttemptIndex(me), 5);
  EXPECT_EQ(p.match->getRoundAttemptCount(2, me), 4);
  EXPECT_EQ(p.match->getCurrentWordAttemptIndex(me), 1);
  EXPECT_EQ(p.match->getCurrentWordAttemptCount(me), 0);
  EXPECT_EQ(p.match->getCurrentRoundPowerUpIter(2, me).size(), 1u);
  // The server sends 0-based letters [2, 4]. Word 2 takes the second entry, 4, and adds 1 to give
  // 5.
  EXPECT_EQ(p.match->getYellowLetterForWordIndex(me, 2), 5);
  // Word indexes start at 1 and there are two entries, so 0 and 3 are the nearest values outside;
  // 0 as an answer means no letter.
  for (int outOfRange : {0, 3, -1, 1 << 30}) EXPECT_EQ(p.match->getYellowLetterForWordIndex(me, outOfRange), 0);

  p.match->setAwardedTokensForCurrentRound(me, 3);
  EXPECT_TRUE(p.match->hasCurrentRoundBeenAwardedTokens(me));
  EXPECT_EQ(p.match->getAwardedTokensForCurrentRound(me), 3);
  p.match->setPowerUpHistory(2, me, {data::PowerUpHistoryData::createFromServerData(Json{{"typeid", 0}})});
  EXPECT_EQ(p.match->getPowerUpHistory(2, me).size(), 1u);
  // Round 1 has no record, so the read is empty and the history stored for round 2 doesn't leak
  // into it.
  EXPECT_TRUE(p.match->getPowerUpHistory(1, me).empty());
}

TEST(MatchOperations, SetRoundsMergesIntoHeldRecords) {
  Played p(1);
  p.add(1, 1, 2, 50);
  auto held = p.match->findRound(1, *p.p1);
  p.match->setAttempts(1, *p.p1, {data::AttemptData::createFromServerData(p.match->id, Id(1), model_test::attemptObject(0, 0))});
  p.match->setAwardedTokensForCurrentRound(*p.p1, 4);
  p.add(1, 1, 8, 400);
  // The merge keeps the same object, so pointers taken earlier see the new values, while attempts
  // and tokens, which round objects don't carry, survive.
  EXPECT_EQ(p.match->findRound(1, *p.p1), held);
  // The server's 8 used attempts are held as the next attempt, 9.
  EXPECT_EQ(held->currentAttempt, 9);
  EXPECT_EQ(held->score, 400);
  EXPECT_EQ(p.match->getRoundAttemptIter(1, *p.p1).size(), 1u);
  EXPECT_EQ(held->getAwardedTokens(), 4);

  // A record that names no round or player is skipped; an invalid refresh raises.
  Json noRound = model_test::roundObject(1, 0, 1);
  noRound.erase("roundid");
  p.match->setRounds({data::RoundData::createFromServerData(p.match->id, noRound)});
  EXPECT_EQ(p.match->_rounds.size(), 1u);
  // This object names its round and player, so it reaches the held record and is refused there for
  // lack of words, with the old values left in place.
  Json bad = model_test::roundObject(1, 0, 1);
  bad.erase("words");
  EXPECT_THROW(p.match->setRounds({data::RoundData::createFromServerData(p.match->id, bad)}), data::InvalidServerData);
  EXPECT_EQ(held->currentAttempt, 9);
}
