/*
 * Swaps the busy indicator for the alert and the entered screen as the scene comes in, then purges
 * the storyboard. alertShown_ carries over between enter and exit: a second enter with no exit
 * between skips the alert but still runs the rest.
 */
#include "scenes/noConnection.h"

#include "app.h"
#include "lang/hal.h"
#include "startup/utils.h"
#include "storyboard/storyboard.h"

namespace game {

// The indicator only: the screen's onEnter waits for the scene to be in.
void NoConnectionScene::willEnterScene(const SceneEvent&) { showIndicator(); }

void NoConnectionScene::enterScene(const SceneEvent& e) {
  hideIndicator();
  if (!alertShown_) {
    auto& hal = app().hal();
    app().utils().showAlert(hal.text("Popup_NoConnection_Header"), hal.text("Popup_NoConnection_Content"),
                            {hal.text("Popup_Ok_Button")}, {}, true);
  }
  if (screen_) screen_->onEnter(e.params);
  app().storyboard().purgeAll();
  alertShown_ = true;
}

void NoConnectionScene::exitScene(const SceneEvent& e) {
  ScreenScene<NoConnectScreen>::exitScene(e);
  alertShown_ = false;
}

}  // namespace game
