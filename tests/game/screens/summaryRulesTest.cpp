// The summary's round cells, totals, outcome and action, on matches made by the real factories.
#include <gtest/gtest.h>

#include "../data/modelFixtures.h"
#include "screens/summaryRules.h"

using data::Id;
using data::Json;
namespace summary = game::summary;

namespace {

// A round record as the cases write it: `round` counts from 1, `qvid` is the player, and `used` is
// 15 for a finished round and less for one still being played.
struct Rec {
  int round, qvid, used;
  std::int64_t score;
};

// A match between players 1 and 2 in `round` with `next` to play; the local player is `local`.
// `forfeit`: 0 none, 1 or 2 that player, 3 an id naming neither.
struct Game {
  model_test::Model m;
  data::MatchPtr match;
  data::PlayerPtr local, p1, p2;

  Game(int local_, int round, int next, const std::vector<Rec>& recs, int forfeit = 0, int final1 = 0, int final2 = 0,
       int gameid = 77) {
    // Logging in comes first and the match second: `local` is read from the model, while `p1` and
    // `p2` are entries of the match and can be looked up only once it exists.
    m.logIn(local_);
    match = make(round, next, recs, forfeit, final1, final2, gameid);
    local = m.players.localPlayer1();
    p1 = match->getPlayerEntry(Id(1));
    p2 = match->getPlayerEntry(Id(2));
  }
  // Starts from a complete server game and overwrites just the tested fields. Tests also call it
  // on an existing Game to get further matches from the same model; those need a `gameid` other
  // than 77 to count as different matches.
  data::MatchPtr make(int round, int next, const std::vector<Rec>& recs, int forfeit = 0, int final1 = 0,
                      int final2 = 0, int gameid = 77) {
    Json g = model_test::completeGame();
    g["gameid"] = gameid;
    // The server data counts rounds from 0 and the cases from 1, so round 4, the one past the
    // last, is sent as 3.
    g["currentround"] = round - 1;
    g["nextqvid"] = next;
    // The final scores of player 1 and player 2, in that order; the outcome cases rely on this to
    // decide who won.
    g["scoreqvid"] = final1;
    g["scorefqvid"] = final2;
    if (forfeit) {
      g["forfeit"] = true;
      // 3 is sent as id 9, which belongs to neither player; 1 and 2 go through unchanged.
      g["forfeitqvid"] = forfeit == 3 ? 9 : forfeit;
    }
    auto mm = m.match(g);
    // Records go in through one setRounds call apiece, so a case with several records needs those
    // calls to add up, not to replace one another.
    for (const auto& r : recs)
      mm->setRounds({data::RoundData::createFromServerData(mm->id, model_test::roundObject(r.qvid, r.round - 1, r.used, r.score))});
    return mm;
  }
};

// Reduces a cell to one word so that a whole sheet compares as a string. A score of 0 gives "0"
// and an empty cell gives "", so the two stay apart.
std::string cell(const summary::CellText& c) {
  using K = summary::CellText::Kind;
  switch (c.kind) {
    case K::none: return "";
    case K::score: return std::to_string(c.score);
    case K::yourTurn: return "YOUR";
    case K::theirTurn: return "NEXT";
    case K::hidden: return "HIDDEN";
    case K::forfeit: return "FORFEIT";
  }
  // Reached only by a value outside the listed kinds. No expected sheet contains "?", so such a
  // cell fails its case.
  return "?";
}

// A dash means there is no score to total yet, which reads differently from a total of 0.
std::string total(const summary::TotalText& t) {
  using K = summary::TotalText::Kind;
  return t.kind == K::dash ? "-" : t.kind == K::forfeit ? "FORFEIT" : std::to_string(t.score);
}

// "p1r1,p1r2,p1r3 / p2r1,p2r2,p2r3 / total1 total2"
std::string sheet(const Game& g) {
  std::string out;
  for (const auto& p : {g.p1, g.p2}) {
    // Commas follow rounds 1 and 2 only, so a row has two of them even when its cells are empty: a
    // lone "YOUR" in round 1 gives "YOUR,,".
    for (int r = 1; r <= 3; ++r) out += cell(summary::getRoundCellText(*g.match, *p, *g.local, r)) + (r < 3 ? "," : "");
    out += " / ";
  }
  return out + total(summary::getTotalText(*g.match, *g.p1, *g.local)) + " " +
         total(summary::getTotalText(*g.match, *g.p2, *g.local));
}

}  // namespace

