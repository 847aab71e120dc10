#pragma once
#include <functional>
#include <string>
#include <vector>

#include "data/matchData.h"
#include "data/playerData.h"
#include "closure/cmd.h"
#include "network/serverAnswer.h"

namespace game {

// The game-server client (network/client) as the turn uses it. The skip and the power-up
// reports are sequential requests: the queue sends them one at a time in the order made.
class ClientInterface {
 public:
  using Callback = Command;
  using FailCallback = std::function<void(const ServerAnswer&)>;
  virtual ~ClientInterface() = default;

  // Starts the player's current round with the chosen power-up types (1-based, by slot).
  virtual void startRound(const data::MatchPtr& match, const data::PlayerPtr& player, const std::vector<int>& types,
                          Callback cb, FailCallback fail = {}) = 0;
  // Each report names its place in the turn: the attempt (1-based) the skip takes, or the one
  // being played when the power-up was used. It goes out with the current round, so that the
  // server can tell a resend after a lost answer from a new report.
  virtual void skipWordUsed(const data::MatchPtr& match, int attempt, Callback cb, FailCallback fail = {}) = 0;
  // The clue report does not carry the clue's text to the server.
  virtual void powerUpClueUsed(const data::MatchPtr& match, int attempt, const std::string& clue, Callback cb,
                               FailCallback fail = {}) = 0;
  virtual void powerUpHintUsed(const data::MatchPtr& match, int attempt, const std::string& letter, Callback cb,
                               FailCallback fail = {}) = 0;
  // `letters`: the smashed letters joined in the order they were picked.
  virtual void powerUpSmashUsed(const data::MatchPtr& match, int attempt, const std::string& letters, Callback cb,
                                FailCallback fail = {}) = 0;
};

}  // namespace game
