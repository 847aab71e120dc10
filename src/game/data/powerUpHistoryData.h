#pragma once
#include <optional>
#include <string>

#include "data/serverJson.h"

namespace game::data {

// One recorded use of a power-up in a round.
struct PowerUpHistoryData {
  std::optional<int> type;             // 1 clue, 2 hint, 3 smash
  std::optional<Id> qvId;              // who used it
  std::optional<int> turnIndex;        // the round, 1-based
  std::optional<int> currentAttempt;   // the round's attempt it was used at, 1-based
  std::optional<int> huntedWordIndex;  // 1-based
  std::string hintLetter;              // "" when none
  std::string smashLetters;            // one character per letter removed; "" when none

  static PowerUpHistoryData createFromServerData(const Json& obj);
  bool isValid() const;
  std::string toString() const;
};

}  // namespace game::data
