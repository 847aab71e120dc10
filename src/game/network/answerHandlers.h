#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "engine/json.h"
#include "network/serverAnswer.h"

namespace game::answers {

// What the client reads of each game-server answer, over the model alone (no App), so that
// the fuzz target builds it on its own. Each reader throws MalformedAnswer when the answer
// lacks what it must hold, and data::InvalidServerData when the model refuses a one-record
// answer; a refused element of a list answer goes to `skip` and the rest is merged.
using SkipFn = std::function<void(const char* what, const std::string& reason)>;

// --- status classes (the queue's retry rule and callback wrapper read them)
bool isSuccessStatus(int status);
// One of the four transport-failure texts that are retried.
bool isRetryableTransportText(const std::string& text);
// Whether the queue retries the answer: a known transport text, 500, 825, an empty 200, or
// any failure while the network is unreachable after its first poll (a success is final).
bool isRetryable(const ServerAnswer& answer, bool reachable, bool beforeFirstPoll);

// --- the local player's own object (connect, profile)
// The player id of a player object; throws MalformedAnswer("no qvid") when it has none, so
// that applying it never leaves the local player without an id.
data::Id playerIdOf(const engine::Json& object);

// --- the connect answer (1702, 1703, 1705)
struct ConnectAnswer {
  engine::Json object;  // the player object with the rest of the answer
  std::string token;    // doublelogintoken
  std::string password;
};
ConnectAnswer readConnectAnswer(std::string_view body);
// The first three numbers of a version text: runs of digits, each one character apart;
// nothing when the text does not start with a digit.
std::optional<std::array<long, 3>> versionNumbers(const std::string& text);

// --- list answers merged into the model
// The large ones (games, friends, rounds) take a view, from the fast decode or from a Json.
struct ActiveGames {
  int badge = 0;                // matches whose turn is the local player's
  data::JsonView pendingIds;    // the answer's `pendingids`
};
ActiveGames mergeActiveGames(const data::JsonView& answer, data::MatchDataModule& matches,
                             const data::PlayerData& local, const data::PlayerData& player, const SkipFn& skip);
void mergeCompletedGames(const data::JsonView& answer, data::MatchDataModule& matches, const data::PlayerData& player,
                         const SkipFn& skip);
// Returns the number of credentials the answer lists.
std::size_t mergePlayingFriends(const data::JsonView& answer, data::PlayerDataModule& players, const SkipFn& skip);
void mergeRounds(const data::JsonView& answer, data::MatchData& match);
void mergeAttempts(const engine::Json& answer, data::MatchData& match, const data::PlayerData& player,
                   const SkipFn& skip);
void mergeHistory(const engine::Json& answer, data::MatchData& match, int round, const SkipFn& skip);
// The tokens awarded by the answer to a round's last save: a whole `i` of 0 or more.
std::int64_t awardedTokens(const engine::Json& answer);

}  // namespace game::answers
