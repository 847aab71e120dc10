// Arbitrary JSON into every factory and refresh of the game records, then the match
// operations and the list order over what came out. Malformed answers may raise the
// records' own error; anything else (a crash, a sanitizer report, a hang) is a fault.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "closure/sort.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "engine/clock.h"
#include "screens/buildRoundResults.h"
#include "screens/summaryRules.h"

namespace data = game::data;
using data::Json;

namespace {

// The value and its children, two levels down: every object in there is tried as every kind.
void collect(const Json& v, int depth, std::vector<const Json*>& out) {
  // Stores pointers into the tree, not copies, so the root must outlive the list and stay
  // unchanged. With depth 2, [{"a":[1]}] yields the outer array, the object and [1], but not the
  // number 1.
  out.push_back(&v);
  if (depth == 0 || !v.is_structured()) return;
  for (const auto& c : v) collect(c, depth - 1, out);
}

void exercise(const data::MatchData& m, const data::PlayerData& p, const Json& any) {
  (void)m.isValid();
  (void)m.toString();
  (void)m.toJson();
  (void)m.hasMatchEnded();
  (void)m.hasMatchStarted();
  (void)m.getPlayerScore(p);
  (void)m.getPlayer1Score();
  (void)m.getPlayer2Score();
  (void)m.isCurrentRoundValid(p);
  (void)m.getCurrentWords(p);
  (void)m.getCurrentWordAttemptCount(p);
  (void)m.hasCurrentRoundBeenAwardedTokens(p);
  // The index comes from the input itself when smallIntOf can read it, else it is 2. It is not
  // limited to real rounds or words here, so the getters below must cope with whatever comes.
  int n = data::smallIntOf(&any).value_or(2);
  (void)m.getYellowLetterForWordIndex(p, n);
  (void)m.getPlayerRoundScore(p, n);
  (void)m.getRoundAttemptIter(n, p);
  (void)m.getCurrentRoundPowerUpIter(n, p);
  (void)m.hasRoundEnded(n);
  if (m.player1) (void)m.getOtherPlayerQvid(*m.player1);
}

// The round results and the summary's sheet of every round, as their screens read them.
void screens(const data::MatchPtr& m, const data::PlayerData& local, const std::vector<data::MatchPtr>& actives) {
  namespace summary = game::summary;
  // Runs from 0 to one past kRounds, so the screens' code is also asked for a round beyond the
  // last.
  for (int r = 0; r <= summary::kRounds + 1; ++r) {
    auto results = game::buildRoundResults(*m, r, [](const std::string&, const std::string&) {});
    for (const auto& row : results.rows) (void)row.hunted.size();
    for (const auto& [id, p] : m->playerEntries) (void)summary::getRoundCellText(*m, *p, local, r);
  }
  for (const auto& [id, p] : m->playerEntries) (void)summary::getTotalText(*m, *p, local);
  (void)summary::sideColours(*m, local);
  (void)summary::outcomeShow(*m, local);
  (void)summary::trophy(*m);
  (void)summary::decideAction(m, local, actives, 3);
}

}  // namespace

// Every object collected from the input becomes a match, round, attempt, power-up entry and player
// at once. The records are then crossed: each match gets the rounds, attempts and history of all
// the objects, before the getters, screens, sorts and removals run over the result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  // The last argument turns exceptions off: a syntax error gives a discarded value, which ends the
  // run early.
  Json j = Json::parse(bytes, bytes + size, nullptr, false);
  if (j.is_discarded()) return 0;
  std::vector<const Json*> objects;
  collect(j, 2, objects);

  engine::VirtualClock clock;
  data::PlayerDataModule players([](const std::string& key, const std::vector<std::string>& values) {
    return values.empty() ? key : key + values[0];
  });
  // The lambda holds players by reference, so players is declared first and outlives matches.
  data::MatchDataModule matches([&]() -> data::PlayerDataModule& { return players; }, clock);
  auto local = players.localPlayer1();
  local->updateServerData(j);
  local->facebookData.playingFriends = {{"1", "one", true}};
  (void)local->getName();
  (void)local->toString();

  std::vector<data::RoundPtr> rounds;
  std::vector<data::AttemptData> attempts;
  std::vector<data::PowerUpHistoryData> history;
  for (const Json* o : objects) {
    // The match goes into the active list without asking isValid, so the later steps also meet
    // incomplete matches.
    auto m = matches.createFromTable(*o);
    matches.insertActiveMatch(m);
    // Refreshes from the whole input, then from the object the match was made of. Each has its own
    // catch, so a refusal of the first doesn't skip the second, and the match is used on in
    // whatever state it was left.
    for (const Json* update : {static_cast<const Json*>(&j), o}) {
      try {
        matches.modifyFromServer(*update, *m);
      } catch (const data::InvalidServerData&) {
      }
    }
    auto r = data::RoundData::createFromServerData(m->id, *o);
    (void)r->isValid();
    (void)r->toString();
    rounds.push_back(r);
    auto a = data::AttemptData::createFromServerData(m->id, local->kavoData.qvId, *o);
    (void)a.toString();
    attempts.push_back(a);
    auto h = data::PowerUpHistoryData::createFromServerData(*o);
    (void)h.toString();
    history.push_back(h);
    (void)data::PowerUpData::createFromServerData(*o).toString();
    // An object without a usable qvid still makes a player, with no id.
    auto p = players.create(data::idOf(data::field(*o, "qvid")));
    p->updateServerData(*o);
    (void)p->getName();
    players.registerPlayer(p);
  }

  for (const auto& [pos, m] : matches.activeMatchesIter()) {
    try {
      // Each match gets the same full list, including rounds created under other matches' ids. If
      // it refuses them, the steps below still run.
      m->setRounds(rounds);
    } catch (const data::InvalidServerData&) {
    }
    for (const auto& r : rounds) {
      // A record without a round id counts as round 1, so several records can set the same round
      // again.
      int round = r->roundId.value_or(1);
      m->setAttempts(round, *local, attempts);
      m->setPowerUpHistory(round, *local, history);
      m->setAwardedTokensForCurrentRound(*local, 3);
      for (const auto& [id, entry] : m->playerEntries) exercise(*m, *entry, j);
    }
    // The local player is tried as well, whether or not the match lists them among its players.
    exercise(*m, *local, j);
    (void)m->getAwardedTokensForCurrentRound(*local);
  }
  std::vector<data::MatchPtr> actives;
  for (const auto& [pos, m] : matches.activeMatchesIter()) actives.push_back(m);
  for (const auto& m : actives) screens(m, *local, actives);
  matches.sortActives(*local);
  auto byId = game::getSortMatchesById();
  // Gathered after sortActives, so the stable sort by id starts from that order.
  std::vector<data::MatchPtr> list;
  for (const auto& [pos, m] : matches.activeMatchesIter()) list.push_back(m);
  game::stableSort(list, [&](const data::MatchPtr& a, const data::MatchPtr& b) { return byId(*a, *b); });
  // Two objects with the same gameid ask for the removal twice, so an id that has already gone is
  // tried too.
  for (const Json* o : objects)
    if (auto id = data::idOf(data::field(*o, "gameid"))) (void)matches.removeActiveMatch(*id);
  matches.clean();
  players.clean();
  return 0;
}
