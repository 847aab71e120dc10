// The request queue against the server double: retry classes, hold-back, the busy
// indicator, the reconnect text, ids and logout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app.h"
#include "data/dictionarySingleton.h"
#include "network/netUtils.h"
#include "plugins/kestrunWrapper.h"
#include "store/store.h"
#include "devserver/devServer.h"
#include "network/activityIndicatorManager.h"
#include "network/client.h"
#include "network/connectivityMonitor.h"
#include "network/requestManager.h"
#include "startup/constants.h"
#include "support/onlineHarness.h"

namespace {

using game::ActivityCategory;
using game::RequestInfo;
using game::ServerAnswer;
using testing_support::OnlineHarness;
using testing_support::ScriptedAnswer;

constexpr int kRetryFrames = 45;  // 1500 ms at 30 frames a second

struct Outcome {
  int ok = 0, fail = 0;
  ServerAnswer last;
};

// A profile fetch: one retry (the common GET class).
void fetchProfile(OnlineHarness& h, Outcome& out, bool withFail) {
  game::AnswerFn fail;
  if (withFail)
    fail = [&out](const ServerAnswer& a) {
      ++out.fail;
      out.last = a;
    };
  h.app().client().getPlayerProfile(
      [&out](const ServerAnswer& a) {
        ++out.ok;
        out.last = a;
      },
      fail);
}

bool settled(OnlineHarness& h, const Outcome& o) {
  return o.ok + o.fail > 0 || h.app().requestManager().pendingCount() == 0;
}

// Runs the first answer, the retry (when there is one) and the final answer.
void runOut(OnlineHarness& h, Outcome& o) {
  for (int i = 0; i < 3 && !settled(h, o); ++i) {
    h.pump([&] { return settled(h, o) || !h.app().requestManager().pending(1) ||
                        !h.app().requestManager().pending(1)->isInTransmission(); });
    if (settled(h, o)) break;
    h.frames(kRetryFrames + 1);
  }
  h.pump([&] { return settled(h, o); });
}

enum class End { success, failure, loginPopup, noConnection };

struct Case {
  const char* name;
  int status;  // 0: a transport case below
  const char* body;
  devserver::Fault fault;
  int sends;
  End withFail, withoutFail;
  const char* alert = "";  // the popup title without a failure callback
};

class RetryClasses : public ::testing::TestWithParam<std::tuple<Case, bool>> {};

TEST_P(RetryClasses, SendsAndWhereTheAnswerEnds) {
  auto [c, withFail] = GetParam();
  OnlineHarness h(OnlineHarness::Options{.startServer = true, .serverHost = {}, .reachable = true,
                                         .version = "1.0.0", .variablesJson = {}});
  h.app().constants().networkTimeout = 0.3;
  if (c.status) h.script("GET", "/rest/game/profile", std::vector<ScriptedAnswer>(2, ScriptedAnswer{c.status, c.body}));
  else h.server().setFault("/rest/game/profile", c.fault);
  Outcome o;
  fetchProfile(h, o, withFail);
  runOut(h, o);
  EXPECT_EQ(h.hits("/rest/game/profile"), static_cast<std::size_t>(c.sends)) << c.name;
  End end = withFail ? c.withFail : c.withoutFail;
  switch (end) {
    case End::success:
      EXPECT_EQ(o.ok, 1) << c.name;
      EXPECT_EQ(o.fail, 0) << c.name;
      break;
    case End::failure:
      EXPECT_EQ(o.fail, 1) << c.name;
      EXPECT_EQ(o.last.status, c.status) << c.name;
      EXPECT_EQ(h.scene(), "") << c.name;
      break;
    case End::loginPopup:
      EXPECT_EQ(o.ok + o.fail, 0) << c.name;
      EXPECT_EQ(h.scene(), "scenes.login") << c.name;
      ASSERT_FALSE(h.alertTitles().empty()) << c.name;
      EXPECT_EQ(h.alertTitles().back(), c.alert) << c.name;
      break;
    case End::noConnection:
      // A failure callback never sees a transport failure.
      EXPECT_EQ(o.ok + o.fail, 0) << c.name;
      EXPECT_EQ(h.scene(), "scenes.noConnection") << c.name;
      break;
  }
  EXPECT_EQ(h.app().requestManager().pendingCount(), 0);
}

devserver::Fault none() { return {}; }

const Case kCases[] = {
    {"500", 500, "oops", none(), 2, End::failure, End::loginPopup, "Oops!"},
    {"825", 825, "", none(), 2, End::failure, End::loginPopup, "Oops!"},
    {"empty 200", 200, "", none(), 2, End::success, End::success},
    {"timeout", 0, "", devserver::Fault::delay(1500), 2, End::noConnection, End::noConnection},
    {"drop", 0, "", devserver::Fault::drop(), 1, End::noConnection, End::noConnection},
    {"404", 404, "no", none(), 1, End::failure, End::loginPopup, "Oops!"},
    {"822", 822, "", none(), 1, End::failure, End::loginPopup, "Logged in elsewhere"},
    {"823", 823, "", none(), 1, End::failure, End::loginPopup, "Update needed"},
    {"204", 204, "", none(), 1, End::success, End::success},
    {"827", 827, "", none(), 1, End::success, End::success},
    {"828", 828, "", none(), 1, End::success, End::success},
};

// A case's name as a test name: letters and digits, the rest '_'.
std::string testName(std::string n, const char* suffix) {
  for (auto& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n + suffix;
}

INSTANTIATE_TEST_SUITE_P(Queue, RetryClasses, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& info) {
                           return testName(std::get<0>(info.param).name,
                                           std::get<1>(info.param) ? "_withFail" : "_withoutFail");
                         });

// No server at all: a refused port and a name that never resolves are retried once, then end
// on the no-connection screen.
TEST(RequestQueue, UnreachableHostsAreRetriedThenEndOnTheNoConnectionScreen) {
  for (std::string host : {"127.0.0.1:" + std::to_string(testing_support::closedLoopbackPort()),
                           std::string("game.invalid")}) {
    OnlineHarness h(OnlineHarness::Options{.startServer = false, .serverHost = host, .reachable = true,
                                           .version = {}, .variablesJson = {}});
    Outcome o;
    fetchProfile(h, o, true);
    auto& rm = h.app().requestManager();
    ASSERT_TRUE(h.pump([&] { return rm.pending(1) && rm.pending(1)->retryScheduled; })) << host;
    EXPECT_EQ(rm.pending(1)->retryCount, 1);
    h.frames(kRetryFrames);
    ASSERT_TRUE(h.pump([&] { return rm.pendingCount() == 0; })) << host;
    EXPECT_EQ(o.ok + o.fail, 0) << host;
    EXPECT_EQ(h.scene(), "scenes.noConnection") << host;
  }
}

TEST(RequestQueue, TransportTextsThatAreRetried) {
  using game::RequestManager;
  EXPECT_TRUE(RequestManager::isRetryableTransportText("The request timed out."));
  EXPECT_TRUE(RequestManager::isRetryableTransportText("Operation timed out after 300 ms"));
  EXPECT_TRUE(RequestManager::isRetryableTransportText("Could not connect to the server."));
  EXPECT_TRUE(RequestManager::isRetryableTransportText("The Internet connection appears to be offline"));
  EXPECT_TRUE(RequestManager::isRetryableTransportText("A server with the specified hostname could not be found."));
  EXPECT_FALSE(RequestManager::isRetryableTransportText("SSL certificate problem: unable to get local issuer"));
  EXPECT_FALSE(RequestManager::isRetryableTransportText("Transferred a partial file"));
  EXPECT_FALSE(RequestManager::isRetryableTransportText("could not connect to the server"));  // case matters
}

// Two sequential requests back to back: the second waits, then goes out exactly 1500 ms
// after the first one's answer; the wait is no retry of its own.
TEST(RequestQueue, SequentialRequestsGoOutOneAtATime) {
  OnlineHarness h;
  auto& app = h.app();
  auto match = std::make_shared<game::data::MatchData>();
  match->id = game::data::Id("7");
  int done = 0;
  app.client().skipWordUsed(match, 1, [&] { ++done; });
  app.client().powerUpClueUsed(match, 1, "clue", [&] { ++done; });
  auto& rm = app.requestManager();
  ASSERT_TRUE(h.pump([&] { return done == 1; }));
  EXPECT_EQ(h.hits("/rest/game/powerups/clue/7"), 0u);
  ASSERT_TRUE(rm.pending(2));
  EXPECT_EQ(rm.pending(2)->retryCount, 0);
  h.frames(kRetryFrames - 1);
  h.settle();
  EXPECT_EQ(h.hits("/rest/game/powerups/clue/7"), 0u);
  h.frames(1);
  ASSERT_TRUE(h.pump([&] { return done == 2; }));
  EXPECT_EQ(h.hits("/rest/game/powerups/clue/7"), 1u);
}

// A sequential request made while the one before it waits for its retry (not on the wire)
// waits behind it: it goes out after that retry's answer, so the server gets them in order.
TEST(RequestQueue, ASequentialRequestWaitsWhileTheOneBeforeItWaitsForItsRetry) {
  OnlineHarness h;
  h.script("POST", "/rest/game/skipword/7", std::vector<ScriptedAnswer>{{500, "x"}});
  auto match = std::make_shared<game::data::MatchData>();
  match->id = game::data::Id("7");
  auto& rm = h.app().requestManager();
  int skip = 0, hint = 0;
  h.app().client().skipWordUsed(match, 1, [&] { ++skip; });
  ASSERT_TRUE(h.pump([&] { return rm.pending(1)->retryScheduled; }));
  h.app().client().powerUpHintUsed(match, 1, "A", [&] { ++hint; });
  h.settle();
  EXPECT_EQ(h.hits("/rest/game/powerups/hint/7"), 0u) << "held back behind the skip's retry";
  h.frames(kRetryFrames);
  ASSERT_TRUE(h.pump([&] { return skip == 1; }));
  EXPECT_EQ(h.hits("/rest/game/powerups/hint/7"), 0u);
  h.frames(kRetryFrames);
  ASSERT_TRUE(h.pump([&] { return hint == 1; }));
  std::vector<std::string> order;
  for (const auto& r : h.server().requests()) order.push_back(r.path);
  EXPECT_EQ(order, (std::vector<std::string>{"/rest/game/skipword/7", "/rest/game/skipword/7",
                                             "/rest/game/powerups/hint/7"}));
}

// A postponed sequential request with one retry keeps it for its own failure: its first send
// times out, it goes out again, and only that second time-out aborts it, in the error manager.
TEST(RequestQueue, APostponedRequestKeepsItsRetry) {
  OnlineHarness h;
  h.app().constants().networkTimeout = 0.3;
  h.server().setFault("/rest/game/powerups/clue/7", devserver::Fault::delay(1500));
  auto match = std::make_shared<game::data::MatchData>();
  match->id = game::data::Id("7");
  auto& rm = h.app().requestManager();
  int failures = 0;
  h.app().client().skipWordUsed(match, 1, [] {});
  h.app().client().powerUpClueUsed(match, 1, "", [] {}, [&](const ServerAnswer&) { ++failures; });
  ASSERT_TRUE(h.pump([&] { return rm.pendingCount() == 1; }));
  h.frames(kRetryFrames);
  ASSERT_TRUE(h.pump([&] { return rm.pending(2) && rm.pending(2)->retryScheduled; }));
  EXPECT_EQ(rm.pending(2)->retryCount, 1) << "its own time-out, its one retry";
  EXPECT_EQ(h.scene(), "");
  h.frames(kRetryFrames);
  ASSERT_TRUE(h.pump([&] { return rm.pendingCount() == 0; }));
  EXPECT_EQ(h.hits("/rest/game/powerups/clue/7"), 2u);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(h.scene(), "scenes.noConnection");
}

// Three requests failing faster than their timers: each answer schedules the lowest waiting
// one without a retry; none is scheduled twice or on the wire twice.
TEST(RequestQueue, EachAnswerSchedulesTheLowestWaitingRequestOnce) {
  OnlineHarness h;
  h.script("GET", "/rest/game/profile", std::vector<ScriptedAnswer>(6, ScriptedAnswer{500, "x"}));
  auto& rm = h.app().requestManager();
  int failed = 0;
  for (int i = 0; i < 3; ++i) h.app().client().getPlayerProfile([](const ServerAnswer&) {}, [&](const ServerAnswer&) { ++failed; });
  auto allAnswered = [&] {
    for (int id = 1; id <= 3; ++id)
      if (!rm.pending(id) || rm.pending(id)->isInTransmission()) return false;
    return true;
  };
  ASSERT_TRUE(h.pump(allAnswered));
  int scheduled = 0;
  for (int id = 1; id <= 3; ++id) {
    auto r = rm.pending(id);
    ASSERT_TRUE(r);
    EXPECT_LE(r->timerHandles.size(), 1u);
    scheduled += r->retryScheduled;
    EXPECT_FALSE(r->isInTransmission());
  }
  EXPECT_EQ(scheduled, 3);
  for (int round = 0; round < 4 && failed < 3; ++round) {
    h.frames(kRetryFrames * 3);
    h.pump([&] { return failed == 3; }, 2);
  }
  EXPECT_EQ(failed, 3);
  EXPECT_EQ(h.hits("/rest/game/profile"), 6u);
}

TEST(RequestQueue, TheBusyIndicatorCountsBlockingRequests) {
  OnlineHarness h;
  auto& busy = h.app().activityIndicatorManager();
  auto& rm = h.app().requestManager();
  auto match = std::make_shared<game::data::MatchData>();
  match->id = game::data::Id("7");
  int done = 0;
  h.app().client().skipWordUsed(match, 1, [&] { ++done; });
  EXPECT_FALSE(busy.isVisible(ActivityCategory::network));
  h.app().client().powerUpHintUsed(match, 1, "B", [&] { ++done; });
  EXPECT_TRUE(busy.isVisible(ActivityCategory::network));
  EXPECT_TRUE(rm.indicatorFlag());
  ASSERT_TRUE(h.pump([&] { return done == 1; }));
  EXPECT_TRUE(busy.isVisible(ActivityCategory::network));  // one blocking request is left
  h.frames(kRetryFrames);
  ASSERT_TRUE(h.pump([&] { return done == 2; }));
  EXPECT_FALSE(busy.isVisible(ActivityCategory::network));

  // Made while "network" shows for someone else: the queue's flag stays off.
  busy.show(ActivityCategory::network);
  h.app().client().skipWordUsed(match, 1, [&] { ++done; });
  h.app().client().skipWordUsed(match, 1, [&] { ++done; });
  EXPECT_FALSE(rm.indicatorFlag());
  EXPECT_EQ(busy.count(ActivityCategory::network), 1);
}

TEST(RequestQueue, AReconnectTextShowsWhileARetryRuns) {
  OnlineHarness h;
  h.script("GET", "/rest/game/profile", std::vector<ScriptedAnswer>{{500, "x"}, {200, "{}"}});
  h.script("GET", "/rest/game/actives/5", std::vector<ScriptedAnswer>{{500, "x"}});
  auto& rm = h.app().requestManager();
  int ok = 0;
  h.app().client().getPlayerProfile([&](const ServerAnswer&) { ++ok; });
  ASSERT_TRUE(h.pump([&] { return rm.pending(1)->retryScheduled; }));
  EXPECT_FALSE(rm.isReconnectTextShown());
  h.frames(kRetryFrames);
  EXPECT_TRUE(rm.isReconnectTextShown());
  EXPECT_EQ(rm.reconnectTextObject()->text(), "Reconnecting, Please Wait...");
  ASSERT_TRUE(h.pump([&] { return ok == 1; }));
  EXPECT_FALSE(rm.isReconnectTextShown());  // gone when a request leaves

  // And at logout.
  auto player = h.app().playerData().create(game::data::Id("5"));
  h.app().client().getActiveGames(player, [](const ServerAnswer&) {});
  ASSERT_TRUE(h.pump([&] { return rm.pending(2)->retryScheduled; }));
  h.frames(kRetryFrames);
  EXPECT_TRUE(rm.isReconnectTextShown());
  rm.logout();
  EXPECT_FALSE(rm.isReconnectTextShown());
}

// After logout the ids start again at 1; the old request's late answer is dropped and does
// not touch the new request with the same id.
TEST(RequestQueue, AnAnswerBelongsToTheRequestThatSentIt) {
  OnlineHarness h;
  h.server().setFault("/rest/game/profile", devserver::Fault::delay(300));
  auto& rm = h.app().requestManager();
  int oldOk = 0, newOk = 0;
  h.app().client().getPlayerProfile([&](const ServerAnswer&) { ++oldOk; });
  EXPECT_EQ(rm.nextId(), 2);
  rm.logout();
  EXPECT_EQ(rm.nextId(), 1);
  h.server().clearFaults();
  h.script("GET", "/rest/game/completed/5", std::vector<ScriptedAnswer>(1, ScriptedAnswer{200, "{}"}));
  auto player = h.app().playerData().create(game::data::Id("5"));
  h.server().setFault("/rest/game/completed/5", devserver::Fault::delay(800));
  h.app().client().getCompletedGames(player, [&](const ServerAnswer&) { ++newOk; });
  EXPECT_EQ(rm.pending(1)->info.reqType, "1717");
  ASSERT_TRUE(h.pump([&] { return h.hits("/rest/game/profile") == 1; }));
  h.settle(400);  // the old answer has come and gone
  EXPECT_EQ(oldOk, 0);
  ASSERT_TRUE(rm.pending(1));
  EXPECT_TRUE(rm.pending(1)->isSending());
  ASSERT_TRUE(h.pump([&] { return newOk == 1; }));
}

// Mends: a success while the monitor says unreachable is final (a save stored once);
// failures are still retried then; the next waiting request is scheduled after an abort;
// logout clears the queue's indicator flag.
TEST(RequestQueue, ASuccessWhileUnreachableIsNotSentAgain) {
  OnlineHarness h;
  h.app().connectivityMonitor()._reachabilityUpdate(false);
  auto match = std::make_shared<game::data::MatchData>();
  match->id = game::data::Id("7");
  match->currentRound = 1;
  auto player = h.app().playerData().create(game::data::Id("5"));
  int saved = 0;
  h.app().client().saveAtt(match, player, 3, "LATER", "CRANE", [&](const ServerAnswer&) { ++saved; });
  ASSERT_TRUE(h.pump([&] { return saved == 1; }));
  h.frames(kRetryFrames * 2);
  h.settle();
  EXPECT_EQ(h.hits("/rest/game/attempts/save/7/5"), 1u);

  h.script("GET", "/rest/game/profile", std::vector<ScriptedAnswer>{{404, "no"}, {404, "no"}});
  int failed = 0;
  h.app().client().getPlayerProfile([](const ServerAnswer&) {}, [&](const ServerAnswer&) { ++failed; });
  ASSERT_TRUE(h.pump([&] { return h.app().requestManager().pendingCount() == 1 &&
                                  h.app().requestManager().pending(2)->retryScheduled; }));
  h.frames(kRetryFrames);
  ASSERT_TRUE(h.pump([&] { return failed == 1; }));
  EXPECT_EQ(h.hits("/rest/game/profile"), 2u);
}

TEST(RequestQueue, RetriesGoOnAfterAnAbort) {
  OnlineHarness h;
  h.script("POST", "/rest/game/skipword/7", std::vector<ScriptedAnswer>(2, ScriptedAnswer{500, "x"}));
  auto match = std::make_shared<game::data::MatchData>();
  match->id = game::data::Id("7");
  auto& rm = h.app().requestManager();
  int skipFailed = 0, hintDone = 0;
  h.app().client().skipWordUsed(match, 1, [] {}, [&](const ServerAnswer&) { ++skipFailed; });
  h.app().client().powerUpHintUsed(match, 1, "A", [&] { ++hintDone; });  // held back
  ASSERT_TRUE(h.pump([&] { return rm.pending(1)->retryScheduled; }));
  h.frames(kRetryFrames);
  ASSERT_TRUE(h.pump([&] { return skipFailed == 1; }));  // aborted after its retry
  // The held-back request was scheduled after the abort.
  ASSERT_TRUE(rm.pending(2));
  EXPECT_TRUE(rm.pending(2)->retryScheduled);
  h.frames(kRetryFrames * 2);
  ASSERT_TRUE(h.pump([&] { return hintDone == 1; }));
}

TEST(RequestQueue, LogoutLeavesNoStaleHide) {
  OnlineHarness h;
  h.server().setFault("/rest/game/skipword/7", devserver::Fault::delay(300));
  auto match = std::make_shared<game::data::MatchData>();
  match->id = game::data::Id("7");
  auto& busy = h.app().activityIndicatorManager();
  auto& rm = h.app().requestManager();
  h.app().client().skipWordUsed(match, 1, [] {});
  h.app().client().skipWordUsed(match, 1, [] {});
  EXPECT_TRUE(rm.indicatorFlag());
  rm.logout();
  EXPECT_FALSE(rm.indicatorFlag());
  EXPECT_FALSE(busy.isVisible(ActivityCategory::network));
  // Another module's "network" survives the next answers.
  busy.show(ActivityCategory::network);
  h.script("GET", "/rest/game/profile", ScriptedAnswer{200, "{}"});
  int done = 0;
  h.app().client().getPlayerProfile([&](const ServerAnswer&) { ++done; });
  ASSERT_TRUE(h.pump([&] { return done == 1; }));
  h.settle(400);
  EXPECT_TRUE(busy.isVisible(ActivityCategory::network));
}

}  // namespace

