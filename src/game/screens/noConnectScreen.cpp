/*
 * Polls the network through a timer that check arms again after each failure, until the network is
 * reachable and the login scene takes over; leaving or removing the screen cancels it.
 */
#include "screens/noConnectScreen.h"

#include "app.h"
#include "startup/bootLinks.h"
#include "startup/utils.h"

namespace game {

void NoConnectScreen::onEnter(const SceneParams& params) {
  armCheck();
  PanelScreen::onEnter(params);
}

void NoConnectScreen::onExit() {
  check_.cancel();
  PanelScreen::onExit();
}

void NoConnectScreen::removeSelf() {
  check_.cancel();
  PanelScreen::removeSelf();
}

void NoConnectScreen::armCheck() {
  // Cancelled first, so that a repeated entry leaves one timer running.
  check_.cancel();
  std::weak_ptr<BaseModule> weak = weak_from_this();
  check_ = app().rt().performWithDelay(CONNECTION_CHECK_INTERVAL_MS, [weak] {
    if (auto s = std::static_pointer_cast<NoConnectScreen>(weak.lock())) s->check();
  });
}

void NoConnectScreen::check() {
  auto& net = app().bootLinks().network();
  if (!net.isReachable()) {
    armCheck();
    return;
  }
  // The login flow's listener may have started the connect already: one at a time.
  if (!net.isConnected() && !net.isConnecting()) net.tryAutoConnect();
  app().utils().log("NETWORK", "Going to login scene");
  SceneOptions now;
  now.immediate = true;
  app().utils().gotoScene("scenes.login", now);
}

}  // namespace game
