#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "data/serverJson.h"

namespace game::data {

// One saved guess or skip of a player in a round.
struct AttemptData {
  std::optional<Id> mId;
  std::optional<Id> qvId;
  std::optional<int> roundId;          // 1-based
  std::optional<int> attId;            // 1 to 15
  std::optional<std::string> hunted;   // the word being hunted
  std::optional<int> huntedWordIndex;  // 1-based
  std::int64_t score = 0;
  std::optional<int> specialAction;    // attSpecialActionSkip or attSpecialActionNormal
  std::optional<std::string> word;     // the guess; may be empty for a skip
  std::optional<std::int64_t> lastUpd; // milliseconds, as received

  static AttemptData createFromServerData(const std::optional<Id>& matchId, const std::optional<Id>& playerId,
                                          const Json& obj);
  bool isValid() const;
  std::string toString() const;
};

}  // namespace game::data
