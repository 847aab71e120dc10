/*
 * Builds a player's round record from server JSON, merges later answers into a held record, and
 * stores and walks its attempts and power-up slots. Reading is lenient: a member that cannot be
 * read stays absent, and isValid judges the result afterwards. Merging is strict: modifyFromServer
 * takes a freshly read record and throws before it changes the held one.
 */
#include "data/roundData.h"

namespace game::data {

namespace {

bool atLeastOne(const std::optional<int>& v) { return v.value_or(0) >= 1; }

// The members of a round object, in the order the server writes them (by name).
namespace key {
// Each enumerator is a position both in roundKeys and in the values read with it, so the two lists
// must change together; count sizes the array.
enum : std::size_t {
  attemptcounter, currentattempt, huntedwordindex, poweruplist, qvid, roundid, score, words, yellowletter, count
};
}  // namespace key
constexpr std::array<std::string_view, key::count> roundKeys{
    "attemptcounter", "currentattempt", "huntedwordindex", "poweruplist", "qvid", "roundid", "score", "words",
    "yellowletter"};
constexpr std::array<std::string_view, 2> wordKeys{"hint", "word"};

// Words and clues of the round's word entries; absent when an entry carries no word, so the
// two lists always line up.
void readWords(const JsonView& list, RoundData& r) {
  if (!list.isArray()) return;
  std::vector<std::string> words, clues;
  words.reserve(list.size());
  clues.reserve(list.size());
  // The callback cannot end the iteration, so once an entry lacks its word this flag makes the
  // remaining ones do nothing.
  bool whole = true;
  list.forEachElement([&](const JsonView& entry) {
    if (!whole) return;
    const auto values = membersOf(entry, wordKeys);
    auto word = textOf(values[1]);
    if (!word) {
      whole = false;
      return;
    }
    words.push_back(std::move(*word));
    clues.push_back(textOf(values[0]).value_or(""));
  });
  // Nothing is stored from a partly readable list: of three entries with the second lacking a
  // word, both lists stay absent and isValid fails.
  if (!whole) return;
  r.words = std::move(words);
  r.clues = std::move(clues);
}

}  // namespace

std::shared_ptr<RoundData> RoundData::createFromServerData(const std::optional<Id>& matchId, const JsonView& obj) {
  auto r = std::make_shared<RoundData>();
  const auto values = membersOf(obj, roundKeys);
  r->wordAttempt = indexOf(values[key::attemptcounter]);
  r->currentAttempt = indexOf(values[key::currentattempt]);
  r->huntedWordIndex = indexOf(values[key::huntedwordindex]);
  r->mId = matchId;
  r->qvId = idOf(values[key::qvid]);
  r->score = integerOf(values[key::score]);
  r->roundId = indexOf(values[key::roundid]);
  readWords(values[key::words], *r);
  if (const JsonView& slots = values[key::poweruplist]; slots.isArray()) {
    // Created before any slot is read, so an empty array gives a present, empty list, which
    // isValid accepts, unlike a missing one.
    r->_powerUpList.emplace();
    r->_powerUpList->reserve(slots.size());
    slots.forEachElement([&](const JsonView& s) { r->_powerUpList->push_back(PowerUpData::createFromServerData(s)); });
  }
  if (const JsonView& yellow = values[key::yellowletter]; yellow.isArray()) {
    std::vector<int> positions;
    positions.reserve(yellow.size());
    // One unreadable position discards the whole list, because dropping just that entry would
    // shift the later positions onto the wrong words. Server positions 0 to 4 become 1 to 5.
    bool ok = true;
    yellow.forEachElement([&](const JsonView& p) {
      if (!ok) return;
      auto pos = indexOf(p);
      if (!pos) {
        ok = false;
        return;
      }
      positions.push_back(*pos);
    });
    if (ok) r->_yellowLetters = std::move(positions);
  }
  return r;
}

RoundData& RoundData::modifyFromServer(const RoundData& fresh, RoundData& held) {
  // Every check comes before the first assignment, so a throw leaves the held record as it was.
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
  // Stops at the first gap: with attempts 1, 2 and 4 stored, only 1 and 2 are returned.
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
    // Attempts without a number are skipped too, and when the list repeats a number the first one
    // wins.
    if (!a.attId || _att.count(*a.attId)) continue;
    _att.emplace(*a.attId, a);
    writeLog(log, "GAMEDATA",
             "setting attempt#" + std::to_string(*a.attId) + " of round#" + std::to_string(a.roundId.value_or(0)) +
                 " of gameId: " + (a.mId ? a.mId->text() : std::string("nil")));
  }
}

bool RoundData::isValid() const {
  // The match id must read as a positive integer, so a purely textual id makes the round invalid.
  // The player id and score are not required, which is why toString prints nil for them.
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
