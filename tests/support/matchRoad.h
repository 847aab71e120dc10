#pragma once
// A player's road through a match with the bot, one request at a time through the game's own
// request facade: a save (a skip at the fifth attempt of round 3) while the turn's place is
// known, the profile and the lobby's lists after a turn's last one; else the match fetched again, to start a
// turn, to find the place from what the double answered (rounds, power-up history,
// attempts), or to wait for the bot's turn. After a lost call the road finds its place
// again from the double, so it goes on from the last answered save. The rounds it starts
// take the power-ups `powerUps` names for them, and it uses each once, before the save of
// the fourth attempt (of each round in `powerUps`, the ones started before it included).
//
// `P` offers: call(send) -> bool (the call reached its continuation), rq(), client(), md(),
// me(), app(), next(), step(), failed() as Live does, and letTheBotPlay().
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "network/client.h"
#include "network/requests.h"
#include "startup/constants.h"

namespace testing_support {

template <class P>
class MatchRoad {
 public:
  MatchRoad(P& player, game::data::Id match, std::map<int, std::vector<int>> powerUps = {})
      : l_(player), id_(std::move(match)), powerUps_(std::move(powerUps)) {}

  // One step; false when a call did not reach its end (the queue gave up on it).
  bool step() {
    auto m = match();
    if (!m) return l_.call([&] { l_.rq().getActiveGames(l_.me(), l_.next()); });
    if (attempt_ && attempt_ <= l_.app().constants().maxAttempts) {
      const std::string hunted = m->getRoundWords(round_, *l_.me()).at(static_cast<std::size_t>(attempt_ - 1));
      if (attempt_ == 4)
        for (int type : powerUps_[round_]) {
          if (used_.count({round_, type})) continue;
          bool ok = l_.call([&] {
            if (type == 1) l_.client().powerUpClueUsed(m, attempt_, "", l_.step(), l_.failed());
            if (type == 2) l_.client().powerUpHintUsed(m, attempt_, hunted.substr(2, 1), l_.step(), l_.failed());
            if (type == 3) l_.client().powerUpSmashUsed(m, attempt_, "QXZ", l_.step(), l_.failed());
          });
          if (!ok) {
            attempt_ = 0;
            return false;
          }
          used_.insert({round_, type});
        }
      bool ok = round_ == 3 && attempt_ == 5
                    ? l_.call([&] { l_.client().skipWordUsed(m, attempt_, l_.step(), l_.failed()); })
                    : l_.call([&] { l_.rq().saveAttempt(m, l_.me(), attempt_, hunted, hunted, l_.next(), l_.failed()); });
      attempt_ = ok ? attempt_ + 1 : 0;
      return ok;
    }
    if (attempt_) {
      attempt_ = 0;
      afterTurn_ = 1;
    }
    if (afterTurn_) {
      // The turn is over: the tokens it awarded, then the lobby's two lists.
      const int k = afterTurn_;
      afterTurn_ = k < 3 ? k + 1 : 0;
      if (k == 1) return l_.call([&] { l_.rq().getPlayerProfile(l_.next(), l_.failed()); });
      if (k == 2) return l_.call([&] { l_.rq().getActiveGames(l_.me(), l_.next(), l_.failed()); });
      return l_.call([&] { l_.rq().getCompletedGames(l_.me(), l_.next(), l_.failed()); });
    }
    if (!l_.call([&] { l_.rq().getGameAsActive(m, l_.next()); })) return false;
    if (m->hasMatchEnded()) return ended_ = true;
    if (!m->isPlayerTurn(*l_.me())) {
      l_.letTheBotPlay();
      return true;
    }
    if (!l_.call([&] { l_.rq().getMatchRounds(m, l_.next()); })) return false;
    round_ = 0;
    for (int r = 1; r <= 3; ++r)
      if (m->findRound(r, *l_.me()) && !m->hasPlayerFinishedRound(*l_.me(), r)) round_ = r;
    if (!round_) {
      int next = m->getCurrentRound();
      return l_.call([&] { l_.client().startRound(m, l_.me(), powerUps_[next], l_.step(), l_.failed()); });
    }
    if (!l_.call([&] { l_.rq().getPowerUpsHistory(m, round_, l_.next(), l_.failed()); })) return false;
    if (!l_.call([&] { l_.rq().getAttempts(m, l_.me(), l_.next()); })) return false;
    attempt_ = m->getRoundAttemptCount(round_, *l_.me()) + 1;
    return true;
  }
  bool ended() const { return ended_; }
  int round() const { return round_; }
  int attempt() const { return attempt_; }
  game::data::MatchPtr match() {
    if (auto m = l_.md().getActiveMatch(id_)) return m;
    return l_.md().getCompletedMatch(id_);
  }

 private:
  P& l_;
  game::data::Id id_;
  std::map<int, std::vector<int>> powerUps_;  // by round: the types picked (1 clue, 2 hint, 3 smash)
  std::set<std::pair<int, int>> used_;        // (round, type) uses answered
  int round_ = 0, attempt_ = 0, afterTurn_ = 0;
  bool ended_ = false;
};

}  // namespace testing_support
