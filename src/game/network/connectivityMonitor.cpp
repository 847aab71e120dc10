/*
 * Keeps one reachable/unreachable state and tells listeners about it. Platform status reports set
 * it directly, while HEAD probes try hosts in turn until one answers and raise the state only if
 * it was down. A chain that fails throughout goes to the network error manager and leaves the
 * state alone; onConnectivityError() is what lowers it and schedules another chain. Callbacks hold
 * a weak reference to alive_, so one that arrives after destruction does nothing.
 */
#include "network/connectivityMonitor.h"

#include <random>

#include "app.h"
#include "engine/events.h"
#include "engine/net/httpClient.h"
#include "engine/net/reachability.h"
#include "network/client.h"
#include "network/httpService.h"
#include "network/networkErrorManager.h"
#include "startup/constants.h"
#include "startup/utils.h"
#include "startup/variables.h"

namespace game {

ConnectivityMonitor& App::connectivityMonitor() { return module<ConnectivityMonitor>(); }

ConnectivityMonitor::ConnectivityMonitor(App& app) : app_(app) {}

ConnectivityMonitor::~ConnectivityMonitor() {
  scheduled_.cancel();
  if (resumeListener_) app_.rt().removeSystemListener(resumeListener_);
}

int ConnectivityMonitor::addListenerId(std::function<void()> listener) {
  int id = nextListener_++;
  listeners_[id] = std::move(listener);
  return id;
}

void ConnectivityMonitor::_reachabilityUpdate(bool reachable) {
  reachable_ = reachable;
  beforeFirstPoll_ = false;
  // Iterating a copy lets a listener add or remove listeners during the round. One removed
  // meanwhile is skipped by the lookup, and one added waits for the next update.
  auto copy = listeners_;
  for (auto& [id, fn] : copy)
    if (listeners_.count(id) && fn) fn();
}

void ConnectivityMonitor::start() {
  if (!app_.options().watchReachability) return;
  if (!engine::net::Reachability::canDetectStatusChanges()) {
    app_.utils().printError("Cannot detect Network state changes");
    probe();
    return;
  }
  std::string host = app_.client().serverHost();
  if (!host.empty() && host.back() == '/') host.pop_back();
  engine::net::ReachabilityOptions o;
  // The watcher takes host and port separately: "host:8443/" has lost its slash above and becomes
  // "host" with port 8443. Without a colon the port option keeps its default.
  if (auto colon = host.rfind(':'); colon != std::string::npos) {
    o.port = std::atoi(host.c_str() + colon + 1);
    host.resize(colon);
  }
  std::weak_ptr<const void> alive = alive_;
  watch_ = std::make_unique<engine::net::Reachability>(
      app_.rt(), host,
      [this, alive](const engine::net::ReachabilityStatus& s) {
        if (!alive.expired()) _reachabilityUpdate(s.isReachable);
      },
      o);
}

void ConnectivityMonitor::startCheckOnResume() {
  // Repeated calls keep a single resume listener, but each still asks for a probe.
  if (!resumeListener_) {
    std::weak_ptr<const void> alive = alive_;
    resumeListener_ = app_.rt().addSystemListener([this, alive](const engine::SystemEvent& e) {
      if (!alive.expired() && e.type == engine::SystemEventType::applicationResume) probe();
    });
  }
  probe();
}

std::vector<std::string> ConnectivityMonitor::probeHosts() {
  std::string server = app_.client().serverHost();
  auto& vars = app_.variables();
  std::string maker = server;
  if (auto* m = vars.get("ProbeMakerHost"); m && m->is_string()) maker = m->get<std::string>();
  std::vector<std::string> publics;
  if (auto* p = vars.get("ProbePublicHosts"); p && p->is_array())
    for (auto& h : *p)
      if (h.is_string()) publics.push_back(h.get<std::string>());
  // With neither variable set, all three entries are the server, so a chain tries it up to three
  // times.
  std::string pick = server;
  if (!publics.empty())
    pick = publics[std::uniform_int_distribution<std::size_t>(0, publics.size() - 1)(app_.random())];
  return {server, maker, pick};
}

void ConnectivityMonitor::probe() {
  if (chainRunning_ || scheduled_.isActive()) return;
  chainRunning_ = true;
  ++chainsStarted_;
  step(0, probeHosts());
}

void ConnectivityMonitor::step(std::size_t index, std::vector<std::string> hosts) {
  engine::net::HttpRequest req;
  req.method = "HEAD";
  req.url = "https://" + hosts[index];
  req.timeoutSeconds = app_.constants().networkTimeout;
  req.followRedirects = false;
  std::weak_ptr<const void> alive = alive_;
  app_.http().request(std::move(req), [this, alive, index, hosts](const engine::net::HttpCompletion& c) {
    if (alive.expired()) return;
    // With three hosts, errors at index 0 and 1 move on; an error at index 2 ends the chain.
    if (c.isError && index + 1 < hosts.size()) return step(index + 1, hosts);
    // Cleared before errors or updates go out, because a probe requested from there would be
    // dropped while the flag is set.
    chainRunning_ = false;
    if (c.isError) {
      ServerAnswer a;
      a.isError = true;
      a.response = c.response;
      a.url = c.url;
      app_.networkErrorManager().onLowLevelError(a);
      return;
    }
    if (!reachable_) _reachabilityUpdate(true);
  });
}

void ConnectivityMonitor::onConnectivityError() {
  // Also before the first poll: otherwise the state would never leave its start and the
  // listeners waiting for the first check would never hear it.
  if (reachable_ || beforeFirstPoll_) _reachabilityUpdate(false);
  if (chainRunning_ || scheduled_.isActive()) return;
  std::weak_ptr<const void> alive = alive_;
  scheduled_ = app_.rt().performWithDelay(reprobeDelayMs, [this, alive] {
    if (alive.expired()) return;
    // The handle is emptied first, since probe() returns early while a timer counts as active.
    scheduled_ = {};
    probe();
  });
}

}  // namespace game
