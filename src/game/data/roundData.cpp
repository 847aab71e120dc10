#include "data/roundData.h"

namespace game::data {

namespace {

bool atLeastOne(const std::optional<int>& v) { return v.value_or(0) >= 1; }

// Words and clues of the round's word entries; absent when an entry carries no word, so the
// two lists always line up.
void readWords(const Json* list, RoundData& r) {
  if (!list || !list->is_array()) return;
  std::vector<std::string> words, clues;
  for (const auto& entry : *list) {
    auto word = textOf(field(entry, "word"));
    if (!word) return;
    words.push_back(std::move(*word));
    clues.push_back(textOf(field(entry, "hint")).value_or(""));
  }
  r.words = std::move(words);
  r.clues = std::move(clues);
}

}  // namespace

std::shared_ptr<RoundData> RoundData::createFromServerData(const std::optional<Id>& matchId, const Json& obj) {
  auto r = std::make_shared<RoundData>();
  r->wordAttempt = indexOf(field(obj, "attemptcounter"));
  r->currentAttempt = indexOf(field(obj, "currentattempt"));
  r->huntedWordIndex = indexOf(field(obj, "huntedwordindex"));
  r->mId = matchId;
  r->qvId = idOf(field(obj, "qvid"));
  r->score = integerOf(field(obj, "score"));
  r->roundId = indexOf(field(obj, "roundid"));
  readWords(field(obj, "words"), *r);
  if (const Json* slots = field(obj, "poweruplist"); slots && slots->is_array()) {
    r->_powerUpList.emplace();
    for (const auto& s : *slots) r->_powerUpList->push_back(PowerUpData::createFromServerData(s));
  }
  if (const Json* yellow = field(obj, "yellowletter"); yellow && yellow->is_array()) {
    std::vector<int> positions;
    bool ok = true;
    for (const auto& p : *yellow) {
      auto pos = indexOf(&p);
      if (!pos) {
        ok = false;
        break;
      }
      positions.push_back(*pos);
    }
    if (ok) r->_yellowLetters = std::move(positions);
  }
  return r;
}

RoundData& RoundData::modifyFromServer(const RoundData& fresh, RoundData& held) {
  if (!fresh.roundId || !fresh.mId || !fresh.qvId || !fresh.score || !fresh.words || !atLeastOne(fresh.wordAttempt) ||
      !atLeastOne(fresh.currentAttempt) || !atLeastOne(fresh.huntedWordIndex))
    throw InvalidServerData("Round modifyFromServer: tempRound is not valid.");
  held.wordAttempt = fresh.wordAttempt;
  held.currentAttempt = fresh.currentAttempt;
  held.huntedWordIndex = fresh.huntedWordIndex;
  held.score = fresh.score;
  held._powerUpList = fresh._powerUpList;
  return held;
}

std::vector<std::pair<int, AttemptData>> RoundData::attIter() const {
  std::vector<std::pair<int, AttemptData>> out;
  for (int n = 1;; ++n) {
    auto it = _att.find(n);
    if (it == _att.end()) break;
    out.emplace_back(n, it->second);
  }
  return out;
}

std::vector<std::pair<int, PowerUpData>> RoundData::powerUpIter() const {
  std::vector<std::pair<int, PowerUpData>> out;
  if (!_powerUpList) return out;
  int slot = 0;
  for (const auto& p : *_powerUpList) out.emplace_back(++slot, p);
  return out;
}

void RoundData::setAttempts(const std::vector<AttemptData>& list, const LogFn& log) {
  for (const auto& a : list) {
    if (!a.attId || _att.count(*a.attId)) continue;
    _att.emplace(*a.attId, a);
    writeLog(log, "GAMEDATA",
             "setting attempt#" + std::to_string(*a.attId) + " of round#" + std::to_string(a.roundId.value_or(0)) +
                 " of gameId: " + (a.mId ? a.mId->text() : std::string("nil")));
  }
}

bool RoundData::isValid() const {
  auto m = mId ? mId->number() : std::nullopt;
  return roundId.value_or(0) >= 1 && m && *m > 0 && atLeastOne(wordAttempt) && atLeastOne(currentAttempt) &&
         atLeastOne(huntedWordIndex) && _powerUpList && _yellowLetters && words && clues;
}

std::string RoundData::toString() const {
  if (!isValid()) return "Round is not valid";
  return "MatchId: " + mId->text() + " - PlayerKavoId: " + (qvId ? qvId->text() : std::string("nil")) +
         " - Score: " + (score ? std::to_string(*score) : std::string("nil")) +
         " - Round#: " + std::to_string(*roundId);
}

}  // namespace game::data
