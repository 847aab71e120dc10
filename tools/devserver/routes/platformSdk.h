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

#include "devserver/boundedQueue.h"
#include "devserver/devServer.h"

namespace devserver {

// What the platform SDK's servers hold: the tracking events each install posted (each
// install id and sequence number counted once), and the in-app messages waiting.
class PlatformSdkLedger {
 public:
  // Keeps at most `maxEvents` events and `maxBytes` of their text over all installs; the
  // oldest go first (anyone may post events).
  explicit PlatformSdkLedger(std::size_t maxEvents = 100000, std::size_t maxBytes = std::size_t{16} << 20);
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

  // The store account of an install: the signed non-consumable purchases it made, which a
  // restore hands back.
  void addOwned(const std::string& install, nlohmann::json transaction);
  std::vector<nlohmann::json> owned(const std::string& install) const;

 private:
  mutable std::mutex mutex_;
  struct Kept {
    std::string install;
    std::uint64_t seq;
    nlohmann::json event;
  };
  BoundedQueue<Kept> events_;
  std::map<std::string, std::set<std::uint64_t>> seen_;  // the sequence numbers kept, per install
  std::map<std::string, std::deque<nlohmann::json>> messages_;
  std::map<std::string, std::vector<nlohmann::json>> owned_;
};

// POST tova/events, GET tova/servers, tova/ids and tova/message, and the store's routes.
std::shared_ptr<PlatformSdkLedger> addPlatformSdkRoutes(DevServer& server);
// The SDK's store: GET tova/store/products (the products of a platform and edition), POST
// tova/store/purchase (a signed transaction) and GET tova/store/purchases (a restore).
void addPlatformStoreRoutes(DevServer& server, std::shared_ptr<PlatformSdkLedger> ledger);
// Whether an install id is one the SDK makes (letters, digits, "-" and "_", at most 64).
bool validInstallId(const std::string& id);

}  // namespace devserver
