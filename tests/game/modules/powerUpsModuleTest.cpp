/*
 * Exercises the picker in which a player fills up to two slots with power-ups before play. The
 * fixture sets the token balance, shows the picker with a list of costs and drives it by taps at
 * the centres of its real buttons and frames. Results are read from the slots, the recorded
 * sounds, the lists passed to the done callback and the scene reached. A choice is checked against
 * the balance but charges nothing, and picks last through hide and show until the picker's exit
 * clears them.
 */
#include <gtest/gtest.h>

#include "data/playerData.h"
#include "modules/notEnoughTokensModule.h"
#include "modules/powerUpsAboutModule.h"
#include "modules/powerUpsModule.h"
#include "screenModsRig.h"
#include "startup/settings.h"

namespace {

using game::PowerUpsModule;
using screen_mods_rig::Rig;

// Power-up types as the picker reports them. They start at 1, which leaves 0 free to stand for an
// empty slot in slots().
constexpr int clue = 1, hint = 2, smash = 3;

class Picker : public ::testing::Test {
 protected:
  // The store scene is registered as a recording scene, so a tap on the store area has a
  // destination whose arrival can be checked.
  Picker() : r({"scenes.store"}) {
    // With the help already marked as seen, show() does not open the help popup over the picker.
    // Tests about the help clear this setting first.
    r.t.app().settings().set(game::Settings::ppAboutShown, true);
    screen = engine::Group::create(&r.rt().stage());
    game::PowerUpsParams p;
    p.group = screen;
    p.doneCb = [this](const std::vector<int>& types) { done.push_back(types); };
    picker = PowerUpsModule::create(p);
    picker->hide();
    // The curtain goes on taking input briefly after hide(), so a frame passes before the test
    // starts.
    r.t.nextFrame();
  }
  void setBalance(std::int64_t tokens) { r.t.app().playerData().localPlayer1()->kavoData.tokens = tokens; }
  // Costs go by the position of the pick, not by its type: with the defaults the first pick costs
  // 3 and the second 5, whichever power-ups they are.
  void open(std::int64_t balance, std::vector<std::int64_t> costs = {3, 5, 8}) {
    setBalance(balance);
    picker->show(costs);
  }
  void choose(int type) {
    // The empty first entry lets the type number, which starts at 1, serve as the index.
    const char* names[] = {"", "inst_powerupClue", "inst_powerupHint", "inst_powerupSmash"};
    r.tapOn(picker->layout()->button(names[type]));
  }
  void tapSlotFrame(int slot) { r.tapOn(picker->slotFrame(slot)); }
  std::vector<int> slots() {
    std::vector<int> s;
    for (int i = 1; i <= 2; ++i) s.push_back(picker->slotType(i).value_or(0));
    return s;
  }
  bool notEnoughShown() { return picker->notEnoughTokensPopup()->isVisible(); }

  Rig r;
  engine::GroupPtr screen;
  std::shared_ptr<PowerUpsModule> picker;
  std::vector<std::vector<int>> done;
};

// One run of picks in order, with the slots expected afterwards. When refused is true it is the
// last pick that fails, so the expected selection count is one less than the number of picks.
struct AffordCase {
  std::int64_t balance;
  std::vector<int> picks;
  std::vector<int> slots;
  bool refused;
};

// GoogleTest calls this to describe the parameter when a case fails.
void PrintTo(const AffordCase& c, std::ostream* os) {
  *os << "balance " << c.balance << ", " << c.picks.size() << " picks";
}

class Affordability : public Picker, public ::testing::WithParamInterface<AffordCase> {};

TEST_P(Affordability, TheBalanceMustCoverTheSumOfTheFirstCosts) {
  const auto& c = GetParam();
  open(c.balance);
  for (int t : c.picks) choose(t);
  EXPECT_EQ(slots(), c.slots);
  EXPECT_EQ(picker->numSelected(), static_cast<int>(c.picks.size()) - (c.refused ? 1 : 0));
  EXPECT_EQ(notEnoughShown(), c.refused);
  EXPECT_EQ(r.t.app().playerData().localPlayer1()->kavoData.tokens, c.balance);  // nothing is charged
}

INSTANTIATE_TEST_SUITE_P(Picker, Affordability,
                         ::testing::Values(AffordCase{2, {clue}, {0, 0}, true},       // first costs 3
                                           AffordCase{3, {hint}, {hint, 0}, false},   // exactly the first cost
                                           AffordCase{7, {clue, smash}, {clue, 0}, true},  // second needs 3 + 5
                                           AffordCase{8, {smash, hint}, {smash, hint}, false},
                                           AffordCase{8, {clue, clue}, {clue, clue}, false}));

TEST_F(Picker, AThirdChoiceWithBothSlotsFilledOnlySounds) {
  open(100);
  choose(clue);
  choose(hint);
  r.clearSounds();
  choose(smash);
  EXPECT_EQ(slots(), (std::vector<int>{clue, hint}));
  EXPECT_EQ(r.sounds(), std::vector<std::string>{"Softkey"});
  EXPECT_FALSE(notEnoughShown());
}

TEST_F(Picker, FilledSlotsShowThePickWithItsDeleteMark) {
  open(100);
  choose(smash);
  auto icon = picker->slotIcon(1);
  EXPECT_TRUE(icon->isVisible);
  EXPECT_EQ(icon->upSet(), "powerupSmash");
  EXPECT_EQ(icon->downSet(), "powerupSmashOff");
  EXPECT_TRUE(picker->deleteMark(1)->isVisible);
  EXPECT_FALSE(picker->slotIcon(2)->isVisible);
  EXPECT_FALSE(picker->deleteMark(2)->isVisible);
  EXPECT_FALSE(picker->layout()->element("inst_iconX01")->isVisible);
  EXPECT_EQ(picker->deleteMark(1)->x, 127);  // at the layout mark's place (254, 176)
  EXPECT_EQ(picker->deleteMark(1)->y, 88);
}

TEST_F(Picker, RemovingSlotOneMovesSlotTwoDown) {
  open(100);
  choose(clue);
  choose(smash);
  r.clearSounds();
  // Removing clue leaves smash in slot 2, and it moves to slot 1 so that the filled slots stay
  // without a gap.
  tapSlotFrame(1);
  EXPECT_EQ(slots(), (std::vector<int>{smash, 0}));
  EXPECT_EQ(picker->slotIcon(1)->upSet(), "powerupSmash");
  EXPECT_TRUE(picker->slotIcon(1)->isVisible);
  EXPECT_FALSE(picker->slotIcon(2)->isVisible);
  EXPECT_FALSE(picker->deleteMark(2)->isVisible);
  EXPECT_EQ(r.sounds(), std::vector<std::string>{"Softkey"});
  r.tapOn(picker->playArea());
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0], std::vector<int>{smash});
}

