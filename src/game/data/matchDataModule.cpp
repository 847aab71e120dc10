/*
 * Turns server game objects into match records and keeps the state around them: the match on
 * screen, the active and completed lists, and two sets of match ids. A GameObject holds the raw
 * values, which converters turn into optionals; createFromTable puts them into a new record, while
 * modifyFromServer overwrites one that lists and screens may already share. Both use the same
 * helpers for charts, costs and final scores. Players are fetched from the registry through
 * players_ only at the moment a record needs them.
 */
#include "data/matchDataModule.h"

#include <cmath>

namespace game::data {

namespace {

using G = GameObject;

// Indexed by GameObject::Key, so the order must follow that enum entry for entry; two swapped
// names would still compile and deliver each value under the other's key.
constexpr std::array<std::string_view, G::count> gameKeys{
    "currentround", "facebookid", "forfeit", "forfeitqvid", "fqvid", "friendfacebookid", "gameid",
    "israndom", "lastupdate", "name", "nextqvid", "onepowerupcost", "qvid", "randompopup",
    "scorefqvid", "scoreqvid", "scoringchart", "threepowerupcost", "twopowerupcost"};

// The members of a scoring chart entry: the six attempt scores, then the word's.
constexpr std::array<std::string_view, 7> chartKeys{"attempt1", "attempt2", "attempt3", "attempt4",
                                                    "attempt5", "attempt6", "word"};

// All three costs or none.
std::optional<std::array<std::int64_t, 3>> powerUpCostsOf(const GameObject& game) {
  auto one = integerOf(game[G::onepowerupcost]);
  auto two = integerOf(game[G::twopowerupcost]);
  auto three = integerOf(game[G::threepowerupcost]);
  if (!one || !two || !three) return std::nullopt;
  return std::array<std::int64_t, 3>{*one, *two, *three};
}

// Keyed by the players stored in the record, so player1 and player2 must be set before the call. A
// missing score counts as 0.
std::map<Id, std::int64_t> finalScoresOf(const GameObject& game, const MatchData& m) {
  std::map<Id, std::int64_t> scores;
  if (m.player1) scores[*m.player1] = integerOf(game[G::scoreqvid]).value_or(0);
  if (m.player2) scores[*m.player2] = integerOf(game[G::scorefqvid]).value_or(0);
  return scores;
}

}  // namespace

GameObject::GameObject(const JsonView& game) : values(membersOf(game, gameKeys)) {}

// The initial activeMatch_ comes from newRecord(), which reads log_, so log_ has to stay declared
// before activeMatch_ in the class.
MatchDataModule::MatchDataModule(std::function<PlayerDataModule&()> players, engine::Clock& clock, LogFn log)
    : players_(players), clock_(clock), log_(std::move(log)), activeMatch_(newRecord()) {}

MatchPtr MatchDataModule::newRecord() const {
  auto m = std::make_shared<MatchData>();
  m->log = log_;
  return m;
}

// Both tables are reset first, so an answer without a chart array leaves them absent instead of
// keeping old scores. An empty array leaves them present but empty.
void MatchDataModule::_extractScoreCharts(const JsonView& chart, MatchData& match) {
  match.letterScores.reset();
  match.wordScores.reset();
  if (!chart.isArray()) return;
  std::vector<std::vector<std::int64_t>> letters;
  std::vector<std::int64_t> words;
  letters.reserve(chart.size());
  words.reserve(chart.size());
  // The entry's position gives its round; its turnindex is not used.
  chart.forEachElement([&](const JsonView& entry) {
    const auto values = membersOf(entry, chartKeys);
    // A round without its word score keeps the rest of the chart; only that word scores 0.
    auto word = integerOf(values[6]).value_or(0);
    std::vector<std::int64_t> perAttempt;
    // Stops at the first missing score so that index k still means attempt k+1: with attempt1 and
    // attempt2 present and attempt3 missing, the row has two entries even if attempt4 is there.
    for (std::size_t k = 0; k < 6; ++k) {
      auto v = integerOf(values[k]);
      if (!v) break;
      perAttempt.push_back(*v);
    }
    // Both lists grow once per entry, even when the row is empty, so index r-1 means round r in
    // each of them.
    letters.push_back(std::move(perAttempt));
    words.push_back(word);
  });
  match.letterScores = std::move(letters);
  match.wordScores = std::move(words);
}

// Dereferences `id` unchecked, so callers must pass one that is set.
void MatchDataModule::registerMet(const std::optional<Id>& id, const std::optional<std::string>& fbId,
                                  MatchData& match) {
  PlayerDataModule& players = players_();
  const auto& local = players.localPlayer1();
  // The match takes the local player's own object, so changes to that player show up in the match
  // and no second record is made for the same id.
  if (local->kavoData.qvId && *id == *local->kavoData.qvId) {
    match.playerEntries[*id] = local;
    return;
  }
  // The Facebook id is used only when a player is created here; an existing player is not updated
  // with it.
  if (!players.isPlayerPlaying(*id)) players.registerPlayer(players.create(*id, fbId, std::nullopt));
  match.playerEntries[*id] = players.getRegPlayer(*id);
}

// Required values are checked before anything is stored or registered. On failure the caller gets
// an empty record, not null, so it has to test the result for validity.
MatchPtr MatchDataModule::createFromTable(const GameObject& game) {
  auto m = newRecord();
  auto id = idOf(game[G::gameid]);
  auto p1 = idOf(game[G::qvid]);
  auto p2 = idOf(game[G::fqvid]);
  auto next = idOf(game[G::nextqvid]);
  auto round = indexOf(game[G::currentround]);
  auto name = textOf(game[G::name]);
  if (!id || !p1 || !p2 || !next || !round || !name) {
    // Names what is missing, never the values: they identify players (ids, e-mail addresses).
    std::string missing;
    for (auto [key, ok] : {std::pair{"gameid", !!id}, {"qvid", !!p1}, {"fqvid", !!p2}, {"nextqvid", !!next},
                           {"currentround", !!round}, {"name", !!name}})
      if (!ok) missing += std::string(missing.empty() ? "" : ", ") + key;
    writeLog(log_, "GAMEDATA", "MatchData: a game record without a valid " + missing + " is skipped");
    return m;
  }
  _extractScoreCharts(game[G::scoringchart], *m);
  m->powerUpCosts = powerUpCostsOf(game);
  if (m->powerUpCosts) writeLog(log_, "GAMEDATA", "MatchData: PowerUp Costs set.");
  m->id = id;
  m->name = name;
  m->player1 = p1;
  m->facebookid = textOf(game[G::facebookid]);
  registerMet(p1, m->facebookid, *m);
  m->player2 = p2;
  m->friendfacebookid = textOf(game[G::friendfacebookid]);
  registerMet(p2, m->friendfacebookid, *m);
  m->finalScores = finalScoresOf(game, *m);
  m->isForfeit = flagOf(game[G::forfeit]);
  m->forfeitqvid = idOf(game[G::forfeitqvid]);
  m->nextPlayer = next;
  m->currentRound = round;
  // Converted from milliseconds to seconds, so 1500 becomes 1.5. A missing time is accepted here,
  // unlike in modifyFromServer.
  if (auto ms = realOf(game[G::lastupdate])) m->lastUpdate = *ms / 1000.0;
  m->showPopup = flagOf(game[G::randompopup]);
  m->isRandom = flagOf(game[G::israndom]);
  return m;
}

// Every required value is read and tested before the first write, which is what keeps the match
// intact when this throws. The id is overwritten without a comparison, and a MatchList keeps its
// index under the old one, so pass the record of the same match. Player ids, player entries and
// rounds are not touched.
MatchData& MatchDataModule::modifyFromServer(const GameObject& game, MatchData& match) {
  auto id = idOf(game[G::gameid]);
  auto next = idOf(game[G::nextqvid]);
  auto name = textOf(game[G::name]);
  auto forfeit = flagOf(game[G::forfeit]);
  auto forfeitId = idOf(game[G::forfeitqvid]);
  auto lastMs = realOf(game[G::lastupdate]);
  auto popup = flagOf(game[G::randompopup]);
  auto random = flagOf(game[G::israndom]);
  // qvid and fqvid must be there, though the record keeps its own players.
  if (!id || !idOf(game[G::qvid]) || !idOf(game[G::fqvid]) || !next || !name || !forfeit || !forfeitId ||
      !lastMs || !popup || !random)
    throw InvalidServerData("Match modifyFromServer: tbl is not valid.");
  match.id = id;
  match.name = name;
  match.nextPlayer = next;
  match.isForfeit = forfeit;
  match.forfeitqvid = forfeitId;
  // Not among the required keys: an answer without it leaves the round as it was.
  if (auto round = indexOf(game[G::currentround])) match.currentRound = round;
  match.lastUpdate = *lastMs / 1000.0;
  match.showPopup = popup;
  match.isRandom = random;
  // From here on absent values are stored too: an answer without Facebook ids, chart or costs
  // clears what the record held.
  match.facebookid = textOf(game[G::facebookid]);
  match.friendfacebookid = textOf(game[G::friendfacebookid]);
  match.finalScores = finalScoresOf(game, match);
  _extractScoreCharts(game[G::scoringchart], match);
  match.powerUpCosts = powerUpCostsOf(game);
  if (match.powerUpCosts) writeLog(log_, "GAMEDATA", "MatchData: PowerUp Costs set.");
  return match;
}

// A player that is null or has no id leaves its slot absent. Round 0 makes getNextRound() return
// 1.
MatchPtr MatchDataModule::createFriendMatch(const PlayerPtr& first, const PlayerPtr& second) {
  auto m = newRecord();
  m->id = Id(0);
  m->name = "MyMatch";
  if (second && second->kavoData.qvId) {
    m->player2 = second->kavoData.qvId;
    m->playerEntries[*m->player2] = second;
  }
  if (first && first->kavoData.qvId) {
    m->player1 = first->kavoData.qvId;
    m->playerEntries[*m->player1] = first;
  }
  m->isForfeit = false;
  m->forfeitqvid = Id(0);
  m->nextPlayer = Id(0);
  m->currentRound = 0;
  m->lastUpdate = std::floor(clock_.wallSeconds());
  return m;
}

// Has no id and no players, so the nudged and announced sets ignore it. In round 1 a newly placed
// letter is worth 300 on the first attempt and 50 on the sixth; in rounds 2 and 3 it is worth 20
// throughout.
MatchPtr MatchDataModule::createTutorialMatch() {
  auto m = newRecord();
  m->currentRound = 1;
  m->wordScores = std::vector<std::int64_t>{100, 100, 100};
  m->letterScores = std::vector<std::vector<std::int64_t>>{
      {300, 250, 200, 150, 100, 50}, {20, 20, 20, 20, 20, 20}, {20, 20, 20, 20, 20, 20}};
  return m;
}

// Null becomes an empty record, so activeMatch() can be dereferenced without a check.
void MatchDataModule::setActiveMatch(MatchPtr match) { activeMatch_ = match ? std::move(match) : newRecord(); }

// Inserting appends at the end, so the lists must be sorted again after new matches come in.
void MatchDataModule::sortActives(const PlayerData& player) { active_.sort(getSortMatchesForPlayer(player)); }

void MatchDataModule::sortCompleted(const PlayerData& player) {
  completed_.sort(getSortMatchesForPlayer(player));
}

bool MatchDataModule::isNudged(const MatchData& match) const { return match.id && nudged_.count(*match.id); }

void MatchDataModule::setNudged(const MatchData& match) {
  if (match.id) nudged_.insert(*match.id);
}

void MatchDataModule::resetNudged(const MatchData& match) {
  if (match.id) nudged_.erase(*match.id);
}

// insert() reports true only for an id not yet in the set. A match without an id gives false each
// time.
bool MatchDataModule::markAnnounced(const MatchData& match) { return match.id && announced_.insert(*match.id).second; }

void MatchDataModule::clean() {
  // A new record replaces the old one rather than emptying it, since a screen may still hold the
  // old pointer.
  activeMatch_ = newRecord();
  active_.clear();
  completed_.clear();
  nudged_.clear();
  announced_.clear();
  nbPendingMatches_ = 0;
}

}  // namespace game::data
