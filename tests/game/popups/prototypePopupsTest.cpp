/*
 * Tests the pause popup and the power-up box through real touches on a running app: when they are
 * shown, what hides them and where their buttons lead. Button positions are given as fractions of
 * the 480-unit screen height, so a change to the popup layout means changing them here too.
 */
#include <gtest/gtest.h>

#include "app.h"
#include "popups/pause.h"
#include "popups/popupPickPowerUp.h"
#include "storyboard/storyboard.h"
#include "support/testApp.h"

namespace {

using testing_support::TestApp;

// Looks at the direct children's own flags, so a child left shown inside a hidden group is still
// found.
bool anyChildShown(const engine::Group& g) {
  for (const auto& c : g.children())
    if (c->isVisible) return true;
  return false;
}

TEST(PrototypePopups, BothAreHiddenWhenMade) {
  TestApp app;
  auto pause = game::PausePopup::create(app.app());
  auto pick = game::PopupPickPowerUp::create(app.app());
  EXPECT_FALSE(pause->isVisible());
  EXPECT_FALSE(pick->isVisible());
  EXPECT_FALSE(anyChildShown(*pause->getView()));
  EXPECT_FALSE(anyChildShown(*pick->getView()));
}

TEST(PrototypePopups, PowerUpBoxClosesWhenTheTouchEndsOrIsCancelled) {
  TestApp app;
  auto pick = game::PopupPickPowerUp::create(app.app());
  for (auto last : {engine::TouchPhase::ended, engine::TouchPhase::cancelled}) {
    // Shown again on each pass, since the previous final phase closed it.
    pick->show();
    ASSERT_TRUE(pick->isVisible());
    app.engine().touch(engine::TouchPhase::began, 150, 200);
    app.engine().touch(engine::TouchPhase::moved, 170, 250);
    EXPECT_TRUE(pick->isVisible()) << "earlier phases leave it shown";
    app.engine().touch(last, 170, 250);
    EXPECT_FALSE(pick->isVisible());
  }
}

TEST(PrototypePopups, PauseButtonsHideThePopupAndMainMenuLeavesForTheLobby) {
  TestApp app;
  auto& board = app.app().storyboard();
  board.init();
  int made = 0;
  board.registerScene("scenes.mainMenu", [&](game::App&) {
    ++made;
    return game::Storyboard::newScene();
  });
  auto pause = game::PausePopup::create(app.app());
  pause->show();
  // 0.35 * 480 is 168, the height of Resume; Main Menu lies at 0.45 * 480 = 216.
  app.engine().tap(160, 0.35 * 480);  // Resume
  EXPECT_FALSE(pause->isVisible());
  // No scene has been entered yet, so an empty name shows that Resume changes none.
  EXPECT_EQ(board.getCurrentSceneName(), "");

  pause->show();
  app.engine().tap(160, 0.45 * 480);  // Main Menu
  EXPECT_FALSE(pause->isVisible());
  app.runFor(100);
  EXPECT_EQ(board.getCurrentSceneName(), "scenes.mainMenu");
  EXPECT_EQ(made, 1);
}

TEST(PrototypePopups, PauseButtonsOutlivingTheAppDoNothing) {
  testing_support::TestEngine te;
  // The app is built apart from the engine so that it can be destroyed while the stage and the
  // popup live on.
  auto app = std::make_unique<game::App>(te.rt(), game::AppOptions{});
  app->start();
  auto pause = game::PausePopup::create(*app);
  pause->show();
  app.reset();  // the popup's view stays on the stage
  te.touch(engine::TouchPhase::began, 160, 0.35 * 480);
  te.touch(engine::TouchPhase::ended, 160, 0.35 * 480);
  te.nextFrame();
  EXPECT_TRUE(pause->isVisible()) << "no action runs without the app";
  pause->removeSelf();
}

}  // namespace