TEST_F(Picker, RemovingSlotTwoOrAnEmptySlot) {
  open(100);
  choose(hint);
  choose(clue);
  r.tapOn(picker->deleteMark(2));
  EXPECT_EQ(slots(), (std::vector<int>{hint, 0}));
  r.clearSounds();
  tapSlotFrame(2);  // empty: nothing, silently
  EXPECT_EQ(slots(), (std::vector<int>{hint, 0}));
  EXPECT_TRUE(r.sounds().empty());
}

TEST_F(Picker, AMovedPickThatNoLongerFitsIsDropped) {
  open(8);
  choose(clue);
  choose(hint);
  // The balance drops after both picks were accepted at 3 + 5 = 8. Removing slot 1 makes hint a
  // first pick again, and its cost of 3 is checked against the new balance of 2, so it is lost
  // too.
  setBalance(2);
  tapSlotFrame(1);
  EXPECT_EQ(slots(), (std::vector<int>{0, 0}));
  EXPECT_EQ(picker->numSelected(), 0);
  EXPECT_TRUE(notEnoughShown());
}

TEST_F(Picker, PlayHandsBackTheTypesInSlotOrderAndKeepsThePicks) {
  open(100);
  // Play with nothing chosen still calls back, with an empty list.
  r.tapOn(picker->playArea());
  choose(hint);
  choose(smash);
  r.clearSounds();
  r.tapOn(picker->playArea());
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0], std::vector<int>{});
  EXPECT_EQ(done[1], (std::vector<int>{hint, smash}));
  EXPECT_EQ(r.sounds(), std::vector<std::string>{"Softkey"});
  EXPECT_TRUE(picker->isVisible());  // the owner hides it
  picker->hide();
  picker->show(std::vector<std::int64_t>{3, 5, 8});
  EXPECT_EQ(slots(), (std::vector<int>{hint, smash}));  // kept across hide and show
  picker->helpPopup()->show();
  // Leaving clears the picks, unlike hide(), and also closes the help popup opened just before.
  picker->onExit();
  EXPECT_EQ(slots(), (std::vector<int>{0, 0}));
  EXPECT_FALSE(picker->helpPopup()->isVisible());  // its curtain stops taking input too
  EXPECT_FALSE(picker->slotIcon(1)->isVisible);
  EXPECT_FALSE(picker->deleteMark(2)->isVisible);
}

TEST_F(Picker, BalanceTextIsSingularForZeroAndOne) {
  struct Case {
    std::int64_t balance;
    const char* text;
  } cases[] = {{0, "0 token"}, {1, "1 token"}, {2, "2 tokens"}, {150, "150 tokens"}};
  for (const auto& c : cases) {
    open(c.balance);
    EXPECT_EQ(picker->balanceText()->text(), c.text);
    EXPECT_TRUE(picker->balanceText()->isVisible);
    picker->hide();
  }
  EXPECT_EQ(picker->balanceText()->text(), "");
  EXPECT_FALSE(picker->costText(1)->isVisible);
}

