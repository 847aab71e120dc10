#pragma once
#include "engine/events.h"
#include "engine/listeners.h"

namespace game {

class App;

// Push notifications: the engine's "notification" events ({"type": "remoteRegistration",
// "token": ...} or {"type": "remote"}) become the stored push token and the app-wide event
// "pushNotification".
class NotificationController {
 public:
  static constexpr const char* eventName = "notification";
  explicit NotificationController(App& app) : app_(app) {}
  ~NotificationController();
  NotificationController(const NotificationController&) = delete;
  NotificationController& operator=(const NotificationController&) = delete;

  void init();

 private:
  void onNotification(const engine::RuntimeEvent& e);
  App& app_;
  engine::ListenerId listener_ = 0;
};

}  // namespace game
