#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "data/matchData.h"
#include "data/roundData.h"
#include "data/playerData.h"
#include "closure/cmd.h"
#include "network/serverAnswer.h"

namespace game {

// What runs once a request's answer is in: `done` after the answer was merged into the
// records, or `invalid` instead when the merge found a record that is not valid (the
// data::InvalidServerData it raised). Without `invalid` that error goes on to the crash hook.
// Any command converts to one that has only `done`.
struct Continuation {
  Continuation() = default;
  template <class F, class = std::enable_if_t<std::is_constructible_v<Command, F>>>
  Continuation(F f) : done(std::move(f)) {}
  Command done;
  std::function<void(const data::InvalidServerData&)> invalid;
};

// The server request facade (network/requests) as the turn uses it: each call sends one
// request, merges the answer into the model's records and then runs `cb` on the app's
// thread. A failure goes to `fail` when given, else to the error manager. Answers always
// arrive later, never inside the call.
class RequestsInterface {
 public:
  using Callback = Continuation;
  using FailCallback = std::function<void(const ServerAnswer&)>;
  virtual ~RequestsInterface() = default;

  // Makes the match the active one and refreshes it from the server.
  virtual void getGameAsActive(const data::MatchPtr& match, Callback cb) = 0;
  // Fetches the match's round records and stores them with setRounds.
  virtual void getMatchRounds(const data::MatchPtr& match, Callback cb) = 0;
  // Fetches the power-up uses of a round and stores each player's list.
  virtual void getPowerUpsHistory(const data::MatchPtr& match, int round, Callback cb, FailCallback fail = {}) = 0;
  // Fetches the player's attempts and stores them by round.
  virtual void getAttempts(const data::MatchPtr& match, const data::PlayerPtr& player, Callback cb,
                           FailCallback fail = {}) = 0;
  // Saves attempt `attempt` (1 to 15) of the current round; the answer to the 15th carries
  // the tokens awarded for the round, which it records on the match.
  virtual void saveAttempt(const data::MatchPtr& match, const data::PlayerPtr& player, int attempt,
                           const std::string& hunted, const std::string& guess, Callback cb,
                           FailCallback fail = {}) = 0;
  // Refreshes the local player's record (tokens, ads flag and the rest).
  virtual void getPlayerProfile(Callback cb, FailCallback fail = {}) = 0;
  // Creates a friend match of the player against `opponent`, makes it the active match and
  // adds it to the active list.
  // A facade that does not offer it (a turn-only fake) raises std::logic_error.
  virtual void newMatchAutoJoin(const data::PlayerPtr& player, const data::PlayerPtr& opponent, Callback cb);

  // --- the lobby's requests; a facade that does not offer them (a turn-only fake) raises
  // std::logic_error.
  using AnswerCallback = std::function<void(const ServerAnswer&)>;
  // Merges the player's active matches into the active list (new valid ones added), sets the
  // badge and the pending random-match count, sorts the list.
  virtual void getActiveGames(const data::PlayerPtr& player, Callback cb, FailCallback fail = {});
  // Merges the completed matches into the completed list (moving them out of the active one).
  virtual void getCompletedGames(const data::PlayerPtr& player, Callback cb, FailCallback fail = {});
  // Registers or refreshes the players behind the local player's friends and opponents.
  virtual void getPlayingFriendsData(const data::PlayerPtr& player, Callback cb, FailCallback fail = {});
  // Asks the server for a random opponent (paired now or left pending); `ok` gets the answer.
  virtual void newRandomMatch(AnswerCallback ok, FailCallback fail = {});
  // Reminds the opponent of the match that it is their turn; `cb` gets the answer.
  virtual void sendNudge(const data::MatchPtr& match, AnswerCallback cb);
  // Creates a match of the player against a social-network friend who may have no game
  // account yet (by the friend's social id), makes it the active match and adds it to the
  // active list.
  virtual void newFacebookMatchAutoJoin(const data::PlayerPtr& player, const std::string& socialId, Callback cb);
  // Fetches the ad configuration (static "content/kestrun.json", request 1706); `cb` gets the
  // answer's body, `fail` a failure status; `unanswered` runs when the request ends with
  // neither (a dropped connection, a cancel by the logout). A facade that does not serve it
  // never answers.
  virtual void getKestrunConfigFile(std::function<void(const std::string& body)> cb, FailCallback fail = {},
                                    std::function<void()> unanswered = {}) {
    (void)cb;
    (void)fail;
    (void)unanswered;
  }
};

inline void RequestsInterface::newMatchAutoJoin(const data::PlayerPtr&, const data::PlayerPtr&, Callback) {
  throw std::logic_error("newMatchAutoJoin is not offered by this request facade");
}
inline void RequestsInterface::getActiveGames(const data::PlayerPtr&, Callback, FailCallback) {
  throw std::logic_error("getActiveGames is not offered by this request facade");
}
inline void RequestsInterface::getCompletedGames(const data::PlayerPtr&, Callback, FailCallback) {
  throw std::logic_error("getCompletedGames is not offered by this request facade");
}
inline void RequestsInterface::newFacebookMatchAutoJoin(const data::PlayerPtr&, const std::string&, Callback) {
  throw std::logic_error("newFacebookMatchAutoJoin is not offered by this request facade");
}
inline void RequestsInterface::getPlayingFriendsData(const data::PlayerPtr&, Callback, FailCallback) {
  throw std::logic_error("getPlayingFriendsData is not offered by this request facade");
}
inline void RequestsInterface::newRandomMatch(AnswerCallback, FailCallback) {
  throw std::logic_error("newRandomMatch is not offered by this request facade");
}
inline void RequestsInterface::sendNudge(const data::MatchPtr&, AnswerCallback) {
  throw std::logic_error("sendNudge is not offered by this request facade");
}

}  // namespace game
