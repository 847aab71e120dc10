#pragma once
#include <optional>
#include <string>

#include "network/serverAnswer.h"

namespace game {

class App;

// Turns a failed request into the no-connection screen or a popup, and a logout.
class NetworkErrorManager {
 public:
  explicit NetworkErrorManager(App& app) : app_(app) {}

  // While held (the offline onboarding), a failure is logged, tracked and told to the
  // monitor, but changes no scene, shows no alert and logs nobody out.
  void holdFailures(bool hold) { held_ = hold; }
  bool isHoldingFailures() const { return held_; }

  // A transport failure of a request, a probe or a social-network call (no info for the
  // last two): tracked, the monitor told, and a logout that keeps the login to
  // "scenes.noConnection" unless that scene shows.
  void onLowLevelError(const ServerAnswer& answer, const std::optional<RequestInfo>& info = std::nullopt);
  // An HTTP error without a failure callback: the popup for its status, then a logout to
  // "scenes.login".
  void onHighLevelError(const ServerAnswer& answer, const std::optional<RequestInfo>& info = std::nullopt);
  // A success answer the game cannot read: logged with its type and reason (never the
  // body), tracked, the generic popup, a logout to "scenes.login".
  void onMalformedAnswer(const ServerAnswer& answer, const RequestInfo& info, const std::string& reason);

 private:
  void hideNetwork();
  void track(const std::string& description, const std::optional<RequestInfo>& info, const ServerAnswer& answer);
  void genericAlert(const ServerAnswer& answer);
  App& app_;
  bool held_ = false;
};

}  // namespace game
