#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/devServer.h"

namespace devserver {

// What the platform SDK's servers hold: the tracking events each install posted (each
// install id and sequence number counted once), and the in-app messages waiting.
class PlatformSdkLedger {
 public:
  // The events of one install in the order they first arrived.
  std::vector<nlohmann::json> events(const std::string& install) const;
  std::size_t eventCount() const;
  // Queues a message for an install ("*": for the next install that asks).
  void queueMessage(const std::string& install, nlohmann::json message);
  static std::string sellId() { return "TINDRAL-SELL-0001"; }
  // Stable per install id, across restarts too.
  static std::string mobileId(const std::string& install);

  // Stores a batch; false when it is malformed (nothing of it is kept then).
  bool addBatch(const nlohmann::json& batch, std::size_t& added);
  bool popMessage(const std::string& install, nlohmann::json& out);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::set<std::uint64_t>> seen_;
  std::map<std::string, std::vector<nlohmann::json>> events_;
  std::map<std::string, std::deque<nlohmann::json>> messages_;
};

// POST tova/events, GET tova/servers, tova/ids and tova/message.
std::shared_ptr<PlatformSdkLedger> addPlatformSdkRoutes(DevServer& server);

}  // namespace devserver
