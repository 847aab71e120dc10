#pragma once
// One player's App against the whole server double in-process, with the player's calls run
// to their end one at a time through the game's own client, request queue and request facade.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "devserver/server.h"
#include "network/client.h"
#include "startup/constants.h"
#include "network/requestManager.h"
#include "network/requests.h"
#include "support/onlineHarness.h"

namespace testing_support {

inline constexpr int kRetryFrames = 46;  // past 1500 ms at 30 frames a second

// A release build ("1.0.0": errors end in the popups by status) against the whole double,
// whose bot joins after 5 s and plays 1 s after its turn; `more` may change its options.
OnlineHarness::Options liveOptions(const std::function<void(devserver::ServerOptions&)>& more = {});

// A valid guess that is not `hunted`.
inline std::string otherWord(const std::string& hunted) { return hunted == "ABBEY" ? "ABBOT" : "ABBEY"; }

struct Live {
  explicit Live(const std::function<void(devserver::ServerOptions&)>& more = {}) : h(liveOptions(more)) {}
  // A second player on the same double, with documents of its own.
  explicit Live(Live& sameDouble);

  game::App& app() { return h.app(); }
  devserver::GameServer& server() { return h.gameServer(); }
  game::Requests& rq() { return app().requests(); }
  game::Client& client() { return app().client(); }
  game::data::MatchDataModule& md() { return app().matchData(); }
  game::data::PlayerPtr me() { return app().playerData().localPlayer1(); }
  std::int64_t myId() { return me()->kavoData.qvId->number().value_or(0); }

  game::Continuation next() {
    return [this] { ++done; };
  }
  game::Command step() {
    return [this] { ++done; };
  }
  game::AnswerFn answered() {
    return [this](const game::ServerAnswer& a) {
      ++done;
      last = a;
    };
  }
  game::AnswerFn failed() {
    return [this](const game::ServerAnswer& a) {
      ++failures;
      last = a;
    };
  }
  // Moves the network, and the clock past each retry delay, until `until` holds or nothing
  // is left in the queue.
  bool runOut(const std::function<bool()>& until);
  // Runs `call` and waits for its continuation.
  bool call(const std::function<void()>& send) {
    int want = done + 1;
    send();
    return runOut([&] { return done >= want; });
  }

  void connectGuest();
  // A random match the bot joins, fetched into the active list.
  game::data::MatchPtr matchWithTheBot();
  // Starts the player's turn of the match's current round and fetches its round records.
  void startTurn(const game::data::MatchPtr& m, std::vector<int> types = {});
  // Saves attempts `from` to the last one of the turn already started, each guessing its word.
  void finishTurn(const game::data::MatchPtr& m, int from = 1);
  // The double's clock a second on, and the bot's due turns played.
  void letTheBotPlay() {
    h.advanceServerClock(1000);
    server().bot().runDue();
  }
  // Another device connects with the player's key: the client's login token is now older.
  void connectElsewhere();
  // The attempts of `player` (default: this one) that the double holds for the match.
  std::size_t stored(const game::data::MatchPtr& m, std::int64_t player = 0);
  // The round scores the double holds for `player` in the match, by round.
  std::vector<std::int64_t> storedScores(const game::data::MatchPtr& m, std::int64_t player);

  OnlineHarness h;
  int done = 0, failures = 0;
  game::ServerAnswer last;
};

}  // namespace testing_support
