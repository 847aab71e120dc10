#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/dictionaryNetwork.h"
#include "engine/listeners.h"
#include "engine/timers.h"

namespace engine::net {
class Reachability;
}

namespace game {

class App;

// Knows whether the network is reachable: the platform's status reports for the game
// server's host, and HEAD probes over HTTPS (the server in use, then two configured hosts
// that default to it). One probe chain runs at a time; resumes and connection errors join
// the running or scheduled one.
class ConnectivityMonitor : public data::Reachability {
 public:
  static constexpr double reprobeDelayMs = 5000;

  explicit ConnectivityMonitor(App& app);
  ~ConnectivityMonitor() override;
  ConnectivityMonitor(const ConnectivityMonitor&) = delete;
  ConnectivityMonitor& operator=(const ConnectivityMonitor&) = delete;

  bool isReachable() const override { return reachable_; }
  bool beforeFirstPoll() const override { return beforeFirstPoll_; }
  // Listeners run at every reachability update, after the state is set.
  void addListener(std::function<void()> listener) override { (void)addListenerId(std::move(listener)); }
  int addListenerId(std::function<void()> listener);
  void removeListener(int id) { listeners_.erase(id); }

  void start();
  // Probes now and at every resume.
  void startCheckOnResume();
  // The network was found unreachable: an update when it counted as reachable (or when no
  // update was made yet), and a probe 5000 ms later.
  void onConnectivityError();
  // Starts a probe chain unless one runs or is scheduled.
  void probe();

  // The three hosts a chain tries, each "host[:port]/" (the third picked at random).
  std::vector<std::string> probeHosts();
  bool isProbing() const { return chainRunning_; }
  bool isProbeScheduled() const { return scheduled_.isActive(); }
  int probeChainsStarted() const { return chainsStarted_; }

  // A reachability update: the state set, then every listener called.
  void _reachabilityUpdate(bool reachable);

 private:
  void step(std::size_t index, std::vector<std::string> hosts);
  App& app_;
  bool reachable_ = false;
  bool beforeFirstPoll_ = true;
  std::map<int, std::function<void()>> listeners_;
  int nextListener_ = 1;
  bool chainRunning_ = false;
  int chainsStarted_ = 0;
  engine::TimerHandle scheduled_;
  std::unique_ptr<engine::net::Reachability> watch_;
  engine::ListenerId resumeListener_ = 0;
  std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};

}  // namespace game
