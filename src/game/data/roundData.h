#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/attemptData.h"
#include "data/modelLog.h"
#include "data/powerUpData.h"
#include "data/powerUpHistoryData.h"
#include "data/serverJson.h"

namespace game::data {

// A server answer that a record cannot take; the message names what was wrong.
class InvalidServerData : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One player's record of one round of a match.
struct RoundData {
  std::optional<Id> mId;
  std::optional<Id> qvId;
  std::optional<int> roundId;          // 1 to 3
  std::optional<std::int64_t> score;
  std::optional<int> currentAttempt;   // the player's next attempt in the round, from 1
  std::optional<int> wordAttempt;      // the next attempt at the current word, from 1
  std::optional<int> huntedWordIndex;  // position in `words`, from 1
  std::optional<std::vector<std::string>> words;
  std::optional<std::vector<std::string>> clues;  // same positions as `words`
  std::optional<std::vector<PowerUpData>> _powerUpList;  // slot 1 first
  std::optional<std::vector<int>> _yellowLetters;        // per word a letter position 1 to 5
  std::map<int, AttemptData> _att;                       // by attempt number
  std::vector<PowerUpHistoryData> _powerUpHistory;
  bool hasAwardedTokens = false;
  std::int64_t awardedTokens = 0;

  static std::shared_ptr<RoundData> createFromServerData(const std::optional<Id>& matchId, const JsonView& obj);
  // Refreshes `held` from `fresh`: counters, score and slots are taken; words, clues, yellow
  // letters, attempts, history and awarded tokens are kept. Throws InvalidServerData.
  static RoundData& modifyFromServer(const RoundData& fresh, RoundData& held);

  // (attempt number, attempt) from 1 up to the first number without a stored attempt.
  std::vector<std::pair<int, AttemptData>> attIter() const;
  // (slot number, slot) in slot order.
  std::vector<std::pair<int, PowerUpData>> powerUpIter() const;
  int getAttemptCount() const { return currentAttempt.value_or(0) - 1; }
  // Stores the attempts whose numbers are not stored yet; a stored attempt is never replaced.
  void setAttempts(const std::vector<AttemptData>& list, const LogFn& log = {});
  const std::vector<PowerUpHistoryData>& getPowerUpHistory() const { return _powerUpHistory; }
  void setPowerUpHistory(std::vector<PowerUpHistoryData> list) { _powerUpHistory = std::move(list); }
  const std::optional<std::vector<int>>& getYellowLetters() const { return _yellowLetters; }
  std::int64_t getAwardedTokens() const { return awardedTokens; }
  bool hasBeenAwardedTokens() const { return hasAwardedTokens; }
  void setAwardedTokens(std::int64_t n) {
    hasAwardedTokens = true;
    awardedTokens = n;
  }
  bool isValid() const;
  std::string toString() const;
};

using RoundPtr = std::shared_ptr<RoundData>;

}  // namespace game::data
