/*
 * Tests the popup that shows the tokens awarded for a round and the player's new total. Each test
 * gives the app an active match, builds a hidden popup in a shared parent and shows it, with or
 * without a delay after which it hides itself. Time is advanced by hand to step around that delay.
 * A rectangle beneath counts the taps that get past the popup.
 */
#include <gtest/gtest.h>

#include "app.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "data/roundData.h"
#include "lang/hal.h"
#include "modules/roundCompletionModule.h"
#include "support/testApp.h"

namespace {

using game::RoundCompletionModule;
using testing_support::TestApp;
namespace data = game::data;

class RoundCompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent = app.rt().newGroup();
    below = app.rt().newRect(parent.get(), 0, 0, 320, 480);
    below->addTapListener([this](engine::TapEvent&) {
      ++tapsBelow;
      return true;
    });
    // Matches the qvid of 1 in the record built by awardRound(), which ties that record to the
    // local player.
    local().kavoData.qvId = data::Id(std::int64_t{1});
  }
  data::PlayerData& local() { return *app.app().playerData().localPlayer1(); }
  // The active match, with the local player's record of round 1 awarded `tokens`.
  void awardRound(std::int64_t tokens) {
    auto match = std::make_shared<data::MatchData>();
    // Round 1 is the record whose roundid is 0. The round number and the records are both in place
    // before the award is set, because the award goes to the current round's record.
    match->currentRound = 1;
    data::Json round = {{"roundid", 0},       {"qvid", 1},          {"score", 0},
                        {"attemptcounter", 15}, {"currentattempt", 15}, {"huntedwordindex", 0},
                        {"words", data::Json::array()}, {"poweruplist", data::Json::array()},
                        {"yellowletter", data::Json::array()}};
    match->setRounds({data::RoundData::createFromServerData(data::Id(std::int64_t{9}), round)});
    match->setAwardedTokensForCurrentRound(local(), tokens);
    app.app().matchData().setActiveMatch(match);
  }
  std::shared_ptr<RoundCompletionModule> make() {
    game::ModuleParams p;
    p.group = parent;
    auto popup = RoundCompletionModule::create(p);
    popup->hide();
    return popup;
  }
  TestApp app;
  engine::GroupPtr parent;
  std::shared_ptr<engine::Rect> below;
  int tapsBelow = 0;
};

TEST_F(RoundCompletionTest, TextsShowTheAwardAndTheTotalInTheRightForm) {
  auto& hal = app.app().hal();
  struct Case {
    std::int64_t total;
    const char* key;
  };
  // Zero takes the singular form as well as one; the plural starts at 2.
  for (Case c : {Case{0, "Tokens_ValueSingular_Header"}, Case{1, "Tokens_ValueSingular_Header"},
                 Case{2, "Tokens_Amount_Header"}, Case{40, "Tokens_Amount_Header"}}) {
    local().kavoData.tokens = c.total;
    awardRound(3);
    auto popup = make();
    EXPECT_EQ(popup->titleText()->text(), hal.text("RoundResults_Tokens_Popup_Title"));
    popup->show();
    EXPECT_EQ(popup->awardedTokensText()->text(), "+3");
    EXPECT_TRUE(popup->awardedTokensText()->isVisible);
    EXPECT_EQ(popup->tokenText()->text(), *hal.format(c.key, std::to_string(c.total))) << c.total;
    popup->removeSelf();
  }
}

TEST_F(RoundCompletionTest, NoAwardRecordedShowsPlusZero) {
  // This match has no rounds at all, so there is no record to read an award from.
  app.app().matchData().setActiveMatch(std::make_shared<data::MatchData>());
  auto popup = make();
  popup->show();
  EXPECT_EQ(popup->awardedTokensText()->text(), "+0");
}

TEST_F(RoundCompletionTest, ShowSwallowsTapsAndTheTimerHidesItAgain) {
  awardRound(5);
  auto popup = make();
  // Lets the hide done in make() settle, so the tap is not taken by the popup's curtain.
  app.runFor(50);
  app.engine().tap(160, 240);
  EXPECT_EQ(tapsBelow, 1) << "hidden: taps reach the screen";

  popup->show(2000);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(parent->child(parent->numChildren() - 1), popup->group()) << "in front of its siblings";
  app.engine().tap(160, 240);
  EXPECT_EQ(tapsBelow, 1);

  // Stops short of the 2000 ms delay at 1950, then passes it at 2050, so both sides of the limit
  // are checked.
  app.runFor(1950);
  EXPECT_TRUE(popup->isVisible());
  app.runFor(100);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_FALSE(popup->awardedTokensText()->isVisible);
  // The popup is already invisible, but its move behind the siblings and the release of taps are
  // checked after a further 50 ms.
  app.runFor(50);
  EXPECT_EQ(parent->child(0), popup->group()) << "behind its siblings once hidden";
  app.engine().tap(160, 240);
  EXPECT_EQ(tapsBelow, 2);
}

TEST_F(RoundCompletionTest, ShowWithoutDelayStaysAndAPendingHideAfterReleaseDoesNothing) {
  awardRound(1);
  auto popup = make();
  popup->show();
  app.runFor(5000);
  EXPECT_TRUE(popup->isVisible());
  popup->show(100);
  popup->removeSelf();
  // Runs well past the 100 ms delay, so the pending hide comes due after removal. Getting through
  // this call is the whole check.
  app.runFor(300);  // the hide that comes after the release is harmless
  SUCCEED();
}

}  // namespace
