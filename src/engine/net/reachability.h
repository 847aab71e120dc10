#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/listeners.h"
#include "engine/timers.h"

namespace engine {
class Runtime;
}

namespace engine::net {

struct ReachabilityStatus {
  bool isReachable = false;
  bool isReachableViaCellular = false;  // a desktop has no cellular link
  bool isReachableViaWiFi = false;      // any other link counts as Wi-Fi
  bool operator==(const ReachabilityStatus&) const = default;
};

struct ReachabilityOptions {
  int port = 443;
  double intervalMs = 5000;         // runtime time between two probes
  double connectTimeoutMs = 5000;   // real time one probe may take before it counts as a failure
};

// Watches whether one host can be reached: a TCP connect to it (driven from the frame loop,
// never blocking it) at start and then every interval. The listener hears the first result
// and then every change, on the main thread.
class Reachability {
 public:
  using Listener = std::function<void(const ReachabilityStatus&)>;
  Reachability(Runtime& rt, std::string host, Listener listener, ReachabilityOptions options = {});
  ~Reachability();
  Reachability(const Reachability&) = delete;
  Reachability& operator=(const Reachability&) = delete;

  // Whether status changes are reported as they happen (they are: the host is polled), so a
  // caller need not fall back to probes of its own.
  static bool canDetectStatusChanges() { return true; }

  const std::string& host() const { return host_; }
  // The last reported status; nullopt until the first probe has ended.
  const std::optional<ReachabilityStatus>& status() const { return status_; }

 private:
  void startProbe();
  void poll();
  void report(bool reachable);

  Runtime& rt_;
  std::string host_;
  Listener listener_;
  ReachabilityOptions options_;
  void* multi_ = nullptr;  // CURLM
  void* probe_ = nullptr;  // CURL: the connect in flight, or null
  bool failNext_ = false;  // the host cannot be probed at all
  std::optional<ReachabilityStatus> status_;
  ListenerId service_ = 0;
  TimerHandle timer_;
};

}  // namespace engine::net
