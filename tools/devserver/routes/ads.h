#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/boundedQueue.h"
#include "devserver/devServer.h"

namespace devserver {

// The attribution uploads the double received, in order.
class AttributionLedger {
 public:
  // Keeps the latest `maxEvents` uploads within `maxBytes` of their text.
  explicit AttributionLedger(std::size_t maxEvents = 10000, std::size_t maxBytes = std::size_t{4} << 20)
      : events_(maxEvents, maxBytes) {}
  std::vector<nlohmann::json> events() const;
  // Keeps a registration, or a purchase with a text currency and a number price; false for
  // anything else.
  bool add(const nlohmann::json& event);

 private:
  mutable std::mutex mutex_;
  BoundedQueue<nlohmann::json> events_;
};

// GET ads/interstitial.html?kind=ingame|postgame, ads/banner.html and the pages their links
// lead to (ads/close, ads/click); POST attribution/events.
std::shared_ptr<AttributionLedger> addAdsRoutes(DevServer& server);

}  // namespace devserver
