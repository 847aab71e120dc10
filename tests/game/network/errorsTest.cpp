// The error manager, the connectivity monitor and the global logout.
#include <gtest/gtest.h>

#include <filesystem>

#include "app.h"
#include "data/matchDataModule.h"
#include "game/data/modelFixtures.h"
#include "network/answerDecoder.h"
#include "network/client.h"
#include "network/connectivityMonitor.h"
#include "network/netUtils.h"
#include "network/networkErrorManager.h"
#include "network/requestManager.h"
#include "network/requests.h"
#include "storyboard/storyboard.h"
#include "support/onlineHarness.h"

namespace {

using game::ServerAnswer;
using testing_support::OnlineHarness;
using testing_support::ScriptedAnswer;

// Five seconds over 150 frames is 33.3 ms a frame, so this count holds only while the harness
// advances at 30 frames per second.
constexpr int kReprobeFrames = 150;  // 5000 ms

// The server runs whatever `host` is. A test can therefore point the first host at a closed port
// and still have a live server to name in `vars`.
OnlineHarness::Options opts(std::string host, bool reachable, std::string vars = {}) {
  OnlineHarness::Options o{.startServer = true, .serverHost = std::move(host), .reachable = reachable,
                           .version = "1.0.0", .variablesJson = std::move(vars)};
  return o;
}

// Nothing listens on this port, so a connection to it fails without a scripted answer. The form,
// host, port and closing slash, is the one the ProbeMakerHost variable also takes.
std::string closedHost() { return "127.0.0.1:" + std::to_string(testing_support::closedLoopbackPort()) + "/"; }

// Built by hand and passed straight to onLowLevelError, so the tests reach the transport error
// path without a request and can check its effects on the next line, without pumping.
ServerAnswer transportFailure() {
  ServerAnswer a;
  a.isError = true;
  a.response = "Could not connect to the server.";
  return a;
}

TEST(NetworkErrors, PopupsByStatus) {
  OnlineHarness h(opts({}, true));
  auto& native = h.app().rt().native();
  // The two answers are used in order, one per request: the first profile call meets 823, the
  // second 403.
  h.script("GET", "/rest/game/profile", std::vector<ScriptedAnswer>{{823, ""}, {403, ""}});
  h.app().client().getPlayerProfile([](const ServerAnswer&) {});
  ASSERT_TRUE(h.pump([&] { return !h.alertTitles().empty(); }));
  EXPECT_EQ(h.alertTitles().back(), "Update needed");
  EXPECT_EQ(h.scene(), "scenes.login");
  // Button index 1 is the one that leads to the update URL. Two frames run before the opened URLs
  // are read.
  native.clickAlert(native.currentAlert(), 1);
  h.frames(2);
  ASSERT_FALSE(native.openedURLs().empty());
  EXPECT_EQ(native.openedURLs().back(), h.app().client().getUpdateURL());

  h.app().client().getPlayerProfile([](const ServerAnswer&) {});
  ASSERT_TRUE(h.pump([&] { return !h.alertTitles().empty(); }));
  auto alert = native.currentAlert();
  EXPECT_EQ(alert->title, "Oops!");
  // The tail "\n(403)" is six characters, the newline included, hence the 6. Only the end is
  // compared, so the wording before the code may change freely.
  EXPECT_EQ(alert->message.substr(alert->message.size() - 6), "\n(403)");
  // Two failures have happened by now but there is one entry, so the 823 popup leaves no tracking
  // entry.
  EXPECT_EQ(h.tracked().size(), 1u);  // the generic error is tracked
}

// The version string is what sets this harness apart from the "1.0.0" ones. The message must carry
// the status code in quotes, while the password's value from the body must not appear in it.
TEST(NetworkErrors, ADevelopmentBuildShowsTheAnswerMasked) {
  OnlineHarness dev(OnlineHarness::Options{.startServer = true, .serverHost = {}, .reachable = true,
                                           .version = "dev-build", .variablesJson = {}});
  dev.script("GET", "/rest/game/profile", ScriptedAnswer{418, R"({"password":"hunter22"})"});
  dev.app().client().getPlayerProfile([](const ServerAnswer&) {});
  ASSERT_TRUE(dev.pump([&] { return !dev.alertTitles().empty(); }));
  auto alert = dev.app().rt().native().currentAlert();
  EXPECT_NE(alert->message.find("server code: \"418\""), std::string::npos) << alert->message;
  EXPECT_EQ(alert->message.find("hunter22"), std::string::npos) << alert->message;
}

TEST(NetworkErrors, ASecondTransportFailureDoesNotLogOutAgain) {
  OnlineHarness h(opts({}, true));
  auto& em = h.app().networkErrorManager();
  em.onLowLevelError(transportFailure());
  EXPECT_EQ(h.scene(), "scenes.noConnection");
  EXPECT_FALSE(h.app().connectivityMonitor().isReachable());
  auto& md = h.app().matchData();
  // The match goes in after the first failure because a logout empties the active list. If the
  // second failure logged out again, the length below would be 0. Inserted earlier, the match
  // would be gone already and prove nothing.
  md.insertActiveMatch(md.createFromTable(model_test::completeGame()));
  em.onLowLevelError(transportFailure());
  EXPECT_EQ(md.activeMatchesLength(), 1);  // no second logout
  // Both failures are tracked, even though only the first one changes the scene.
  EXPECT_EQ(h.tracked().size(), 2u);
}

// Without an argument the logout ends on the login scene, and with a scene name it ends there
// instead. The match is inserted first so that the empty list afterwards is a result and not the
// starting state.
TEST(NetworkErrors, TheGlobalLogout) {
  OnlineHarness h(opts({}, true));
  auto& md = h.app().matchData();
  md.insertActiveMatch(md.createFromTable(model_test::completeGame()));
  h.app().netUtils().logout();
  EXPECT_EQ(h.scene(), "scenes.login");
  EXPECT_EQ(md.activeMatchesLength(), 0);
  EXPECT_TRUE(h.app().playerData().players().empty());
  h.frames(30);
  h.app().netUtils().logout("scenes.noConnection");
  EXPECT_EQ(h.scene(), "scenes.noConnection");
}

// A status report before anything else: the first poll is over, the listeners run.
TEST(Connectivity, TheFirstStatusReportEndsTheFirstPoll) {
  OnlineHarness h(OnlineHarness::Options{.startServer = false, .serverHost = closedHost(), .reachable = false,
                                         .version = {}, .variablesJson = {}, .dictionaryOnDisk = true,
                                         .watchReachability = true});
  auto& m = h.app().connectivityMonitor();
  int calls = 0;
  // Registered before start(), so a report that arrives early is still counted.
  m.addListener([&] { ++calls; });
  m.start();
  EXPECT_TRUE(m.beforeFirstPoll());
  // The loop is bounded at 200 turns, so a report that never comes fails the expectation below
  // instead of hanging. Each turn runs one frame and then settles, leaving room for a report that
  // arrives between frames.
  for (int i = 0; i < 200 && m.beforeFirstPoll(); ++i) {
    h.frames(1);
    h.settle(5);
  }
  EXPECT_FALSE(m.beforeFirstPoll());
  EXPECT_FALSE(m.isReachable());
  EXPECT_EQ(calls, 1);
}

// The first host is a closed port and the second, given by the variable, is the harness's own
// server. One host that answers is enough to count as reachable.
TEST(Connectivity, AReachableSecondHostCounts) {
  OnlineHarness h(opts(closedHost(), false, R"({"ProbeMakerHost":"127.0.0.1:{PORT}/"})"));
  auto& m = h.app().connectivityMonitor();
  m.probe();
  ASSERT_TRUE(h.pump([&] { return !m.isProbing(); }));
  EXPECT_TRUE(m.isReachable());
  // The attempt on the closed port cannot show up here, so this single HEAD is the one sent to the
  // second host.
  EXPECT_EQ(h.server().requests().size(), 1u);
  EXPECT_EQ(h.server().requests()[0].method, "HEAD");
  EXPECT_EQ(h.scene(), "");
}

// With no server at all the probe fails on its own, without start() or a status report. That
// failure must end the first poll, call the listener once, schedule the next probe and move to the
// no-connection scene.
TEST(Connectivity, AFailedFirstProbeEndsTheFirstPoll) {
  OnlineHarness h(OnlineHarness::Options{.startServer = false, .serverHost = closedHost(), .reachable = false,
                                         .version = {}, .variablesJson = {}});
  auto& m = h.app().connectivityMonitor();
  int calls = 0;
  m.addListener([&] { ++calls; });
  m.probe();
  ASSERT_TRUE(h.pump([&] { return !m.isProbing(); }));
  EXPECT_FALSE(m.beforeFirstPoll());
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(m.isProbeScheduled());
  EXPECT_EQ(h.scene(), "scenes.noConnection");
}

// Ten transport failures and two resumes: one probe chain, 5000 ms after the first failure.
TEST(Connectivity, OneProbeChainAtATime) {
  OnlineHarness h(opts({}, true));
  auto& m = h.app().connectivityMonitor();
  // Starts the first chain at once. It is pumped to its end before the failures, so that they meet
  // an idle monitor and have to schedule a new probe.
  m.startCheckOnResume();
  EXPECT_EQ(m.probeChainsStarted(), 1);
  ASSERT_TRUE(h.pump([&] { return !m.isProbing(); }));
  for (int i = 0; i < 10; ++i) h.app().networkErrorManager().onLowLevelError(transportFailure());
  h.app().rt().dispatchSystemEvent(engine::SystemEventType::applicationResume);
  h.app().rt().dispatchSystemEvent(engine::SystemEventType::applicationResume);
  // Still 1, because a scheduled probe is counted when it starts, not when it is planned. The nine
  // further failures and both resumes must neither add a chain nor start one early.
  EXPECT_EQ(m.probeChainsStarted(), 1);
  // Stops one frame short: after 149 frames the count is still 1, and the 150th makes it 2. A
  // later failure that restarted the delay would go unnoticed here, as no frame runs between the
  // ten.
  h.frames(kReprobeFrames - 1);
  EXPECT_EQ(m.probeChainsStarted(), 1);
  h.frames(1);
  EXPECT_EQ(m.probeChainsStarted(), 2);
  ASSERT_TRUE(h.pump([&] { return !m.isProbing(); }));
  // The failures had set the monitor to unreachable, so this true comes from the second probe.
  EXPECT_TRUE(m.isReachable());
  auto heads = h.server().requests();
  std::size_t headCount = 0;
  // The comparison adds 1 for a HEAD and 0 for another method. The total of 2 is one request per
  // chain.
  for (auto& r : heads) headCount += r.method == "HEAD";
  EXPECT_EQ(headCount, 2u);
}

}  // namespace