// The cases pin down what the local player may learn. When the opponent has finished round 2 with
// 70 and the local player has not, the cell reads HIDDEN and the opponent's total stays at round
// 1's 80, since 150 would give the score away. The local player's own unfinished 5 is left out
// too, so that total stays 100.
TEST(SummaryRules, RoundCellsAndTotals) {
  struct Case {
    const char* what;
    int local, round, next;
    std::vector<Rec> recs;
    int forfeit;
    const char* expected;
  } cases[] = {
      {"a new match, the local player's turn", 1, 1, 1, {}, 0, "YOUR,, / ,, / - -"},
      {"the opponent finished round 1, the local player plays it", 1, 1, 1, {{1, 2, 15, 300}, {1, 1, 4, 50}}, 0,
       "YOUR,, / HIDDEN,, / - -"},
      {"the local player finished round 1, the opponent's turn", 1, 1, 2, {{1, 1, 15, 120}}, 0, "120,, / NEXT,, / 120 -"},
      {"the same with the local player as player 2", 2, 1, 1, {{1, 2, 15, 120}}, 0, "NEXT,, / 120,, / - 120"},
      {"round 2: local finished 1 and 2, the opponent only 1 and plays",
       1, 2, 2, {{1, 1, 15, 100}, {1, 2, 15, 80}, {2, 1, 15, 30}}, 0, "100,30, / 80,NEXT, / 130 80"},
      {"round 2: the opponent finished it, the local player plays it",
       1, 2, 1, {{1, 1, 15, 100}, {1, 2, 15, 80}, {2, 2, 15, 70}, {2, 1, 3, 5}}, 0, "100,YOUR, / 80,HIDDEN, / 100 80"},
      {"a round before the current one without a record shows 0", 1, 3, 1, {{1, 1, 15, 100}}, 0, "100,0,YOUR / 0,0, / 100 -"},
      {"forfeited by the opponent", 1, 2, 2, {{1, 1, 15, 100}, {1, 2, 15, 80}, {2, 1, 15, 40}}, 2,
       "100,40, / 80,FORFEIT, / 140 FORFEIT"},
      {"forfeited by the local player", 1, 2, 2, {{1, 1, 15, 100}, {1, 2, 15, 80}, {2, 2, 15, 60}}, 1,
       "100,FORFEIT, / 80,60, / FORFEIT 80"},
      {"a forfeit naming neither marks nobody", 1, 2, 2, {{1, 1, 15, 100}, {1, 2, 15, 80}, {2, 2, 15, 60}}, 3,
       "100,, / 80,60, / 100 80"},
      {"an ended match with the opponent left as next player shows every score",
       1, 3, 2, {{1, 1, 15, 1}, {1, 2, 15, 2}, {2, 1, 15, 3}, {2, 2, 15, 4}, {3, 1, 15, 5}, {3, 2, 15, 6}}, 0,
       "1,3,5 / 2,4,6 / 9 12"},
  };
  for (const auto& c : cases) {
    // A new Game per case, with its own model, keeps records from leaking into the next case.
    Game g(c.local, c.round, c.next, c.recs, c.forfeit);
    EXPECT_EQ(sheet(g), c.expected) << c.what;
  }
}

// Player 1 is on the left and player 2 on the right, whoever is local. Letters, bursts and trophy
// go to the winner's side, the veil to the loser's. The winner's box is yellow if local and green
// if not, the loser's grey; a tie leaves both grey.
TEST(SummaryRules, OutcomeColoursAndTrophy) {
  using K = summary::OutcomeShow::Kind;
  using Bursts = summary::OutcomeShow::Bursts;
  struct Case {
    const char* what;
    int local, round, forfeit, final1, final2;
    K kind;
    const char* sound;
    const char* plate;
    bool share, veilAtHalf;
    // The strip the letters fall in, as fractions of the screen width: 0.15 to 0.35 lies in the
    // left half, 0.65 to 0.85 in the right.
    double from, to;
    Bursts bursts;
    const char* colours;
    int trophy;
  } cases[] = {
      {"not over", 1, 2, 0, 0, 0, K::notOver, "", "inst_totalSpace", false, false, 0, 0, Bursts::none,
       "boxYellow boxGreen", 0},
      {"player 1 wins as the local player", 1, 4, 0, 500, 300, K::won, "GameEnd_Win", "inst_totalSpaceYellow", true,
       true, 0.15, 0.35, Bursts::left, "boxYellow boxGrey", 1},
      {"player 1 loses as the local player", 1, 4, 0, 300, 500, K::lost, "GameEnd_Lose", "inst_totalSpaceGreen", false,
       false, 0.65, 0.85, Bursts::none, "boxGrey boxGreen", 2},
      {"player 2 wins as the local player", 2, 4, 0, 300, 500, K::won, "GameEnd_Win", "inst_totalSpaceYellow", true,
       false, 0.65, 0.85, Bursts::right, "boxGrey boxYellow", 2},
      {"player 2 loses as the local player", 2, 4, 0, 500, 300, K::lost, "GameEnd_Lose", "inst_totalSpaceGreen", false,
       true, 0.15, 0.35, Bursts::none, "boxGreen boxGrey", 1},
      {"a tie", 1, 4, 0, 400, 400, K::tie, "", "inst_tieSpace", false, false, 0, 0, Bursts::none, "boxGrey boxGrey", 0},
      {"the opponent forfeits with the higher score: a win without share", 1, 2, 2, 0, 900, K::won, "GameEnd_Win",
       "inst_totalSpaceYellow", false, true, 0.15, 0.35, Bursts::left, "boxYellow boxGrey", 1},
      {"a forfeit naming neither goes by the scores", 1, 4, 3, 100, 900, K::lost, "GameEnd_Lose", "inst_totalSpaceGreen",
       false, false, 0.65, 0.85, Bursts::none, "boxGrey boxGreen", 2},
  };
  for (const auto& c : cases) {
    // Without round records, and with player 1 next throughout, the outcome can come only from the
    // round, the forfeit and the final scores.
    Game g(c.local, c.round, 1, {}, c.forfeit, c.final1, c.final2);
    auto s = summary::outcomeShow(*g.match, *g.local);
    EXPECT_EQ(s.kind, c.kind) << c.what;
    EXPECT_EQ(s.sound, c.sound) << c.what;
    EXPECT_EQ(s.plate, c.plate) << c.what;
    EXPECT_EQ(s.share, c.share) << c.what;
    EXPECT_EQ(s.veilAtHalf, c.veilAtHalf) << c.what;
    EXPECT_DOUBLE_EQ(s.lettersFrom, c.from) << c.what;
    EXPECT_DOUBLE_EQ(s.lettersTo, c.to) << c.what;
    EXPECT_EQ(s.bursts, c.bursts) << c.what;
    // The veil belongs to a win or a loss; a tie and an unfinished match have none.
    EXPECT_EQ(s.veil(), c.kind == K::won || c.kind == K::lost) << c.what;
    auto col = summary::sideColours(*g.match, *g.local);
    EXPECT_EQ(col.p1 + " " + col.p2, c.colours) << c.what;
    EXPECT_EQ(summary::trophy(*g.match), c.trophy) << c.what;
  }
}

