/*
 * Listens to the engine's notification events from init() until destruction. A registration event
 * hands its token to the SDK wrapper first and then stores it in the settings; a remote push is
 * passed on as an app-wide event without its data. Other types are ignored.
 */
#include "notifications/notificationController.h"

#include "app.h"
#include "plugins/tovaWrapper.h"
#include "startup/settings.h"
#include "startup/utils.h"

namespace game {

NotificationController::~NotificationController() {
  // The listener captures `this`, so it must not outlive the controller.
  if (listener_) app_.rt().removeEventListener(eventName, listener_);
}

void NotificationController::init() {
  // A second listener would handle each event twice, and its id would overwrite the one the
  // destructor needs.
  if (listener_) return;
  listener_ = app_.rt().addEventListener(eventName, [this](const engine::RuntimeEvent& e) { onNotification(e); });
}

void NotificationController::onNotification(const engine::RuntimeEvent& e) {
  if (!e.data.is_object()) return;
  std::string type = e.data.value("type", "");
  if (type == "remoteRegistration") {
    auto it = e.data.find("token");
    if (it == e.data.end() || it->is_null()) return;
    // A token that is no text, such as a number, is stored as its JSON dump.
    std::string token = it->is_string() ? it->get<std::string>() : it->dump();
    if (token.empty()) return;
    // It reaches the SDK on iOS only; a bridge that has not started yet takes it from the
    // setting when it starts.
    app_.tovaWrapper().registerPushToken(token);
    app_.utils().log("NETWORK", "Push notification registration, token received");
    auto& s = app_.settings();
    s.set(Settings::pushTokenKey, token);
    s.save();
  } else if (type == "remote") {
    app_.rt().dispatchEvent("pushNotification");
  }
}

NotificationController& App::notificationController() { return module<NotificationController>(); }

}  // namespace game
