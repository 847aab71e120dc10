/*
 * Checks reachability reports against real loopback sockets while frames are stepped. One test
 * closes and reopens a listener and expects one report per change; the other tries hosts that
 * cannot be reached and expects a single negative report. The callbacks append to vectors that the
 * tests poll through stepUntil, because reports come from the frame loop.
 */
#include "engine/net/reachability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "netFixture.h"

using engine::net::Reachability;
using engine::net::ReachabilityOptions;
using engine::net::ReachabilityStatus;
using testing_support::TestEngine;

namespace {

ReachabilityOptions options(int port) {
  ReachabilityOptions o;
  o.port = port;
  o.intervalMs = 1000;
  return o;
}

TEST(Reachability, ReportsAtStartAndOnEveryChange) {
  EXPECT_TRUE(Reachability::canDetectStatusChanges());
  TestEngine te;
  net_test::TcpListener host;
  std::vector<ReachabilityStatus> seen;
  std::vector<double> at;
  Reachability r(te.rt(), "127.0.0.1", [&](const ReachabilityStatus& s) {
    seen.push_back(s);
    at.push_back(te.rt().getTimer());
  }, options(host.port()));
  EXPECT_TRUE(seen.empty()) << "reported from the frame loop, not inside the constructor";
  ASSERT_TRUE(net_test::stepUntil(te, [&] { return !seen.empty(); }));
  EXPECT_EQ(seen[0], (ReachabilityStatus{true, false, true}));
  EXPECT_EQ(r.status(), seen[0]);

  // Probes that find nothing new stay silent.
  te.runFor(3500);
  EXPECT_EQ(seen.size(), 1u);

  host.close();
  double closedAt = te.rt().getTimer();
  ASSERT_TRUE(net_test::stepUntil(te, [&] { return seen.size() == 2; }));
  EXPECT_EQ(seen[1], (ReachabilityStatus{false, false, false}));
  // The bound is two intervals of 1000: up to one until the next tick, and the rest for the probe
  // to finish and report.
  EXPECT_LT(at[1] - closedAt, 2000) << "probes go on every interval";

  host.reopen();
  ASSERT_TRUE(net_test::stepUntil(te, [&] { return seen.size() == 3; }));
  EXPECT_TRUE(seen[2].isReachable);
  // One probe at a time, each on an interval tick: none starts before the tick after the last report.
  EXPECT_GE(at[2], std::floor(at[1] / 1000) * 1000 + 1000);
}

TEST(Reachability, AnUnreachableHostIsReportedAtStart) {
  // Three ways to fail: a loopback port without a listener, a name under the reserved .invalid
  // domain, which does not resolve, and a string that is no valid host name.
  struct Case {
    std::string host;
    int port;
  } cases[] = {{"127.0.0.1", net_test::closedPort()}, {"game.server.invalid", 443}, {"bad host/", 443}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    TestEngine te;
    std::vector<ReachabilityStatus> seen;
    Reachability r(te.rt(), c.host, [&](const ReachabilityStatus& s) { seen.push_back(s); },
                   options(c.port));
    ASSERT_TRUE(net_test::stepUntil(te, [&] { return !seen.empty(); }));
    EXPECT_FALSE(seen[0].isReachable);
    te.runFor(2500);
    EXPECT_EQ(seen.size(), 1u);
  }
}

}  // namespace
