#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/modelLog.h"
#include "data/playerData.h"
#include "data/roundData.h"
#include "data/serverJson.h"

namespace game::data {

// One match as the server last reported it, with the round records of both players.
// Shared: lists and screens hold it while it is refreshed in place.
//
// Round numbers are plain ints and players are PlayerData, so the two argument orders
// (round first for the word, attempt and history accessors, player first for the
// played/finished/score tests) cannot be swapped without a compile error.
struct MatchData {
  std::optional<Id> id;  // 0 in a friend-match placeholder, absent in the tutorial match
  std::optional<std::string> name;
  std::optional<Id> player1, player2;
  std::map<Id, PlayerPtr> playerEntries;  // the PlayerData of player1 and player2, by id
  std::optional<Id> nextPlayer;
  std::optional<int> currentRound;  // 1 to 3, 4 once the server moved past the last round
  std::optional<double> lastUpdate;  // seconds
  std::optional<bool> isForfeit;
  std::optional<Id> forfeitqvid;
  std::optional<bool> showPopup;
  std::optional<bool> isRandom;
  std::optional<std::string> facebookid, friendfacebookid;
  std::optional<std::map<Id, std::int64_t>> finalScores;
  // letterScores[r-1][k-1]: points per letter newly placed on the k-th attempt at a word in round r.
  std::optional<std::vector<std::vector<std::int64_t>>> letterScores;
  std::optional<std::vector<std::int64_t>> wordScores;  // wordScores[r-1]: points for a word found in round r
  std::optional<std::array<std::int64_t, 3>> powerUpCosts;
  std::map<int, std::map<Id, RoundPtr>> _rounds;  // round number -> player id -> record
  LogFn log;

  // --- progress and turn
  int getCurrentRound() const { return currentRound.value_or(0); }
  int getNextRound() const { return getCurrentRound() + 1; }
  bool isPlayerTurn(const PlayerData& player) const;
  std::optional<Id> getOtherPlayerQvid(const Id& playerId) const;
  bool hasBeenForfeited() const { return isForfeit.value_or(false); }
  bool hasMatchStarted() const { return hasRoundStarted(1); }
  bool hasMatchEnded() const;
  bool hasRoundStarted(int round) const;
  bool hasRoundEnded(int round) const;
  bool hasPlayerPlayedRound(const PlayerData& player, int round) const { return findRound(round, player) != nullptr; }
  bool isRoundCreated(const PlayerData& player, int round) const { return hasPlayerPlayedRound(player, round); }
  bool hasPlayerFinishedRound(const PlayerData& player, int round) const;
  bool isCurrentRoundValid(const PlayerData& player) const;

  // --- scores
  std::int64_t getPlayerScore(const PlayerData& player) const;
  std::int64_t getPlayer1Score() const;
  std::int64_t getPlayer2Score() const;
  std::int64_t getPlayerRoundScore(const PlayerData& player, int round) const;
  std::int64_t getPlayer1RoundScore(int round) const;
  std::int64_t getPlayer2RoundScore(int round) const;

  // --- words, counters, iteration. A missing round record gives empty lists and 0.
  const std::vector<std::string>& getRoundWords(int round, const PlayerData& player) const;
  const std::vector<std::string>& getRoundClues(int round, const PlayerData& player) const;
  const std::vector<std::string>& getCurrentWords(const PlayerData& player) const;
  const std::vector<std::string>& getCurrentClues(const PlayerData& player) const;
  int getCurrentHuntedWordIndex(const PlayerData& player) const;
  int getCurrentAttemptIndex(const PlayerData& player) const;
  int getCurrentWordAttemptIndex(const PlayerData& player) const;
  int getCurrentWordAttemptCount(const PlayerData& player) const;
  int getRoundAttemptCount(int round, const PlayerData& player) const;
  std::vector<std::pair<int, AttemptData>> getRoundAttemptIter(int round, const PlayerData& player) const;
  std::vector<std::pair<int, PowerUpData>> getCurrentRoundPowerUpIter(int round, const PlayerData& player) const;
  // The letter position (1 to 5) of word `wordIndex` in the player's round 2; 0 when there is none.
  int getYellowLetterForWordIndex(const PlayerData& player, int wordIndex) const;

  // --- stores
  void setRounds(const std::vector<RoundPtr>& list);
  void setAttempts(int round, const PlayerData& player, const std::vector<AttemptData>& list);
  void setPowerUpHistory(int round, const PlayerData& player, std::vector<PowerUpHistoryData> list);
  const std::vector<PowerUpHistoryData>& getPowerUpHistory(int round, const PlayerData& player) const;
  void setAwardedTokensForCurrentRound(const PlayerData& player, std::int64_t n);
  std::int64_t getAwardedTokensForCurrentRound(const PlayerData& player) const;
  bool hasCurrentRoundBeenAwardedTokens(const PlayerData& player) const;

  // The player's record of a round, or nullptr.
  RoundPtr findRound(int round, const PlayerData& player) const;
  RoundPtr findRound(int round, const Id& playerId) const;
  // The PlayerData held under a player id, or nullptr.
  PlayerPtr getPlayerEntry(const std::optional<Id>& playerId) const;

  bool isValid() const;
  std::string toString() const;
  std::string toJson() const;
};

using MatchPtr = std::shared_ptr<MatchData>;

}  // namespace game::data