namespace {

// A request that ends without an answer (its connection dropped, or cancelled by a logout)
// clears the in-progress mark of whoever sent it, so the next try sends again: the ad
// configuration, the dictionary download and the store file, each through the real queue.
struct Mark {
  const char* name;
  const char* path;
  std::function<void(OnlineHarness&)> start;   // sends the request (again)
  std::function<bool(OnlineHarness&)> inProgress;
  std::function<bool(OnlineHarness&)> done;    // the answer arrived and was taken
};

void writeStatic(OnlineHarness& h, const std::string& rel, const std::string& text) {
  // The double serves "/content/X" from the content folder's own "content" folder.
  auto p = std::filesystem::path(h.contentDir()) / "content" / rel;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

const Mark kMarks[] = {
    {"ad configuration", "/content/kestrun.json",
     [](OnlineHarness& h) {
       auto& ads = h.app().kestrunWrapper();
       ads.init();
       ads.onReachability(true);
     },
     [](OnlineHarness& h) { return h.app().kestrunWrapper().isFetchingConfig(); },
     [](OnlineHarness& h) { return h.app().kestrunWrapper().adConfig().has_value(); }},
    {"dictionary", "/content/dictionary.txt",
     [](OnlineHarness& h) { h.app().connectivityMonitor()._reachabilityUpdate(true); },
     [](OnlineHarness& h) { return h.app().dictionarySingleton().isDownloading(); },
     [](OnlineHarness& h) { return h.app().dictionarySingleton().isReady(); }},
    {"store file", "/content/store/items-ios-free.json",
     [](OnlineHarness& h) { h.app().store().getItems([](const auto&, const auto&) {}); },
     [](OnlineHarness& h) { return h.app().store().fetchingItems(); }, nullptr},
};

class UnansweredEnds : public ::testing::TestWithParam<std::tuple<Mark, bool>> {};

TEST_P(UnansweredEnds, ClearTheSendersMarkSoTheNextTrySendsAgain) {
  auto [m, byLogout] = GetParam();
  OnlineHarness::Options o;
  o.reachable = false;
  o.dictionaryOnDisk = false;
  OnlineHarness h(o);
  writeStatic(h, "kestrun.json", R"({"AfterAttempt3": true})");
  writeStatic(h, "dictionary.txt", "CRANE\nLATER\n");
  writeStatic(h, "store/items-ios-free.json", R"({"Items": []})");
  auto& rm = h.app().requestManager();
  h.server().setFault(m.path, byLogout ? devserver::Fault::delay(3000) : devserver::Fault::drop());
  m.start(h);
  EXPECT_TRUE(m.inProgress(h)) << m.name;
  if (byLogout) {
    ASSERT_TRUE(h.pump([&] { return h.hits(m.path) > 0 || rm.pendingCount() == 0; }));
    h.app().netUtils().logout();
    EXPECT_EQ(h.scene(), "scenes.login");
  } else {
    ASSERT_TRUE(h.pump([&] { return rm.pendingCount() == 0; })) << m.name;
    EXPECT_EQ(h.scene(), "scenes.noConnection") << m.name;
  }
  EXPECT_FALSE(m.inProgress(h)) << m.name << ": the mark outlived its request";
  h.server().clearFaults();
  const auto before = h.server().requestsTo(m.path).size();
  m.start(h);
  EXPECT_TRUE(m.inProgress(h) || (m.done && m.done(h))) << m.name;
  ASSERT_TRUE(h.pump([&] { return h.server().requestsTo(m.path).size() > before && rm.pendingCount() == 0; }))
      << m.name << ": not asked again";
  if (m.done) {
    EXPECT_TRUE(m.done(h)) << m.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Marks, UnansweredEnds, ::testing::Combine(::testing::ValuesIn(kMarks), ::testing::Bool()),
                         [](const auto& info) {
                           return testName(std::get<0>(info.param).name, std::get<1>(info.param) ? "_logout" : "_dropped");
                         });

}  // namespace
