/*
 * Turns a match and the local player into plain values to draw: side colours, cell and total
 * texts, the outcome and the next action. The functions keep no state, so they can be asked again
 * at every refresh. forfeiter feeds decidingScores, and the colours, the outcome and the trophy
 * all start from that result, so they agree on the winner even when a forfeit overrides the
 * points. Cells and totals go by finished rounds instead, and decideAction by turn and validity.
 */
#include "screens/summaryRules.h"

#include <cmath>
#include <limits>

namespace game::summary {

namespace {

// False when either id is missing, so two players without ids do not match here.
bool isPlayer(const data::PlayerData& p, const std::optional<data::Id>& id) {
  return id && p.kavoData.qvId && *p.kavoData.qvId == *id;
}

bool samePlayer(const data::PlayerData& a, const data::PlayerData& b) {
  return &a == &b || (a.kavoData.qvId && isPlayer(b, a.kavoData.qvId));
}

// Stops at the type's limits, since signed overflow is undefined. The test uses max - b because a
// + b could itself overflow: with a = max - 1 and b = 5, a is above max - 5 and max is returned.
std::int64_t add(std::int64_t a, std::int64_t b) {
  using L = std::numeric_limits<std::int64_t>;
  if (b > 0 && a > L::max() - b) return L::max();
  if (b < 0 && a < L::min() - b) return L::min();
  return a + b;
}

}  // namespace

bool isOver(const data::MatchData& m) { return m.hasMatchEnded() || m.hasBeenForfeited(); }

const data::PlayerData* forfeiter(const data::MatchData& m) {
  if (!m.hasBeenForfeited() || !m.forfeitqvid) return nullptr;
  // A matching id without a player entry is passed over, so a forfeited match can still give null.
  // The raw pointer owns nothing and is for use at once.
  for (const auto& id : {m.player1, m.player2})
    if (id && *id == *m.forfeitqvid)
      if (auto p = m.getPlayerEntry(id)) return p.get();
  return nullptr;
}

DecidingScores decidingScores(const data::MatchData& m) {
  // A forfeit counts as 1 to 0 against the one who gave up: at 120 to 90 with player 1 forfeiting,
  // the result is 0 to 1.
  if (const data::PlayerData* f = forfeiter(m)) {
    bool p1Forfeited = isPlayer(*f, m.player1);
    return p1Forfeited ? DecidingScores{0, 1} : DecidingScores{1, 0};
  }
  return {m.getPlayer1Score(), m.getPlayer2Score()};
}

SideColours sideColours(const data::MatchData& m, const data::PlayerData& local) {
  bool localLeft = isPlayer(local, m.player1);
  SideColours c{localLeft ? "boxYellow" : "boxGreen", localLeft ? "boxGreen" : "boxYellow"};
  if (isOver(m)) {
    auto d = decidingScores(m);
    if (d.p1 <= d.p2) c.p1 = "boxGrey";
    if (d.p2 <= d.p1) c.p2 = "boxGrey";
  }
  return c;
}

CellText getRoundCellText(const data::MatchData& m, const data::PlayerData& player, const data::PlayerData& local,
                          int round) {
  using K = CellText::Kind;
  const int current = m.getCurrentRound();
  auto score = [&] { return CellText{K::score, m.getPlayerRoundScore(player, round)}; };
  if (round > current) return {};
  // Once the match has ended every round shows both scores, whoever the next player is left as.
  if (round < current || (m.hasMatchEnded() && !m.hasBeenForfeited())) return score();
  if (m.hasBeenForfeited()) {
    if (const data::PlayerData* f = forfeiter(m); f && samePlayer(*f, player)) return {K::forfeit, 0};
    if (m.hasPlayerFinishedRound(player, round)) return score();
    return {};
  }
  // The opponent's points stay hidden until the local player has finished the same round. The
  // opponent's turn is tested before that, so its label wins over a finished round.
  const bool localDone = m.hasPlayerFinishedRound(local, round);
  if (samePlayer(player, local)) {
    if (localDone) return score();
    if (m.isPlayerTurn(local)) return {K::yourTurn, 0};
    return {};
  }
  if (m.isPlayerTurn(player)) return {K::theirTurn, 0};
  if (m.hasPlayerFinishedRound(player, round)) return localDone ? score() : CellText{K::hidden, 0};
  return {};
}

TotalText getTotalText(const data::MatchData& m, const data::PlayerData& player, const data::PlayerData& local) {
  if (const data::PlayerData* f = forfeiter(m); f && samePlayer(*f, player)) return {TotalText::Kind::forfeit, 0};
  if (!m.hasPlayerFinishedRound(player, 1) || !m.hasPlayerFinishedRound(local, 1)) return {};
  std::int64_t sum = 0;
  // Stopping at the local player's first unfinished round keeps hidden points out of the total. If
  // the local player has finished round 1 and the opponent rounds 1 and 2 with 50 and 70, the
  // opponent's total is 50.
  for (int r = 1; r <= kRounds && m.hasPlayerFinishedRound(local, r); ++r)
    if (m.hasPlayerFinishedRound(player, r)) sum = add(sum, m.getPlayerRoundScore(player, r));
  return {TotalText::Kind::score, sum};
}

OutcomeShow outcomeShow(const data::MatchData& m, const data::PlayerData& local) {
  OutcomeShow s;
  if (!isOver(m)) {
    s.plate = "inst_totalSpace";
    return s;
  }
  auto d = decidingScores(m);
  if (d.tie()) {
    s.kind = OutcomeShow::Kind::tie;
    s.plate = "inst_tieSpace";
    return s;
  }
  const bool localLeft = isPlayer(local, m.player1);
  const bool won = localLeft ? d.p1 > d.p2 : d.p2 > d.p1;
  // The letters fall over the winner's half and the veil lies over the loser's.
  const bool leftWon = localLeft == won;
  s.kind = won ? OutcomeShow::Kind::won : OutcomeShow::Kind::lost;
  s.sound = won ? "GameEnd_Win" : "GameEnd_Lose";
  s.message = won ? "GameSummary_Win_Message" : "GameSummary_Lose_Message";
  s.share = won && !m.hasBeenForfeited();
  // Each range is centred in the winner's half: 0.15 to 0.35 around a quarter of the width, 0.65
  // to 0.85 around three quarters.
  s.lettersFrom = leftWon ? 0.15 : 0.65;
  s.lettersTo = leftWon ? 0.35 : 0.85;
  s.veilAtHalf = leftWon;
  s.plate = won ? "inst_totalSpaceYellow" : "inst_totalSpaceGreen";
  s.bursts = !won ? OutcomeShow::Bursts::none : localLeft ? OutcomeShow::Bursts::left : OutcomeShow::Bursts::right;
  return s;
}

int trophy(const data::MatchData& m) {
  if (!isOver(m)) return 0;
  auto d = decidingScores(m);
  return d.tie() ? 0 : d.p1 > d.p2 ? 1 : 2;
}

SummaryAction decideAction(const data::MatchPtr& active, const data::PlayerData& local,
                           const std::vector<data::MatchPtr>& activeInOrder, std::optional<double> guestGamesPlayed) {
  using K = SummaryAction::Kind;
  if (active && isOver(*active)) {
    // Counts of 0, 3, 6 and so on bring the prompt, while 1, 2 or 4 give a plain rematch.
    bool ask = local.kavoData.isGuest && guestGamesPlayed && std::isfinite(*guestGamesPlayed) &&
               std::fmod(*guestGamesPlayed, 3.0) == 0.0;
    return {ask ? K::rematchPrompt : K::rematch, nullptr};
  }
  if (active) {
    const int current = active->getCurrentRound();
    // A round not yet created for the local player passes; one that exists must also be valid.
    // When the test below fails, the search for another game goes on.
    bool sound = !active->isRoundCreated(local, current) || active->isCurrentRoundValid(local);
    if (active->isValid() && active->isPlayerTurn(local) && !active->hasPlayerFinishedRound(local, current) && sound)
      return {K::play, nullptr};
  }
  for (const auto& m : activeInOrder) {
    // Compared by id as well as by pointer, so another record of the active match is not offered
    // as the next game.
    if (!m || m == active || (active && m->id && active->id && *m->id == *active->id)) continue;
    if (m->isPlayerTurn(local) && !m->hasMatchEnded()) return {K::nextGame, m};
  }
  return {K::menu, nullptr};
}

}  // namespace game::summary
