/*
 * Stands in for the online services during boot tests: calls are logged as text, and a connect
 * stays open until finishConnect answers it. A test sets the fakes' state, fires the listeners or
 * the stored command, and counts log lines to see what the boot did.
 */
#include "support/bootFakes.h"

#include <algorithm>

namespace testing_support {

void FakeBootNetwork::tryAutoConnect() { calls.push_back("tryAutoConnect"); }

void FakeBootNetwork::guestConnect(game::Command onSuccess) {
  calls.push_back("guestConnect");
  connecting = true;
  pendingSuccess = std::move(onSuccess);
}

void FakeBootNetwork::developerConnect(const std::string& id, game::Command onSuccess) {
  calls.push_back("developerConnect " + id);
  connecting = true;
  pendingSuccess = std::move(onSuccess);
}

void FakeBootNetwork::update(bool isReachable) {
  reachable = isReachable;
  firstPollPending = false;
  // Iterates over a copy, since a listener that adds another could reallocate the vector under the
  // loop.
  auto copy = listeners;
  for (auto& l : copy) l();
}

void FakeBootNetwork::finishConnect(bool success) {
  connecting = false;
  connected = success;
  // Taken out before it runs, so a command that starts a new connect keeps the one it stores. A
  // failure drops it unrun.
  auto cmd = std::move(pendingSuccess);
  pendingSuccess = {};
  if (success && cmd) cmd();
}

// Matches whole entries: "developerConnect 7" isn't counted under "developerConnect".
int FakeBootNetwork::count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

int FakeBootPlatform::count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void FakeBootPlatform::sendTrackingEvent(const std::string& event, const engine::Json& k1, const engine::Json& v1,
                                         const engine::Json&, const engine::Json&) {
  std::string line = event;
  if (!k1.is_null()) line += " " + (k1.is_string() ? k1.get<std::string>() : k1.dump());
  if (!v1.is_null()) line += " " + (v1.is_string() ? v1.get<std::string>() : v1.dump());
  events.push_back(line);
}

void FakeBootPlatform::onAdClicked(double w, double h) {
  calls.push_back("onAdClicked " + std::to_string(static_cast<int>(w)) + "x" + std::to_string(static_cast<int>(h)));
}

BootFakes::BootFakes(game::App& a) : app(a) {
  app.bootLinks().setNetwork(&net);
  app.bootLinks().setPlatform(&platform);
}

BootFakes::~BootFakes() {
  app.bootLinks().setNetwork(nullptr);
  app.bootLinks().setPlatform(nullptr);
}

}  // namespace testing_support
