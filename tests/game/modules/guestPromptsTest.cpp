/*
 * Builds the four Facebook prompts on one parent group and drives their buttons with simulated
 * touches. Each command appends its name to a shared log, so the effect of a tap can be read as a
 * list of strings. The order of the prompts and of their buttons matters: the tables of text
 * counts and expected commands, and the direct uses of the first two prompts, all go by position.
 */
#include <gtest/gtest.h>

#include "modules/facebookConnectPromptModule.h"
#include "modules/facebookLogoutPromptModule.h"
#include "modules/facebookMTXPrompt.h"
#include "modules/facebookRandomPromptModule.h"
#include "screenModsRig.h"

namespace {

using screen_mods_rig::Rig;

struct Built {
  std::shared_ptr<game::ModalPopup> popup;
  std::vector<std::pair<std::string, std::string>> buttons;  // button, the label it wears
};

class GuestPrompts : public ::testing::Test {
 protected:
  GuestPrompts() { parent = engine::Group::create(&r.rt().stage()); }
  // Every prompt, built with commands that log their name.
  std::vector<Built> all() {
    // One parameter set serves three prompts. The play command and its label take effect in the
    // random prompt alone; the connect and MTX prompts show LATER and run nothing on that button.
    game::FacebookPromptParams p;
    p.group = parent;
    p.message = "Log in with Facebook to play your friends.";
    p.fbLogInCmd = [this] { ran.push_back("login"); };
    p.playCmd = [this] { ran.push_back("play"); };
    p.playBtnText = "NEW GAME";
    game::FacebookLogoutPromptParams l;
    l.group = parent;
    l.fbLogOutCmd = [this] { ran.push_back("logout"); };
    return {
        {game::FacebookConnectPromptModule::create(p), {{"inst_buttonBlueFacebook", "LOG IN"}, {"inst_buttonGreen", "LATER"}}},
        {game::FacebookRandomPromptModule::create(p), {{"inst_buttonBlueFacebook", "LOG IN"}, {"inst_buttonGreen", "NEW GAME"}}},
        {game::FacebookMTXPrompt::create(p), {{"inst_buttonBlueFacebook", "LOG IN"}, {"inst_buttonGreen", "LATER"}}},
        {game::FacebookLogoutPromptModule::create(l), {{"inst_buttonNo", "CANCEL"}, {"inst_buttonYes", "LOG OUT"}}},
    };
  }
  // Collects direct children of the layout's group; a text nested deeper would be missed, and the
  // expected counts would change.
  std::vector<std::shared_ptr<engine::Text>> texts(game::ModalPopup& p) {
    std::vector<std::shared_ptr<engine::Text>> out;
    for (auto& c : p.layout()->group()->children())
      if (auto t = std::dynamic_pointer_cast<engine::Text>(c)) out.push_back(t);
    return out;
  }
  // Declared first, so it is destroyed last, after the parent group made on its stage.
  Rig r;
  engine::GroupPtr parent;
  std::vector<std::string> ran;
};

// Each label lies over its button, every text inside the panel and on screen.
TEST_F(GuestPrompts, LabelsOverTheirButtonsAndEveryTextOnThePanel) {
  const std::size_t textCounts[] = {4, 6, 6, 7};
  auto built = all();
  for (std::size_t i = 0; i < built.size(); ++i) {
    auto& b = built[i];
    EXPECT_TRUE(b.popup->isVisible());
    EXPECT_FALSE(b.popup->curtainSwallows());
    auto ts = texts(*b.popup);
    EXPECT_EQ(ts.size(), textCounts[i]) << b.popup->layout()->layoutName();
    for (auto& [button, label] : b.buttons) {
      auto btn = b.popup->layout()->button(button);
      ASSERT_TRUE(btn) << button;
      auto bb = btn->contentBounds();
      // Stays false when no text equals the label, so a missing or reworded label fails here too.
      // The text's whole box must fit in the button's.
      bool over = false;
      for (auto& t : ts)
        if (t->text() == label) {
          auto tb = t->contentBounds();
          over = tb.xMin >= bb.xMin && tb.xMax <= bb.xMax && tb.yMin >= bb.yMin && tb.yMax <= bb.yMax;
        }
      EXPECT_TRUE(over) << label;
    }
    for (auto& t : ts) {
      auto tb = t->contentBounds();
      EXPECT_GE(tb.xMin, 0) << t->text();
      EXPECT_LE(tb.xMax, 320) << t->text();
      // A text with a box is held to its own width, line by line; one without is held to 300.
      for (double w : t->lineWidths()) {
        if (t->options().boxWidth > 0) EXPECT_LE(w, t->options().boxWidth) << t->text();
        else EXPECT_LE(w, 300) << t->text();
      }
    }
  }
}

TEST_F(GuestPrompts, TheIncentivePromptShowsOnlyItsFixedTexts) {
  auto built = all();
  // This prompt was given the same message as the connect prompt and must ignore it, while the
  // connect prompt must show it.
  for (auto& t : texts(*built[1].popup)) EXPECT_NE(t->text(), "Log in with Facebook to play your friends.");
  auto connect = texts(*built[0].popup);
  EXPECT_TRUE(std::any_of(connect.begin(), connect.end(),
                          [](auto& t) { return t->text() == "Log in with Facebook to play your friends."; }));
}

// A tap runs the button's command (if any), then hides; sliding off before lifting runs
// nothing and leaves the prompt up.
TEST_F(GuestPrompts, ButtonsRunTheirCommandsAndSlidingOffRunsNothing) {
  // One entry per button in the order of the loops below, two for each prompt. Entries 2 and 3,
  // login and play, belong to the random prompt; the empty ones are LATER and CANCEL, which just
  // hide.
  const std::vector<std::vector<std::string>> expected = {
      {"login"}, {}, {"login"}, {"play"}, {"login"}, {}, {}, {"logout"}};
  auto built = all();
  std::size_t k = 0;
  for (auto& b : built) {
    for (auto& [button, label] : b.buttons) {
      // The tap on the previous button hid the prompt, so it has to be shown again.
      b.popup->show();
      auto btn = b.popup->layout()->button(button);
      auto bb = btn->contentBounds();
      const double x = (bb.xMin + bb.xMax) / 2, y = (bb.yMin + bb.yMax) / 2;
      // Drops the previous tap's command, which would otherwise fail the emptiness check after the
      // slide.
      ran.clear();
      r.t.engine().touch(engine::TouchPhase::began, x, y);
      // Leaves through the bottom edge, 60 units below the button, so the lift happens well
      // outside it.
      r.t.engine().touch(engine::TouchPhase::moved, x, bb.yMax + 60);
      r.t.engine().touch(engine::TouchPhase::ended, x, bb.yMax + 60);
      r.t.nextFrame();
      EXPECT_TRUE(ran.empty()) << label;
      EXPECT_TRUE(b.popup->isVisible()) << label;
      r.clearSounds();
      r.tapOn(btn);
      EXPECT_EQ(ran, expected[k]) << label;
      EXPECT_FALSE(b.popup->isVisible()) << label;
      EXPECT_EQ(r.sounds(), std::vector<std::string>{"Softkey"}) << label;
      // Moves the clock on, so that anything the hide left pending is done before the next show.
      r.t.runFor(10);
      ++k;
    }
  }
}

TEST_F(GuestPrompts, HiddenThenRemovedWithinTheMillisecondRaisesNothing) {
  auto built = all();
  for (auto& b : built) {
    // No frame passes between the two calls. Time runs on afterwards, so late work that trips over
    // a removed prompt would show up in the error log.
    b.popup->hide();
    b.popup->removeSelf();
  }
  r.t.runFor(10);
  EXPECT_TRUE(r.t.errorLines().empty());
}

}  // namespace
