#pragma once
#include <array>
#include <functional>
#include <set>

#include "data/matchData.h"
#include "data/matchList.h"
#include "data/modelLog.h"
#include "data/playerData.h"
#include "engine/clock.h"

namespace game::data {

// The members of a game object that a match takes, read in one pass over the object.
struct GameObject {
  // In the order the server writes them (by name), which the one-pass read follows fastest.
  enum Key : std::size_t {
    currentround, facebookid, forfeit, forfeitqvid, fqvid, friendfacebookid, gameid, israndom, lastupdate, name,
    nextqvid, onepowerupcost, qvid, randompopup, scorefqvid, scoreqvid, scoringchart, threepowerupcost,
    twopowerupcost, count
  };
  explicit GameObject(const JsonView& game);
  const JsonView& operator[](Key k) const { return values[k]; }
  std::array<JsonView, count> values;
};

// The module data/matchData: the match factories, the active and completed lists, the
// match on screen, the nudged set and the count of pending random-match requests.
class MatchDataModule {
 public:
  // `players` gives the player registry when it is needed.
  MatchDataModule(std::function<PlayerDataModule&()> players, engine::Clock& clock, LogFn log = {});
  explicit MatchDataModule(App& app);
  MatchDataModule(const MatchDataModule&) = delete;
  MatchDataModule& operator=(const MatchDataModule&) = delete;

  // --- factories
  // A match from a game object; not valid when a required key is missing. Registers the
  // players it meets that the registry does not know yet (never the local player).
  MatchPtr createFromTable(const JsonView& game) { return createFromTable(GameObject(game)); }
  MatchPtr createFromTable(const GameObject& game);
  // Refreshes the match in place; throws InvalidServerData("Match modifyFromServer: tbl is not
  // valid.") and leaves it unchanged when the object lacks a required key.
  MatchData& modifyFromServer(const JsonView& game, MatchData& match) {
    return modifyFromServer(GameObject(game), match);
  }
  MatchData& modifyFromServer(const GameObject& game, MatchData& match);
  // The placeholder of a friend match about to be created.
  MatchPtr createFriendMatch(const PlayerPtr& first, const PlayerPtr& second);
  // The offline match of the first-launch tutorial.
  MatchPtr createTutorialMatch();
  // The letter and word scores from a game's `scoringchart`.
  static void _extractScoreCharts(const JsonView& chart, MatchData& match);

  // --- the match on screen (an empty placeholder before one is set and after clean)
  const MatchPtr& activeMatch() const { return activeMatch_; }
  void setActiveMatch(MatchPtr match);

  // --- lists (positions from 1)
  int activeMatchesLength() const { return active_.length(); }
  int completedMatchesLength() const { return completed_.length(); }
  std::vector<std::pair<int, MatchPtr>> activeMatchesIter(int after = 0) const { return active_.iter(after); }
  std::vector<std::pair<int, MatchPtr>> completedMatchesIter(int after = 0) const { return completed_.iter(after); }
  MatchPtr getActiveMatchAt(int position) const { return active_.at(position); }
  MatchPtr getCompletedMatchAt(int position) const { return completed_.at(position); }
  MatchPtr getActiveMatch(const Id& id) const { return active_.get(id); }
  MatchPtr getCompletedMatch(const Id& id) const { return completed_.get(id); }
  void insertActiveMatch(const MatchPtr& match) { active_.insert(match); }
  void insertCompletedMatch(const MatchPtr& match) { completed_.insert(match); }
  MatchPtr removeActiveMatch(const Id& id) { return active_.remove(id); }
  MatchPtr removeCompletedMatch(const Id& id) { return completed_.remove(id); }
  void sortActives(const PlayerData& player);
  void sortCompleted(const PlayerData& player);
  int getNbPendingMatches() const { return nbPendingMatches_; }
  void setNbPendingMatches(int n) { nbPendingMatches_ = n; }
  bool isNudged(const MatchData& match) const;
  void setNudged(const MatchData& match);
  void resetNudged(const MatchData& match);
  // New random matches already announced by the lobby in this login: true the first time a
  // match (by id) is asked for, false after.
  bool markAnnounced(const MatchData& match);
  // Logout: an empty active match, both lists and the nudged and announced sets emptied, no
  // pending requests.
  void clean();

 private:
  void registerMet(const std::optional<Id>& id, const std::optional<std::string>& fbId, MatchData& match);
  MatchPtr newRecord() const;

  std::function<PlayerDataModule&()> players_;
  engine::Clock& clock_;
  LogFn log_;
  MatchPtr activeMatch_;
  MatchList active_, completed_;
  int nbPendingMatches_ = 0;
  std::set<Id> nudged_;
  std::set<Id> announced_;
};

}  // namespace game::data
