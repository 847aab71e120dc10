/*
 * Builds the two orders for match lists. The player order captures its own copy of the id, so it
 * can outlive the record it was made from; the id order captures nothing.
 */
#include "closure/sort.h"

#include <limits>

namespace game {

namespace {

bool isOver(const data::MatchData& m) { return m.hasMatchEnded() || m.hasBeenForfeited(); }

bool newer(const data::MatchData& a, const data::MatchData& b) {
  // A match without an update time counts as minus infinity, so it goes after dated ones, and two
  // undated ones tie.
  constexpr double never = -std::numeric_limits<double>::infinity();
  return a.lastUpdate.value_or(never) > b.lastUpdate.value_or(never);
}

}  // namespace

MatchOrder getSortMatchesForPlayer(const data::PlayerData& player) {
  // Only the id is needed; a copy keeps the predicate valid whatever happens to the record.
  data::PlayerData who;
  who.kavoData.qvId = player.kavoData.qvId;
  return [who = std::move(who)](const data::MatchData& a, const data::MatchData& b) {
    // Turns are skipped only when both are over; an ended match still goes first against a running
    // one if nextPlayer names this player.
    if (isOver(a) && isOver(b)) return newer(a, b);
    bool turnA = a.isPlayerTurn(who), turnB = b.isPlayerTurn(who);
    if (turnA != turnB) return turnA;
    return newer(a, b);
  };
}

MatchOrder getSortMatchesById() {
  return [](const data::MatchData& a, const data::MatchData& b) {
    // A missing id on either side is a tie, so neither match moves ahead of the other.
    if (!a.id || !b.id) return false;
    auto na = a.id->number(), nb = b.id->number();
    if (na && nb) return *na < *nb;
    return a.id->text() < b.id->text();
  };
}

}  // namespace game
