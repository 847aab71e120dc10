/*
 * Takes batches of tracking events over HTTP and hands out ids and queued messages, with the state
 * in one ledger shared by the handlers and the store's routes. A batch is checked in full, then
 * stored event by event. The event queue and the set of seen sequence numbers must change
 * together: a number enters the set just before its event is pushed and leaves it when the queue
 * drops that event. One mutex covers all of the ledger's state.
 */
#include "devserver/routes/platformSdk.h"

#include "devserver/routes/routes.h"

#include <cctype>
#include <cstdio>

namespace devserver {

namespace {

constexpr std::size_t kMaxBatch = 1000;
constexpr std::size_t kMaxInstallId = 64;

bool validInstall(const std::string& id) { return validInstallId(id); }

bool validEvent(const nlohmann::json& e) {
  if (!e.is_object()) return false;
  auto seq = e.find("seq");
  auto ev = e.find("event");
  // This limits seq to 1 up to 2^63 - 1: a larger unsigned number turns negative in the
  // conversion. addBatch can then read it as unsigned without a change of value.
  if (seq == e.end() || !seq->is_number_integer() || seq->get<std::int64_t>() <= 0) return false;
  if (ev == e.end() || !ev->is_number_integer()) return false;
  // The keys and values are optional, but a null does not count as absent and fails the type
  // check.
  for (const char* k : {"key1", "key2"})
    if (auto it = e.find(k); it != e.end() && !it->is_number_integer()) return false;
  for (const char* k : {"value1", "value2"})
    if (auto it = e.find(k); it != e.end() && !it->is_string()) return false;
  return true;
}

}  // namespace

// Refusing "*" matters too: it is the key for messages to any install, so no install can have it
// as its id.
bool validInstallId(const std::string& id) {
  if (id.empty() || id.size() > kMaxInstallId) return false;
  for (char c : id)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

PlatformSdkLedger::PlatformSdkLedger(std::size_t maxEvents, std::size_t maxBytes) : events_(maxEvents, maxBytes) {}

void PlatformSdkLedger::addOwned(const std::string& install, nlohmann::json transaction) {
  std::lock_guard lock(mutex_);
  owned_[install].push_back(std::move(transaction));
}

std::vector<nlohmann::json> PlatformSdkLedger::owned(const std::string& install) const {
  std::lock_guard lock(mutex_);
  auto it = owned_.find(install);
  // Uses find because the method is const, and so that asking about an unknown install adds no
  // entry.
  return it == owned_.end() ? std::vector<nlohmann::json>{} : it->second;
}

std::vector<nlohmann::json> PlatformSdkLedger::events(const std::string& install) const {
  std::lock_guard lock(mutex_);
  std::vector<nlohmann::json> out;
  events_.forEach([&](const Kept& k) {
    if (k.install == install) out.push_back(k.event);
  });
  return out;
}

std::size_t PlatformSdkLedger::eventCount() const {
  std::lock_guard lock(mutex_);
  return events_.size();
}

void PlatformSdkLedger::queueMessage(const std::string& install, nlohmann::json message) {
  std::lock_guard lock(mutex_);
  messages_[install].push_back(std::move(message));
}

std::string PlatformSdkLedger::mobileId(const std::string& install) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : install) h = (h ^ c) * 1099511628211ull;
  char buf[32];
  // "VM" and 16 zero-padded hex digits make 18 characters, which with the terminator fit the
  // buffer.
  std::snprintf(buf, sizeof buf, "VM%016llx", static_cast<unsigned long long>(h));
  return buf;
}

bool PlatformSdkLedger::addBatch(const nlohmann::json& batch, std::size_t& added) {
  added = 0;
  if (!batch.is_object()) return false;
  auto install = batch.find("install");
  auto list = batch.find("events");
  if (install == batch.end() || !install->is_string() || !validInstall(install->get<std::string>())) return false;
  if (list == batch.end() || !list->is_array() || list->size() > kMaxBatch) return false;
  // Checking the whole list before storing anything is what lets a bad last event reject the batch
  // without a trace.
  for (auto& e : *list)
    if (!validEvent(e)) return false;
  std::lock_guard lock(mutex_);
  const std::string id = install->get<std::string>();
  for (auto& e : *list) {
    const auto seq = e["seq"].get<std::uint64_t>();
    // A repeat is skipped, not refused: numbers 5, 5, 6 from a new install give added = 2 and the
    // batch still succeeds, so a client may resend.
    if (!seen_[id].insert(seq).second) continue;
    // The install id is stored with each event, so it counts too: a 19-byte event from "ab12"
    // weighs 23.
    const std::size_t bytes = e.dump().size() + id.size();
    // Forgets the numbers of dropped events, so seen_ cannot outgrow the queue; a dropped event
    // sent again counts as new. It works under the lock already held and must not take mutex_
    // itself.
    events_.push(Kept{id, seq, e}, bytes, [this](const Kept& gone) {
      auto it = seen_.find(gone.install);
      if (it == seen_.end()) return;
      it->second.erase(gone.seq);
      if (it->second.empty()) seen_.erase(it);
    });
    ++added;
  }
  return true;
}

bool PlatformSdkLedger::popMessage(const std::string& install, nlohmann::json& out) {
  std::lock_guard lock(mutex_);
  // The install's own messages come before those under "*". A "*" message is removed when taken,
  // so just one install gets it.
  for (const std::string& key : {install, std::string("*")}) {
    auto it = messages_.find(key);
    if (it == messages_.end() || it->second.empty()) continue;
    out = std::move(it->second.front());
    it->second.pop_front();
    return true;
  }
  return false;
}

std::shared_ptr<PlatformSdkLedger> addPlatformSdkRoutes(DevServer& server) {
  auto ledger = std::make_shared<PlatformSdkLedger>();
  server.route("POST", "/tova/events", [ledger](const Request& req, Response& res) {
    std::size_t added = 0;
    if (!ledger->addBatch(nlohmann::json::parse(req.body, nullptr, false), added))
      return res.json({{"error", "malformed batch"}}, 400);
    res.json({{"accepted", added}});
  });
  server.route("GET", "/tova/servers", [](const Request&, Response& res) {
    res.json({{"tracking", "tova/events"}, {"messages", "tova/message"}, {"ids", "tova/ids"}});
  });
  server.route("GET", "/tova/ids", [](const Request& req, Response& res) {
    std::string install = req.param("install");
    if (!validInstall(install)) return res.json({{"error", "install id missing"}}, 400);
    res.json({{"sellid", PlatformSdkLedger::sellId()}, {"mobileid", PlatformSdkLedger::mobileId(install)}});
  });
  server.route("GET", "/tova/message", [ledger](const Request& req, Response& res) {
    std::string install = req.param("install");
    if (!validInstall(install)) return res.json({{"error", "install id missing"}}, 400);
    nlohmann::json m;
    if (ledger->popMessage(install, m)) res.json(m);
    else res.status = 204;
  });
  // The store's routes get the same ledger, so purchases end up beside the events and messages of
  // their install.
  addPlatformStoreRoutes(server, ledger);
  return ledger;
}

void addPlatformSdkArea(Routes& r) { r.platformSdk = addPlatformSdkRoutes(r.server); }

}  // namespace devserver
