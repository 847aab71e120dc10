#pragma once
#include <memory>
#include <string>

namespace sdk {
class AttributionSdk;
}

namespace game {

class App;

// Passes the registration (social login) and each verified purchase to the install-
// attribution SDK. Without the SDK both uploads only log.
class FennalWrapper {
 public:
  explicit FennalWrapper(App& app);
  ~FennalWrapper();
  FennalWrapper(const FennalWrapper&) = delete;
  FennalWrapper& operator=(const FennalWrapper&) = delete;

  // Creates the attribution object; a failure leaves it absent. Runs once.
  void init();
  void uploadPurchase(const std::string& currency, double price);
  void uploadRegistration();
  sdk::AttributionSdk* sdk() { return sdk_.get(); }

 private:
  App& app_;
  bool initDone_ = false;
  std::unique_ptr<sdk::AttributionSdk> sdk_;
};

}  // namespace game
