/*
 * Shows native alerts one at a time and puts failed assertions on screen through the same path.
 * The handle in alert_ tells whether an alert is up. Assert alerts override whatever is showing,
 * while further failures wait in assertQueue_ and come up one by one as each is answered.
 */
#include "app.h"
#include "startup/utils.h"

namespace game {

engine::AlertHandle Utils::currentAlert() const { return alert_ && alert_->open ? alert_ : nullptr; }

void Utils::showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                      AlertListener listener, bool override) {
  auto& native = app_.rt().native();
  if (override && currentAlert()) {
    auto old = alert_;
    // Cleared before the cancel, so an answer arriving during cancelAlert finds no current alert
    // to clear.
    alert_.reset();
    native.cancelAlert(old);
  }
  if (currentAlert()) return;  // one alert at a time: this one is dropped
  std::weak_ptr<const void> alive = app_.aliveToken();
  auto id = std::make_shared<int>(0);  // the alert's id, known once it shows
  alert_ = native.showAlert(title, message, buttons,
                            [this, alive, id, listener = std::move(listener)](const engine::AlertResult& r) {
                              if (!alive.lock()) return;
                              // A late answer from a replaced alert carries another id and must
                              // not clear its successor.
                              if (alert_ && alert_->id == *id) alert_.reset();
                              if (r.action != "cancelled" && listener) listener(r);
                            });
  *id = alert_->id;
}

void Utils::utilsAssert(bool condition, const std::string& message) {
  if (condition) return;
  printError("ASSERT: " + getCallstack(message, 1));
  // Already logged above; the alert itself waits its turn in the queue.
  if (assertShowing_) {
    assertQueue_.push_back(message);
    return;
  }
  showAssertAlert(message);
}

void Utils::showAssertAlert(const std::string& message) {
  assertShowing_ = true;
  showAlert(
      "ASSERT", message, {"Continue", "Break"},
      [this](const engine::AlertResult& r) {
        // Indexes count from 1, so 2 is the second button.
        if (r.index == 2) {
          // Break: leave at once, without saving anything.
          app_.rt().requestExit(1);
          return;
        }
        assertShowing_ = false;
        if (!assertQueue_.empty()) {
          std::string next = assertQueue_.front();
          assertQueue_.pop_front();
          showAssertAlert(next);
        }
      },
      true);
}

}  // namespace game
