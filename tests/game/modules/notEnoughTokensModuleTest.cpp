/*
 * Checks the popup that tells the player tokens are short: its texts, its place among its siblings
 * and its two buttons. The fixture puts it in a group with a full-size sibling, so that front and
 * back are different places. Back only closes it, while Get More closes it and then goes to the
 * store. The rig records scene arrivals and sounds, and one derived fixture passes no scene names,
 * to reach the store through the app's own scene table.
 */
#include <gtest/gtest.h>

#include "modules/notEnoughTokensModule.h"
#include "screenModsRig.h"

namespace {

using game::NotEnoughTokensModule;
using screen_mods_rig::Rig;

// The list holds levels from 0 to 255 and must have one or three entries, while the text's colour
// runs from 0 to 1. Taking c by value lets a single grey such as {255} be widened to {255, 255,
// 255} without touching the font table.
bool isColor(const engine::Text& t, game::ColorList c) {
  if (c.size() == 1) c = {c[0], c[0], c[0]};  // a grey level
  return std::abs(t.color->r * 255 - c[0]) < 1e-6 && std::abs(t.color->g * 255 - c[1]) < 1e-6 &&
         std::abs(t.color->b * 255 - c[2]) < 1e-6;
}

class NotEnoughTokens : public ::testing::Test {
 protected:
  explicit NotEnoughTokens(std::vector<std::string> scenes = {"scenes.store"}) : r(std::move(scenes)) {
    parent = engine::Group::create(&r.rt().stage());
    sibling = r.rt().newRect(parent.get(), 0, 0, 320, 480);
    popup = NotEnoughTokensModule::create({parent});
  }
  void tapButton(const char* name) { r.tapOn(popup->layout()->button(name)); }
  // Declared first, so destroyed last: the popup, sibling and parent are released while the app
  // still exists.
  Rig r;
  engine::GroupPtr parent;
  std::shared_ptr<engine::Rect> sibling;
  std::shared_ptr<NotEnoughTokensModule> popup;
};

TEST_F(NotEnoughTokens, BuiltShownButNotModalWithItsTexts) {
  EXPECT_TRUE(popup->isVisible());
  EXPECT_FALSE(popup->curtainSwallows());
  auto& f = r.t.app().fonts();
  struct Case {
    const char* text;
    const game::ColorList& color;
  } cases[] = {{"NOT ENOUGH TOKENS", f.brown},
               {"You need more tokens for these power-ups.", f.green},
               {"BACK", f.white},
               {"GET MORE", f.white}};
  for (const auto& c : cases) {
    auto t = r.t.engine().findText(c.text);
    ASSERT_TRUE(t) << c.text;
    EXPECT_TRUE(isColor(*t, c.color)) << c.text;
  }
  // The title is centred on its slot (37, 373; 566 x 44).
  auto title = r.t.engine().findText("NOT ENOUGH TOKENS");
  // Halving the slot turns x 37 into 19 and y 373 into 187, so the centre is (160.5, 198).
  EXPECT_DOUBLE_EQ(title->x, 19 + 283 / 2.0);
  EXPECT_DOUBLE_EQ(title->y, 187 + 22 / 2.0);
}

TEST_F(NotEnoughTokens, ShowRaisesItAboveItsSiblingsAndBackHidesIt) {
  popup->hide();
  // Moving to the back is the deferred half of hide(), so a frame must pass before the order is
  // checked.
  r.t.nextFrame();
  EXPECT_EQ(parent->child(0), popup->group());
  popup->show();
  EXPECT_EQ(parent->child(parent->numChildren() - 1), popup->group());
  EXPECT_TRUE(popup->curtainSwallows());
  r.clearSounds();
  tapButton("inst_buttonBack");
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(r.sounds(), std::vector<std::string>{"Softkey"});
  // Gives a scene change time to finish, so the empty arrivals list means that none was started.
  r.t.runFor(600);
  EXPECT_TRUE(r.arrivals->empty());
  popup->onExit();  // does nothing
  EXPECT_FALSE(popup->isVisible());
}

TEST_F(NotEnoughTokens, GetMoreHidesThePopupBeforeGoingToTheStore) {
  popup->show();
  // Starts as true so that the test also fails when the arrival callback never runs.
  bool shownOnArrival = true;
  *r.onArrive = [&] { shownOnArrival = popup->isVisible(); };
  tapButton("inst_buttonGetMore");
  ASSERT_EQ(r.arrivals->size(), 1u);  // at once
  EXPECT_EQ(r.arrivals->back().scene, "scenes.store");
  EXPECT_FALSE(shownOnArrival);
  EXPECT_EQ(r.sounds(), std::vector<std::string>{"Softkey"});
}

class NotEnoughTokensWithoutStore : public NotEnoughTokens {
 protected:
  NotEnoughTokensWithoutStore() : NotEnoughTokens({}) {}
};

TEST_F(NotEnoughTokensWithoutStore, GetMoreOpensTheStoreOfTheSceneTable) {
  popup->show();
  tapButton("inst_buttonGetMore");
  // Unlike the recorded arrival in the test above, this change is given time to complete before
  // the scene and the input lock are checked.
  r.t.runFor(600);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(r.t.app().storyboard().getCurrentSceneName(), "scenes.store");
  EXPECT_FALSE(r.t.app().storyboard().isInputLocked());
}

}  // namespace