TEST_F(Picker, ShowsTheFirstTwoCostsAndIsNotRaised) {
  // Added after the picker, so it is drawn above it. It must still be the last child after show(),
  // which proves that the picker keeps its place.
  auto later = r.rt().newRect(screen.get(), 0, 0, 10, 10);
  open(5, {4, 6, 9});
  EXPECT_EQ(picker->costText(1)->text(), "4");
  EXPECT_EQ(picker->costText(2)->text(), "6");
  EXPECT_EQ(screen->child(screen->numChildren() - 1), later);
  EXPECT_TRUE(picker->curtainSwallows());
  picker->hide();
  EXPECT_FALSE(picker->isVisible());
  EXPECT_TRUE(picker->curtainSwallows());  // for one more millisecond
  r.t.nextFrame();
  EXPECT_FALSE(picker->curtainSwallows());
  EXPECT_EQ(screen->child(0), picker->group());  // not lowered
}

TEST_F(Picker, WithoutKnownCostsNoPickIsAllowed) {
  // With an empty cost list even a balance of 100 does not allow a pick, and the cost text stays
  // blank.
  open(100, {});
  choose(clue);
  EXPECT_EQ(picker->numSelected(), 0);
  EXPECT_TRUE(notEnoughShown());
  EXPECT_EQ(picker->costText(1)->text(), "");
}

TEST_F(Picker, TheHelpOpensByItselfOnlyTheFirstTime) {
  r.t.app().settings().set(game::Settings::ppAboutShown, std::nullopt);
  open(10);
  EXPECT_TRUE(picker->helpPopup()->isVisible());
  EXPECT_TRUE(r.t.app().settings().isOn(game::Settings::ppAboutShown));
  picker->helpPopup()->hide();
  picker->hide();
  r.t.nextFrame();  // its curtain takes input for one more millisecond
  open(10);
  EXPECT_FALSE(picker->helpPopup()->isVisible());
  // The Help button opens it any time, after its click.
  r.clearSounds();
  r.tapOn(picker->layout()->button("inst_buttonHelp"));
  EXPECT_TRUE(picker->helpPopup()->isVisible());
  EXPECT_EQ(r.sounds(), std::vector<std::string>{"Softkey"});
}

TEST_F(Picker, BackKeyClosesOnlyTheNotEnoughTokensPopup) {
  open(1);
  choose(clue);
  ASSERT_TRUE(notEnoughShown());
  // The press is taken but changes nothing; the popup closes on the release of the key.
  EXPECT_TRUE(picker->onBackKeyPressed({"back", "down"}));
  EXPECT_TRUE(notEnoughShown());
  EXPECT_TRUE(picker->onBackKeyPressed({"back", "up"}));
  EXPECT_FALSE(notEnoughShown());
  EXPECT_TRUE(picker->isVisible());
  EXPECT_FALSE(picker->onBackKeyPressed({"back", "up"}));  // the owner leaves
  r.t.app().settings().set(game::Settings::ppAboutShown, std::nullopt);
  picker->show(std::vector<std::int64_t>{3, 5, 8});  // the help popup opens
  // An open help popup does not make the picker take the back key.
  EXPECT_FALSE(picker->onBackKeyPressed({"back", "up"}));
}

TEST_F(Picker, NotEnoughTokensBackKeepsThePicksAndStoreGoesToTheStore) {
  // A balance of 4 covers the first cost of 3 but not 3 + 5 = 8, so hint is kept and clue is
  // refused.
  open(4);
  choose(hint);
  choose(clue);
  ASSERT_TRUE(notEnoughShown());
  r.tapOn(picker->notEnoughTokensPopup()->layout()->button("inst_buttonBack"));
  EXPECT_FALSE(notEnoughShown());
  EXPECT_EQ(slots(), (std::vector<int>{hint, 0}));
  EXPECT_EQ(picker->balanceText()->text(), "4 tokens");
  r.t.nextFrame();
  r.tapOn(picker->storeArea());
  ASSERT_EQ(r.arrivals->size(), 1u);
  EXPECT_EQ(r.arrivals->back().scene, "scenes.store");
}

TEST_F(Picker, RemoveSelfReleasesBothChildPopups) {
  // Both popups are held here because the picker drops its pointer to the help on removal, and the
  // test must still look at them to see that their layouts are gone.
  auto help = picker->helpPopup();
  auto noTokens = picker->notEnoughTokensPopup();
  picker->removeSelf();
  EXPECT_FALSE(picker->helpPopup());
  EXPECT_FALSE(help->layout());
  EXPECT_FALSE(noTokens->layout());
  EXPECT_FALSE(picker->isVisible());
  // Gives timers left over from the release time to fire while the test is still running.
  r.t.runFor(100);
}

}  // namespace
