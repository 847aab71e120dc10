/*
 * Turns one attempt record from the server into an AttemptData, checks it and prints it. The match
 * and player ids come from the caller, the other fields from the JSON. Reading does not check the
 * result, so a caller has to ask isValid.
 */
#include "data/attemptData.h"

#include "data/rules.h"

namespace game::data {

AttemptData AttemptData::createFromServerData(const std::optional<Id>& matchId, const std::optional<Id>& playerId,
                                              const Json& obj) {
  AttemptData a;
  a.mId = matchId;
  a.qvId = playerId;
  a.roundId = indexOf(field(obj, "roundid"));
  a.attId = indexOf(field(obj, "attemptid"));
  a.hunted = textOf(field(obj, "pallix"));
  a.huntedWordIndex = indexOf(field(obj, "huntedwordindex"));
  // An absent score becomes 0, so isValid cannot tell the two apart.
  a.score = integerOf(field(obj, "score")).value_or(0);
  a.specialAction = indexOf(field(obj, "specialaction"));
  a.word = textOf(field(obj, "wordattempt"));
  a.lastUpd = integerOf(field(obj, "lastupdate"));
  return a;
}

bool AttemptData::isValid() const {
  // The hunted word and the guess must be present even for a skip; only their being empty is
  // excused below.
  if (!mId || !qvId || !hunted || !word) return false;
  // value_or(0) makes an absent index fail just like one below 1.
  if (roundId.value_or(0) < 1 || attId.value_or(0) < 1 || huntedWordIndex.value_or(0) < 1) return false;
  return (!word->empty() && !hunted->empty()) || specialAction == attSpecialActionSkip;
}

std::string AttemptData::toString() const {
  if (!isValid()) return "Attempt is not valid";
  return "GameId: " + mId->text() + " - QvId: " + qvId->text() + " - RoundId: " + std::to_string(*roundId) +
         " - AttemptId: " + std::to_string(*attId) + " - Hunted: " + hunted.value_or("SKIPPED") +
         " - Attempt: " + word.value_or("SKIPPED") +
         " - lastUpd: " + (lastUpd ? std::to_string(*lastUpd) : std::string("nil"));
}

}  // namespace game::data