namespace {

// A download past the cap of its kind is cut off as it arrives: nothing is stored under its
// name, no part of it is left, the dictionary's notice runs (so a later update may try again),
// and the player meets the malformed answer's popup, not the no-connection screen.
TEST(NetworkErrors, ADictionaryPastItsCapIsCutOffAndTakenAsMalformed) {
  namespace fs = std::filesystem;
  OnlineHarness h(opts({}, true));  // its own list on disk: the start downloads none
  // One byte over the cap, the smallest body that must be refused.
  h.script("GET", "/content/dictionary.txt",
           ScriptedAnswer{200, std::string(game::AnswerDecoder::maxDictionaryBytes + 1, 'A'), "text/plain"});
  const fs::path tmp = h.app().rt().files().dir(engine::BaseDir::temporary);
  bool completed = false, failed = false;
  h.app().requests().getDictionary(tmp.string(), "words", [&] { completed = true; }, [&] { failed = true; });
  // Waits for either callback, so a download wrongly taken as complete fails the expectations
  // below at once rather than running out the wait.
  ASSERT_TRUE(h.pump([&] { return completed || failed; }));
  h.frames(2);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(fs::exists(tmp / "words"));
  // A partial file would carry this prefix followed by a varying suffix, so the folder is searched
  // by name fragment instead of testing one path.
  for (const auto& e : fs::directory_iterator(tmp))
    EXPECT_EQ(e.path().filename().string().find(".words.part-"), std::string::npos) << e.path();
  ASSERT_EQ(h.tracked().size(), 1u);
  // rfind with position 0 can match only at the start, which makes this a prefix test. The rest of
  // the entry is left open.
  EXPECT_EQ(h.tracked()[0].rfind("Malformed answer|1721|", 0), 0u) << h.tracked()[0];
  EXPECT_EQ(h.scene(), "scenes.login");
}

}  // namespace
