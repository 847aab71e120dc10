// The round results list: which rows and sides show, and what a drawn row holds.
#include <gtest/gtest.h>

#include "modules/scrollers/roundResultsScroller.h"
#include "resultsFixture.h"

using results_test::roundJson;
using game::RoundResults;
using game::RoundWordResult;

namespace {

class ScrollerTest : public ::testing::Test, public results_test::ResultsFixture {
 protected:
  // Player 1 and player 2 in round 1, each finished or not.
  void setUpMatch(int local, bool p1Done, bool p2Done) {
    makeMatch(local, 1);
    match->setRounds({game::data::RoundData::createFromServerData(match->id, roundJson(1, 1, p1Done ? 15 : 4, 10)),
                      game::data::RoundData::createFromServerData(match->id, roundJson(2, 1, p2Done ? 15 : 4, 10))});
    game::RoundResultsScroller::Params p;
    p.group = app.rt().stage();
    list = game::RoundResultsScroller::create(p);
  }
  static engine::DisplayObjectPtr find(const engine::DisplayObjectPtr& o, const std::string& name) {
    if (o->name == name) return o;
    if (auto g = std::dynamic_pointer_cast<engine::Group>(o))
      for (auto& c : g->children())
        if (auto f = find(c, name)) return f;
    return nullptr;
  }
  static std::vector<std::string> texts(const engine::Group& view) {
    std::vector<std::string> out;
    for (auto& c : view.children())
      if (auto t = std::dynamic_pointer_cast<engine::Text>(c)) out.push_back(t->text());
    return out;
  }
  engine::GroupPtr draw(const RoundWordResult& row) {
    auto view = engine::Group::create();
    list->drawRow(*view, row);
    return view;
  }
  std::string set(const engine::GroupPtr& view, const std::string& name) {
    auto s = std::dynamic_pointer_cast<engine::sprite::SpriteGroup>(find(view, name));
    return !s ? "?" : !s->isVisible ? "hidden" : s->setName();
  }
  static RoundWordResult word(const std::string& hunted, bool p1, bool p2) {
    RoundWordResult w;
    w.hunted = hunted;
    w.p1.played = p1;
    w.p2.played = p2;
    return w;
  }
  std::shared_ptr<game::RoundResultsScroller> list;
};

TEST_F(ScrollerTest, RowsOnlyForSidesOfPlayersWhoFinished) {
  RoundResults r;
  r.roundIdx = 1;
  r.rows = {word("LATER", true, true), word("CRANE", true, false), word("PLANT", false, true)};
  setUpMatch(1, true, false);
  list->update(r);
  ASSERT_EQ(list->rows().size(), 2u) << "a word only the unfinished opponent reached gets no row";
  EXPECT_EQ(list->tableView()->getNumRows(), 2u);
  EXPECT_EQ(list->tableView()->getRow(0)->height(), 72);
  EXPECT_FALSE(list->sideShown(list->rows()[0], 1));
  auto view = draw(list->rows()[0]);
  EXPECT_EQ(set(view, "inst_boxResultRight"), "hidden");
  EXPECT_EQ(set(view, "inst_iconResultCheck02"), "hidden");
  EXPECT_EQ(set(view, "inst_iconResultX02"), "hidden");
  EXPECT_EQ(set(view, "inst_powerupSmall04"), "hidden");

  // Both finished: every word either reached has a row; entering again starts at the top.
  setUpMatch(1, true, true);
  list->update(r);
  EXPECT_EQ(list->rows().size(), 3u);
  list->tableView()->scrollToY(100);
  r.rows.resize(1);
  list->update(r);
  EXPECT_EQ(list->tableView()->getNumRows(), 1u);
  EXPECT_EQ(list->tableView()->scrollY(), 0);
}

TEST_F(ScrollerTest, ADrawnRow) {
  setUpMatch(2, true, true);
  RoundResults r;
  r.roundIdx = 1;
  auto w = word("la-ter", true, true);
  w.p1.score = 30;
  w.p1.found = true;
  w.p1.guesses = 3;
  w.p1.clue = true;
  w.p1.hints = 2;
  w.p2.score = 12;
  w.p2.found = false;
  w.p2.clue = true;
  w.p2.smashes = 1;
  w.p2.hints = 1;
  r.rows = {w};
  list->update(r);
  auto view = draw(list->rows()[0]);
  // The local player is player 2: the right box yellow, the left green.
  EXPECT_EQ(set(view, "inst_boxResultLeft"), "boxGreen");
  EXPECT_EQ(set(view, "inst_boxResultRight"), "boxYellow");
  // Clue and two hints: clue without counter, hint with its counter, the third slot hidden.
  EXPECT_EQ(set(view, "inst_powerupSmall01"), "powerupClueSmall");
  EXPECT_EQ(set(view, "inst_powerupCounter01"), "hidden");
  EXPECT_EQ(set(view, "inst_powerupSmall02"), "powerupHintSmall");
  EXPECT_EQ(set(view, "inst_powerupCounter02"), "powerupCounter");
  EXPECT_EQ(set(view, "inst_powerupSmall03"), "hidden");
  // Clue, smash and hint once each, from the right edge inward, no counters.
  EXPECT_EQ(set(view, "inst_powerupSmall04"), "powerupClueSmall");
  EXPECT_EQ(set(view, "inst_powerupSmall05"), "powerupSmashSmall");
  EXPECT_EQ(set(view, "inst_powerupSmall06"), "powerupHintSmall");
  for (const char* c : {"inst_powerupCounter04", "inst_powerupCounter05", "inst_powerupCounter06"})
    EXPECT_EQ(set(view, c), "hidden") << c;
  // Found in 3 with its check, not found with its X.
  EXPECT_EQ(set(view, "inst_iconResultX01"), "hidden");
  EXPECT_EQ(set(view, "inst_iconResultCheck01"), "iconResultCheck");
  EXPECT_EQ(set(view, "inst_iconResultCheck02"), "hidden");
  EXPECT_EQ(set(view, "inst_iconResultX02"), "iconResultX");
  // The texts: the counter, both scores and outcomes, and the letters A to Z the word has.
  EXPECT_EQ(texts(*view), (std::vector<std::string>{"2", "30", "Found in 3", "12", "Not found", "L", "A", "T", "E"}));
}

}  // namespace
