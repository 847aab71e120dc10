#include "data/matchDataModule.h"

#include <cmath>

namespace game::data {

namespace {

// All three costs or none.
std::optional<std::array<std::int64_t, 3>> powerUpCostsOf(const Json& game) {
  auto one = integerOf(field(game, "onepowerupcost"));
  auto two = integerOf(field(game, "twopowerupcost"));
  auto three = integerOf(field(game, "threepowerupcost"));
  if (!one || !two || !three) return std::nullopt;
  return std::array<std::int64_t, 3>{*one, *two, *three};
}

std::map<Id, std::int64_t> finalScoresOf(const Json& game, const MatchData& m) {
  std::map<Id, std::int64_t> scores;
  if (m.player1) scores[*m.player1] = integerOf(field(game, "scoreqvid")).value_or(0);
  if (m.player2) scores[*m.player2] = integerOf(field(game, "scorefqvid")).value_or(0);
  return scores;
}

}  // namespace

MatchDataModule::MatchDataModule(std::function<PlayerDataModule&()> players, engine::Clock& clock, LogFn log)
    : players_(players), clock_(clock), log_(std::move(log)), activeMatch_(newRecord()) {}

MatchPtr MatchDataModule::newRecord() const {
  auto m = std::make_shared<MatchData>();
  m->log = log_;
  return m;
}

void MatchDataModule::_extractScoreCharts(const Json& game, MatchData& match) {
  match.letterScores.reset();
  match.wordScores.reset();
  const Json* chart = field(game, "scoringchart");
  if (!chart || !chart->is_array()) return;
  std::vector<std::vector<std::int64_t>> letters;
  std::vector<std::int64_t> words;
  // The entry's position gives its round; its turnindex is not used.
  for (const auto& entry : *chart) {
    // A round without its word score keeps the rest of the chart; only that word scores 0.
    auto word = integerOf(field(entry, "word")).value_or(0);
    std::vector<std::int64_t> perAttempt;
    for (int k = 1; k <= 6; ++k) {
      auto v = integerOf(field(entry, "attempt" + std::to_string(k)));
      if (!v) break;
      perAttempt.push_back(*v);
    }
    letters.push_back(std::move(perAttempt));
    words.push_back(word);
  }
  match.letterScores = std::move(letters);
  match.wordScores = std::move(words);
}

void MatchDataModule::registerMet(const std::optional<Id>& id, const std::optional<std::string>& fbId,
                                  MatchData& match) {
  PlayerDataModule& players = players_();
  const auto& local = players.localPlayer1();
  if (local->kavoData.qvId && *id == *local->kavoData.qvId) {
    match.playerEntries[*id] = local;
    return;
  }
  if (!players.isPlayerPlaying(*id)) players.registerPlayer(players.create(*id, fbId, std::nullopt));
  match.playerEntries[*id] = players.getRegPlayer(*id);
}

MatchPtr MatchDataModule::createFromTable(const Json& game) {
  auto m = newRecord();
  auto id = idOf(field(game, "gameid"));
  auto p1 = idOf(field(game, "qvid"));
  auto p2 = idOf(field(game, "fqvid"));
  auto next = idOf(field(game, "nextqvid"));
  auto round = indexOf(field(game, "currentround"));
  auto name = textOf(field(game, "name"));
  if (!id || !p1 || !p2 || !next || !round || !name) {
    // Names what is missing, never the values: they identify players (ids, e-mail addresses).
    std::string missing;
    for (auto [key, ok] : {std::pair{"gameid", !!id}, {"qvid", !!p1}, {"fqvid", !!p2}, {"nextqvid", !!next},
                           {"currentround", !!round}, {"name", !!name}})
      if (!ok) missing += std::string(missing.empty() ? "" : ", ") + key;
    writeLog(log_, "GAMEDATA", "MatchData: a game record without a valid " + missing + " is skipped");
    return m;
  }
  _extractScoreCharts(game, *m);
  m->powerUpCosts = powerUpCostsOf(game);
  if (m->powerUpCosts) writeLog(log_, "GAMEDATA", "MatchData: PowerUp Costs set.");
  m->id = id;
  m->name = name;
  m->player1 = p1;
  m->facebookid = textOf(field(game, "facebookid"));
  registerMet(p1, m->facebookid, *m);
  m->player2 = p2;
  m->friendfacebookid = textOf(field(game, "friendfacebookid"));
  registerMet(p2, m->friendfacebookid, *m);
  m->finalScores = finalScoresOf(game, *m);
  m->isForfeit = flagOf(field(game, "forfeit"));
  m->forfeitqvid = idOf(field(game, "forfeitqvid"));
  m->nextPlayer = next;
  m->currentRound = round;
  if (auto ms = realOf(field(game, "lastupdate"))) m->lastUpdate = *ms / 1000.0;
  m->showPopup = flagOf(field(game, "randompopup"));
  m->isRandom = flagOf(field(game, "israndom"));
  return m;
}

MatchData& MatchDataModule::modifyFromServer(const Json& game, MatchData& match) {
  auto id = idOf(field(game, "gameid"));
  auto next = idOf(field(game, "nextqvid"));
  auto name = textOf(field(game, "name"));
  auto forfeit = flagOf(field(game, "forfeit"));
  auto forfeitId = idOf(field(game, "forfeitqvid"));
  auto lastMs = realOf(field(game, "lastupdate"));
  auto popup = flagOf(field(game, "randompopup"));
  auto random = flagOf(field(game, "israndom"));
  // qvid and fqvid must be there, though the record keeps its own players.
  if (!id || !idOf(field(game, "qvid")) || !idOf(field(game, "fqvid")) || !next || !name || !forfeit || !forfeitId ||
      !lastMs || !popup || !random)
    throw InvalidServerData("Match modifyFromServer: tbl is not valid.");
  match.id = id;
  match.name = name;
  match.nextPlayer = next;
  match.isForfeit = forfeit;
  match.forfeitqvid = forfeitId;
  // Not among the required keys: an answer without it leaves the round as it was.
  if (auto round = indexOf(field(game, "currentround"))) match.currentRound = round;
  match.lastUpdate = *lastMs / 1000.0;
  match.showPopup = popup;
  match.isRandom = random;
  match.facebookid = textOf(field(game, "facebookid"));
  match.friendfacebookid = textOf(field(game, "friendfacebookid"));
  match.finalScores = finalScoresOf(game, match);
  _extractScoreCharts(game, match);
  match.powerUpCosts = powerUpCostsOf(game);
  if (match.powerUpCosts) writeLog(log_, "GAMEDATA", "MatchData: PowerUp Costs set.");
  return match;
}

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

MatchPtr MatchDataModule::createTutorialMatch() {
  auto m = newRecord();
  m->currentRound = 1;
  m->wordScores = std::vector<std::int64_t>{100, 100, 100};
  m->letterScores = std::vector<std::vector<std::int64_t>>{
      {300, 250, 200, 150, 100, 50}, {20, 20, 20, 20, 20, 20}, {20, 20, 20, 20, 20, 20}};
  return m;
}

void MatchDataModule::setActiveMatch(MatchPtr match) { activeMatch_ = match ? std::move(match) : newRecord(); }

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

bool MatchDataModule::markAnnounced(const MatchData& match) { return match.id && announced_.insert(*match.id).second; }

void MatchDataModule::clean() {
  activeMatch_ = newRecord();
  active_.clear();
  completed_.clear();
  nudged_.clear();
  announced_.clear();
  nbPendingMatches_ = 0;
}

}  // namespace game::data
