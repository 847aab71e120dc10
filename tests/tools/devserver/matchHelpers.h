#pragma once
// Playing a match through the protocol, checking every answer through the game's own record
// factories.
#include "data/attemptData.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "data/powerUpHistoryData.h"
#include "data/roundData.h"
#include "engine/clock.h"
#include "gameServerFixture.h"

namespace server_test {

namespace data = game::data;

// The game's model, to build records from the server's answers.
struct Records {
  engine::VirtualClock clock{1700000000.0};
  data::PlayerDataModule players;
  data::MatchDataModule matches{[this]() -> data::PlayerDataModule& { return players; }, clock};
};

inline std::string path(const std::string& prefix, std::int64_t a) { return prefix + std::to_string(a); }
inline std::string path(const std::string& prefix, std::int64_t a, std::int64_t b) {
  return prefix + std::to_string(a) + "/" + std::to_string(b);
}

// The player's round object of the current round, from rest/game/turns.
inline Json myRound(const Json& rounds, std::int64_t player, int round) {
  for (const auto& r : rounds["rounds"])
    if (r.value("qvid", std::int64_t{0}) == player && r.value("roundid", -1) == round) return r;
  return nullptr;
}

// A valid guess that is not `hunted`.
inline std::string otherWord(const std::string& hunted) { return hunted == "ABBEY" ? "ABBOT" : "ABBEY"; }

}  // namespace server_test
