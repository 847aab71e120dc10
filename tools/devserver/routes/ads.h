#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/devServer.h"

namespace devserver {

// The attribution uploads the double received, in order.
class AttributionLedger {
 public:
  std::vector<nlohmann::json> events() const;
  // Keeps a registration, or a purchase with a text currency and a number price; false for
  // anything else.
  bool add(const nlohmann::json& event);

 private:
  mutable std::mutex mutex_;
  std::vector<nlohmann::json> events_;
};

// GET ads/interstitial.html?kind=ingame|postgame, ads/banner.html and the pages their links
// lead to (ads/close, ads/click); POST attribution/events.
std::shared_ptr<AttributionLedger> addAdsRoutes(DevServer& server);

}  // namespace devserver
