/*
 * Reads one power-up use from server JSON and prints it; reading never rejects a record, so
 * callers learn from isValid whether the required members were present and readable.
 */
#include "data/powerUpHistoryData.h"

namespace game::data {

PowerUpHistoryData PowerUpHistoryData::createFromServerData(const Json& obj) {
  PowerUpHistoryData h;
  // Server 0 becomes 1, so the first type stays distinct from an absent one, which isValid reads
  // as 0.
  h.type = indexOf(field(obj, "typeid"));
  h.qvId = idOf(field(obj, "qvid"));
  h.turnIndex = indexOf(field(obj, "turnindex"));
  h.currentAttempt = indexOf(field(obj, "currentattempt"));
  h.huntedWordIndex = indexOf(field(obj, "huntedwordindex"));
  // Missing letters become empty text and do not make the record invalid.
  h.hintLetter = textOf(field(obj, "hintletter")).value_or("");
  h.smashLetters = textOf(field(obj, "smashletters")).value_or("");
  return h;
}

bool PowerUpHistoryData::isValid() const {
  return type.value_or(0) >= 1 && qvId && turnIndex.value_or(0) >= 1 && currentAttempt.value_or(0) >= 1 &&
         huntedWordIndex.value_or(0) >= 1;
}

std::string PowerUpHistoryData::toString() const {
  if (!isValid()) return "PowerUpHistory is not valid";
  return "PowerUpHistory Type: " + std::to_string(*type) + " - Hunted: " + std::to_string(*huntedWordIndex) +
         " - QvId : " + qvId->text() + " - AttemptIndex: " + std::to_string(*currentAttempt) +
         " - HintLetter: " + hintLetter + " - SmashLetters: " + smashLetters;
}

}  // namespace game::data
