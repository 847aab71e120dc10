#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/runtime.h"

namespace sdk {

// The desktop stand-in of the install-attribution SDK: each upload is posted to the
// double's "attribution/events"; a failed post is logged and not retried.
class AttributionSdk {
 public:
  explicit AttributionSdk(engine::Runtime& rt) : rt_(rt) {}
  virtual ~AttributionSdk() { *alive_ = false; }
  AttributionSdk(const AttributionSdk&) = delete;
  AttributionSdk& operator=(const AttributionSdk&) = delete;

  // The base address of the attribution servers ("https://host:port/"); empty: uploads fail.
  void setServerUrl(std::function<std::string()> provider) { serverUrl_ = std::move(provider); }
  // Where failures are told (standard error without one).
  void setLogSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }

  void uploadRegistrationEvent();
  void uploadPurchaseEvent(const std::string& currency, double price);

 private:
  void post(const std::string& body);
  void fail(const std::string& why);
  engine::Runtime& rt_;
  std::function<std::string()> serverUrl_;
  std::function<void(const std::string&)> sink_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sdk