TEST(SummaryRules, ActionRule) {
  using K = summary::SummaryAction::Kind;
  // Over: a rematch, or the incentive prompt for a guest at a multiple of 3.
  struct Counter {
    bool guest;
    // No value stands for a counter that was never stored. 4.5 checks that a fraction above 3 is
    // not taken for a multiple of it.
    std::optional<double> count;
    K kind;
  } counters[] = {{true, std::nullopt, K::rematch}, {true, 1, K::rematch}, {true, 3, K::rematchPrompt},
                  {true, 6, K::rematchPrompt},      {true, 4.5, K::rematch}, {false, 3, K::rematch}};
  for (const auto& c : counters) {
    Game g(1, 4, 1, {});
    g.local->setGuest(c.guest);
    // An optional cannot be printed directly, so a missing count shows as -1 in the failure
    // message.
    EXPECT_EQ(summary::decideAction(g.match, *g.local, {g.match}, c.count).kind, c.kind) << c.count.value_or(-1);
  }
  // Round 2 with the local player next would be Play; the forfeit ends the match and so takes
  // precedence.
  Game forfeited(1, 2, 1, {}, 2);
  EXPECT_EQ(summary::decideAction(forfeited.match, *forfeited.local, {}, std::nullopt).kind, K::rematch);

  // The local player's turn in an unfinished round: Play; not when the round is not sound.
  Game play(1, 2, 1, {{2, 1, 4, 0}});
  EXPECT_EQ(summary::decideAction(play.match, *play.local, {}, std::nullopt).kind, K::play);
  // No record at all means the round has not been started, which still allows Play.
  Game fresh(1, 1, 1, {});
  EXPECT_EQ(summary::decideAction(fresh.match, *fresh.local, {}, std::nullopt).kind, K::play);
  Game unsound(1, 2, 1, {});
  // An unfinished round 2 for player 1, as in `play`, except that its words are missing; that
  // alone turns Play into the menu.
  Json broken = model_test::roundObject(1, 1, 4);
  broken.erase("words");
  unsound.match->setRounds({data::RoundData::createFromServerData(unsound.match->id, broken)});
  EXPECT_EQ(summary::decideAction(unsound.match, *unsound.local, {}, std::nullopt).kind, K::menu);
  // The turn is still the local player's, but with 15 used there is nothing left to play in the
  // round.
  Game finished(1, 2, 1, {{2, 1, 15, 0}});
  EXPECT_EQ(summary::decideAction(finished.match, *finished.local, {}, std::nullopt).kind, K::menu);

  // The opponent's turn: the first other match on the local player's turn that has not ended.
  Game wait(1, 2, 2, {});
  auto ended = wait.make(4, 1, {}, 0, 0, 0, 80);
  auto theirs = wait.make(2, 2, {}, 0, 0, 0, 81);
  auto mine = wait.make(2, 1, {}, 0, 0, 0, 82);
  auto mineToo = wait.make(1, 1, {}, 0, 0, 0, 83);
  // A separate object with the id of the match on screen. It is on the local player's turn and
  // listed before `mine`, so it would win if matches were told apart by pointer instead of by id.
  auto sameId = wait.make(2, 1, {}, 0, 0, 0, 77);
  // The order matters: the four entries before `mine` must be passed over for different reasons,
  // and `mineToo` after it shows that the first fit is taken.
  auto a = summary::decideAction(wait.match, *wait.local, {wait.match, sameId, ended, theirs, mine, mineToo}, std::nullopt);
  EXPECT_EQ(a.kind, K::nextGame);
  EXPECT_EQ(a.nextGame, mine);
  EXPECT_EQ(summary::decideAction(wait.match, *wait.local, {wait.match, ended, theirs}, std::nullopt).kind, K::menu);
}
