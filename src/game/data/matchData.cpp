/*
 * Answers questions about one match from round records kept by round number and then by player id:
 * whose turn it is, what has ended, scores, words and attempts. Lookups for a player's round go
 * through findRound, and a missing record reads as zero, false or an empty list. setRounds adds or
 * updates the records; setAttempts, setPowerUpHistory and setAwardedTokensForCurrentRound change
 * only a record already held, so the rounds have to be set first.
 */
#include "data/matchData.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "data/rules.h"

namespace game::data {

namespace {

// The getters return references, so a missing list needs an empty one that outlives the call.
const std::vector<std::string>& noWords() {
  static const std::vector<std::string> empty;
  return empty;
}

const std::vector<PowerUpHistoryData>& noHistory() {
  static const std::vector<PowerUpHistoryData> empty;
  return empty;
}

}  // namespace

RoundPtr MatchData::findRound(int round, const Id& playerId) const {
  auto r = _rounds.find(round);
  if (r == _rounds.end()) return nullptr;
  auto p = r->second.find(playerId);
  return p == r->second.end() ? nullptr : p->second;
}

RoundPtr MatchData::findRound(int round, const PlayerData& player) const {
  if (!player.kavoData.qvId) return nullptr;
  return findRound(round, *player.kavoData.qvId);
}

PlayerPtr MatchData::getPlayerEntry(const std::optional<Id>& playerId) const {
  if (!playerId) return nullptr;
  auto it = playerEntries.find(*playerId);
  return it == playerEntries.end() ? nullptr : it->second;
}

bool MatchData::isPlayerTurn(const PlayerData& player) const {
  // Both ids must be present before they are compared, because two empty optionals would count as
  // equal.
  return nextPlayer && player.kavoData.qvId && *nextPlayer == *player.kavoData.qvId;
}

std::optional<Id> MatchData::getOtherPlayerQvid(const Id& playerId) const {
  // An id that is not player1's gives player1, even if it belongs to neither player. With player1
  // absent the result is empty.
  return player1 && playerId == *player1 ? player2 : player1;
}

bool MatchData::hasRoundStarted(int round) const {
  auto r = _rounds.find(round);
  return r != _rounds.end() && !r->second.empty();
}

bool MatchData::hasRoundEnded(int round) const {
  if (!hasRoundStarted(round) || !player1 || !player2) return false;
  // A record from each player is enough here, whatever number of attempts it holds; hasMatchEnded
  // is the one that counts attempts, for the last round.
  return findRound(round, *player1) && findRound(round, *player2);
}

bool MatchData::hasPlayerFinishedRound(const PlayerData& player, int round) const {
  auto r = findRound(round, player);
  return r && r->getAttemptCount() >= maxAttempts;
}

bool MatchData::hasMatchEnded() const {
  int round = getCurrentRound();
  // Past the last round the match is over without a look at the records. In the last round itself
  // both players need an entry and a full set of attempts.
  if (round > roundsPerMatch) return true;
  if (round != roundsPerMatch) return false;
  auto p1 = getPlayerEntry(player1);
  auto p2 = getPlayerEntry(player2);
  return p1 && p2 && hasPlayerFinishedRound(*p1, roundsPerMatch) && hasPlayerFinishedRound(*p2, roundsPerMatch);
}

bool MatchData::isCurrentRoundValid(const PlayerData& player) const {
  auto r = findRound(getCurrentRound(), player);
  return r && r->isValid();
}

// Prefers the entry in finalScores once the match has ended, and otherwise adds up the player's
// rounds from 1 to the current one. With round 2 current and held scores of 30, 45 and 20 for
// rounds 1 to 3, the sum is 75.
std::int64_t MatchData::getPlayerScore(const PlayerData& player) const {
  std::int64_t score = 0;
  if (hasMatchEnded() && finalScores && player.kavoData.qvId) {
    auto it = finalScores->find(*player.kavoData.qvId);
    if (it != finalScores->end()) score = it->second;
  }
  // Zero doubles as "no final score found", so a final score of 0 also leads to the sum of the
  // rounds.
  if (score == 0 && hasMatchStarted() && player.kavoData.qvId) {
    // Walk the held rounds, not 1..currentRound: the round number comes from the server.
    for (const auto& [round, byPlayer] : _rounds) {
      if (round < 1 || round > getCurrentRound()) continue;
      auto it = byPlayer.find(*player.kavoData.qvId);
      // Saturating: a malformed answer may hold many rounds of huge scores.
      if (it != byPlayer.end() && __builtin_add_overflow(score, it->second->score.value_or(0), &score))
        score = std::numeric_limits<std::int64_t>::max();
    }
  }
  return score;
}

// The id has to have an entry in playerEntries; without one the score is 0 even if finalScores
// lists the id.
std::int64_t MatchData::getPlayer1Score() const {
  auto p = getPlayerEntry(player1);
  return p ? getPlayerScore(*p) : 0;
}

std::int64_t MatchData::getPlayer2Score() const {
  auto p = getPlayerEntry(player2);
  return p ? getPlayerScore(*p) : 0;
}

std::int64_t MatchData::getPlayerRoundScore(const PlayerData& player, int round) const {
  // Before the match has started this gives 0 even if the round record holds a score.
  if (!hasMatchStarted()) return 0;
  auto r = findRound(round, player);
  return r ? r->score.value_or(0) : 0;
}

std::int64_t MatchData::getPlayer1RoundScore(int round) const {
  auto p = getPlayerEntry(player1);
  return p ? getPlayerRoundScore(*p, round) : 0;
}

std::int64_t MatchData::getPlayer2RoundScore(int round) const {
  auto p = getPlayerEntry(player2);
  return p ? getPlayerRoundScore(*p, round) : 0;
}

const std::vector<std::string>& MatchData::getRoundWords(int round, const PlayerData& player) const {
  auto r = findRound(round, player);
  // The reference points into the held round record, so it must not be kept beyond that record or
  // a change of its word list.
  return r && r->words ? *r->words : noWords();
}

const std::vector<std::string>& MatchData::getRoundClues(int round, const PlayerData& player) const {
  auto r = findRound(round, player);
  return r && r->clues ? *r->clues : noWords();
}

const std::vector<std::string>& MatchData::getCurrentWords(const PlayerData& player) const {
  return getRoundWords(getCurrentRound(), player);
}

const std::vector<std::string>& MatchData::getCurrentClues(const PlayerData& player) const {
  return getRoundClues(getCurrentRound(), player);
}

int MatchData::getCurrentHuntedWordIndex(const PlayerData& player) const {
  auto r = findRound(getCurrentRound(), player);
  // 0 stands for both a missing record and a missing index.
  return r ? r->huntedWordIndex.value_or(0) : 0;
}

int MatchData::getCurrentAttemptIndex(const PlayerData& player) const {
  auto r = findRound(getCurrentRound(), player);
  return r ? r->currentAttempt.value_or(0) : 0;
}

int MatchData::getCurrentWordAttemptIndex(const PlayerData& player) const {
  auto r = findRound(getCurrentRound(), player);
  return r ? r->wordAttempt.value_or(0) : 0;
}

int MatchData::getCurrentWordAttemptCount(const PlayerData& player) const {
  auto r = findRound(getCurrentRound(), player);
  // One less than getCurrentWordAttemptIndex: an index of 3 gives 2. An absent index gives 0, not
  // -1.
  return r && r->wordAttempt ? *r->wordAttempt - 1 : 0;
}

int MatchData::getRoundAttemptCount(int round, const PlayerData& player) const {
  auto r = findRound(round, player);
  return r ? r->getAttemptCount() : 0;
}

std::vector<std::pair<int, AttemptData>> MatchData::getRoundAttemptIter(int round, const PlayerData& player) const {
  auto r = findRound(round, player);
  return r ? r->attIter() : std::vector<std::pair<int, AttemptData>>{};
}

std::vector<std::pair<int, PowerUpData>> MatchData::getCurrentRoundPowerUpIter(int round,
                                                                                const PlayerData& player) const {
  auto r = findRound(round, player);
  return r ? r->powerUpIter() : std::vector<std::pair<int, PowerUpData>>{};
}

int MatchData::getYellowLetterForWordIndex(const PlayerData& player, int wordIndex) const {
  // The letters are read from round 2 whatever the current round is.
  auto r = findRound(2, player);
  // wordIndex counts from 1: with five entries, 1 to 5 read slots 0 to 4, while 0 and 6 give 0.
  // The test for values below 1 is needed because 0 would pass the size test and then wrap around
  // in the subtraction.
  if (!r || !r->_yellowLetters || wordIndex < 1 || static_cast<std::size_t>(wordIndex) > r->_yellowLetters->size())
    return 0;
  return (*r->_yellowLetters)[static_cast<std::size_t>(wordIndex) - 1];
}

void MatchData::setRounds(const std::vector<RoundPtr>& list) {
  for (const auto& round : list) {
    // A record without its round or player cannot be placed.
    if (!round || !round->roundId || !round->qvId) {
      writeLog(log, "GAMEDATA", "setRounds: skipping a round without round number or player id");
      continue;
    }
    // This may create the round's map, which is why incomplete records are skipped earlier: an
    // empty map would be left behind for a round nobody has played.
    auto& byPlayer = _rounds[*round->roundId];
    // The first record for a player is stored as the caller's own object. A later one is passed to
    // modifyFromServer with the held record, which stays in place, so pointers from findRound
    // still refer to the record in use.
    auto it = byPlayer.find(*round->qvId);
    if (it == byPlayer.end())
      byPlayer.emplace(*round->qvId, round);
    else
      RoundData::modifyFromServer(*round, *it->second);
  }
}

void MatchData::setAttempts(int round, const PlayerData& player, const std::vector<AttemptData>& list) {
  // With no record for this round and player the list is dropped without a log line.
  if (auto r = findRound(round, player)) r->setAttempts(list, log);
}

void MatchData::setPowerUpHistory(int round, const PlayerData& player, std::vector<PowerUpHistoryData> list) {
  if (auto r = findRound(round, player)) r->setPowerUpHistory(std::move(list));
}

const std::vector<PowerUpHistoryData>& MatchData::getPowerUpHistory(int round, const PlayerData& player) const {
  auto r = findRound(round, player);
  return r ? r->getPowerUpHistory() : noHistory();
}

void MatchData::setAwardedTokensForCurrentRound(const PlayerData& player, std::int64_t n) {
  if (auto r = findRound(getCurrentRound(), player)) r->setAwardedTokens(n);
}

std::int64_t MatchData::getAwardedTokensForCurrentRound(const PlayerData& player) const {
  auto r = findRound(getCurrentRound(), player);
  return r ? r->getAwardedTokens() : 0;
}

bool MatchData::hasCurrentRoundBeenAwardedTokens(const PlayerData& player) const {
  auto r = findRound(getCurrentRound(), player);
  return r && r->hasBeenAwardedTokens();
}

bool MatchData::isValid() const {
  // currentRound is not required, so a match can be valid without it and toString has to allow for
  // that.
  return id && player1 && player2 && nextPlayer && name && isForfeit && forfeitqvid && lastUpdate && showPopup &&
         isRandom && powerUpCosts && letterScores && wordScores;
}

std::string MatchData::toString() const {
  // The ids and lastUpdate are dereferenced below, which relies on this check.
  if (!isValid()) return "Match is not valid";
  char seconds[64];
  // The format alone would round, so the fraction is cut first: 12.9 prints as 12. The size limit
  // cuts off a value too long for the buffer.
  std::snprintf(seconds, sizeof seconds, "%.0f", std::trunc(*lastUpdate));
  return "MatchID: " + id->text() + " - Name: " + name.value_or("unknown") + " - Player1: " + player1->text() +
         " - Player2: " + player2->text() + " - NextPlayer: " + nextPlayer->text() +
         " - CurrentRound: " + (currentRound ? std::to_string(*currentRound) : std::string("nil")) +
         " - LastUpd: " + seconds;
}

// Writes the ids only, and leaves out a key whose id is absent instead of writing null.
std::string MatchData::toJson() const {
  Json j = Json::object();
  if (id) j["id"] = id->toJson();
  if (player1) j["player1"] = player1->toJson();
  if (player2) j["player2"] = player2->toJson();
  if (nextPlayer) j["nextPlayer"] = nextPlayer->toJson();
  // Bytes that are not valid UTF-8 are replaced; with the library's default handler dump would
  // throw on them. The -1 keeps the output on one line.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace game::data
