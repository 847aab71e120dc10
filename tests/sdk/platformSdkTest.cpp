#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "devserver/devServer.h"
#include "devserver/routes/platformSdk.h"
#include "engine/net/httpClient.h"
#include "sdk/platformSdk.h"
#include "support/testEngine.h"

namespace {

using engine::Json;
using sdk::PlatformSdk;
using sdk::TrackingOutbox;
using testing_support::TempDir;
using testing_support::TestEngine;

// A file that can't be read comes back as empty text, just like an empty one.
std::string slurp(const std::string& path) { return engine::readFile(path).value_or(""); }

// A stand-in on a headless engine; the double and a client join once `connect` runs.
struct SdkRig {
  explicit SdkRig(std::string platform = "ios") : te(profile(platform)) {}
  static engine::DeviceProfile profile(const std::string& platform) {
    engine::DeviceProfile p;
    p.platform = platform;
    return p;
  }
  // The double, and the engine's HTTP client unless `withClient` is false (it comes later).
  void connect(bool withClient = true) {
    devserver::Options o;
    o.stateDir = state.path();
    server = std::make_unique<devserver::DevServer>(o);
    // Routes go in before start(), so the first request can already find them.
    ledger = devserver::addPlatformSdkRoutes(*server);
    server->start();
    if (withClient) makeClient();
  }
  void makeClient() {
    // Reads the CA file from the server, so connect() must have created it first.
    http = std::make_unique<engine::net::HttpClient>(te.rt(), engine::net::HttpClientOptions{server->caFile()});
  }
  // The address is copied here: an SDK made before connect() keeps an empty one even if the double
  // starts later. The callback holds the rig's pointer, so the rig must outlive the SDK.
  std::unique_ptr<PlatformSdk> make(PlatformSdk::Options o = {}) {
    auto s = std::make_unique<PlatformSdk>(te.rt(), o);
    std::string base = server ? server->baseUrl() : "";
    s->setServerUrl([base] { return base; });
    s->registerCallback([this](int e, int r, const Json& d) { events.push_back({e, r, d}); }, {});
    return s;
  }
  // Tests the predicate before the clock, so a condition that already holds succeeds without a
  // poll. The ten seconds are real time and no engine frame is stepped; without a client it just
  // sleeps and rechecks.
  template <class Pred>
  bool pump(Pred pred) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      if (http) http->poll();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  std::string outboxPath() { return te.rt().files().path(PlatformSdk::outboxFileName, engine::BaseDir::temporary); }
  struct Event {
    int id, request;
    Json data;
  };
  // Members are destroyed in reverse order, so the server goes before its state folder, and the
  // engine outlasts the client built on its runtime.
  TempDir state;
  TestEngine te;
  std::unique_ptr<devserver::DevServer> server;
  std::shared_ptr<devserver::PlatformSdkLedger> ledger;
  std::unique_ptr<engine::net::HttpClient> http;
  std::vector<Event> events;
  // `events` is declared after `http` and would be destroyed before it. Dropping the client here
  // means a completion that runs during its teardown still finds the list alive.
  ~SdkRig() { http.reset(); }
};

TEST(TrackingOutbox, KeepsWholeLinesSkipsATornOneAndStaysUnderItsBound) {
  TempDir dir;
  std::string path = dir.path() + "/outbox";
  {
    TrackingOutbox box(path, 1);
    EXPECT_EQ(box.append({{"event", 10000}}), 1u);
    EXPECT_EQ(box.append({{"event", 10001}}), 2u);
  }
  // A power cut tore the last line; it goes, and the next event starts a line of its own.
  std::ofstream(path, std::ios::app) << R"({"seq":3,"event":1)";
  {
    // Opened with 1 again, but the stored numbers 1 and 2 take precedence, so the next event gets
    // 3.
    TrackingOutbox box(path, 1);
    EXPECT_EQ(box.size(), 2u);
    EXPECT_EQ(box.append({{"event", 7}}), 3u);
  }
  auto lines = TrackingOutbox::parse(slurp(path));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2]["event"], 7);

  // Numbers already posted are never used again.
  { TrackingOutbox box(dir.path() + "/fresh", 41); EXPECT_EQ(box.append({{"event", 1}}), 41u); }

  TrackingOutbox box(path, 1);
  // Three lines are stored already, so i = 0 gets number 4 and i = 1199 gets 1203.
  for (int i = 0; i < 1200; ++i) box.append({{"event", i}});
  auto all = TrackingOutbox::parse(slurp(path));
  EXPECT_LT(all.size(), 1000u);
  EXPECT_EQ(all.size(), box.size());
  EXPECT_EQ(all.back()["event"], 1199);
  EXPECT_EQ(all.back()["seq"], 1203u);
  // An unbroken run up to the newest number shows that trimming took the oldest lines and left no
  // gap.
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_EQ(all[i]["seq"], all[i - 1]["seq"].get<std::uint64_t>() + 1);
}

TEST(PlatformSdk, StateFileKeepsTheInstallAndABadOneIsSetAside) {
  SdkRig rig;
  std::string id;
  {
    auto s = rig.make();
    id = s->installId();
    EXPECT_EQ(id.size(), 32u);
    s->setLogging(false);
  }
  {
    auto s = rig.make();
    EXPECT_EQ(s->installId(), id);
    EXPECT_FALSE(s->getLogging());
    s->sendTrackingEvent(10000, 0, "nil", 0, "nil");  // sharing off: nothing is recorded
    EXPECT_EQ(s->outbox().size(), 0u);
  }
  auto& files = rig.te.rt().files();
  files.writeAtomic(PlatformSdk::stateFileName, "{not json", engine::BaseDir::documents);
  auto s = rig.make();
  EXPECT_NE(s->installId(), id);
  EXPECT_TRUE(s->getLogging());
  EXPECT_EQ(files.read(PlatformSdk::badStateFileName, engine::BaseDir::documents).value_or(""), "{not json");
}

TEST(PlatformSdk, AnswersLaterWithItsFlavoursIdsAndScriptedOutcomes) {
  SdkRig rig("android");
  auto s = rig.make();
  // A script is set before the call it governs, since it decides how that call will be answered.
  s->script("getStoreItems", PlatformSdk::Outcome::success(Json::array()));
  int r1 = s->getStoreItems();
  s->script("purchaseItem", PlatformSdk::Outcome::sdkError(-70002));
  int r2 = s->purchaseItem("tokens_10");
  s->script("restoreItems", PlatformSdk::Outcome::hang());
  s->restoreItems();
  EXPECT_EQ(r1, 1);
  EXPECT_EQ(r2, 2);
  EXPECT_TRUE(rig.events.empty());  // never inside the call
  rig.te.nextFrame();
  ASSERT_EQ(rig.events.size(), 3u);
  EXPECT_EQ(rig.events[0].id, 13);
  EXPECT_EQ(rig.events[1].id, 22);
  EXPECT_EQ(rig.events[2].id, 24);
  // Only purchaseItem was scripted with this code, so the last event reports its failure.
  EXPECT_EQ(rig.events[2].data["errorCode"], -70002);
  // The Android handler announces itself once it is ready.
  bool loaded = false;
  rig.te.rt().addEventListener("orvexLoaded", [&](const engine::RuntimeEvent&) { loaded = true; });
  rig.te.runFor(600);
  EXPECT_TRUE(loaded);
}

TEST(PlatformSdk, LoginAndIdsComeFromTheServersAndOfflineIdsStand) {
  SdkRig rig;
  rig.connect();
  auto s = rig.make();
  s->login();
  int rid = s->requestSellID();
  s->getVelkaUID();
  ASSERT_TRUE(rig.pump([&] { return rig.events.size() == 3; }));
  // The answers come in the order the servers send them.
  auto byId = [&](int id) -> const SdkRig::Event& {
    for (auto& e : rig.events)
      if (e.id == id) return e;
    static const SdkRig::Event none{0, 0, nullptr};
    return none;
  };
  EXPECT_TRUE(byId(57).data.is_object());  // ServerURLsRetrieved
  // The event carries the number that requestSellID returned, which ties the answer to its call.
  EXPECT_EQ(byId(40).request, rid);
  EXPECT_EQ(byId(40).data, devserver::PlatformSdkLedger::sellId());
  EXPECT_EQ(byId(161).data, devserver::PlatformSdkLedger::mobileId(s->installId()));
  // With both routes failing, login ends in event 56, yet event 161 still brings the same id as
  // the online answer did.
  rig.server->setFault("/tova/servers", devserver::Fault::withStatus(500));
  rig.server->setFault("/tova/ids", devserver::Fault::withStatus(500));
  rig.events.clear();
  s->login();
  s->getVelkaUID();
  ASSERT_TRUE(rig.pump([&] { return rig.events.size() == 2; }));
  // A missing event would come back as the blank with id 0, so this proves that 56 arrived.
  EXPECT_EQ(byId(56).id, 56);  // ServerUnavailable
  EXPECT_EQ(byId(161).data, devserver::PlatformSdkLedger::mobileId(s->installId()));
}

// The login at start-up comes before the game has made its HTTP client: it waits for the
// client and reaches the servers, with no "ServerUnavailable" on the way.
TEST(PlatformSdk, ACallMadeBeforeTheEngineHasAnHttpClientWaitsForIt) {
  SdkRig rig;
  rig.connect(false);
  auto s = rig.make();
  s->login();
  // Two seconds of frames with the call waiting: no event may fire and no request may reach the
  // double.
  rig.te.runFor(2000);
  EXPECT_TRUE(rig.events.empty());
  EXPECT_TRUE(rig.server->requestsTo("/tova/servers").empty());
  rig.makeClient();
  // Gives the waiting call a frame in which to find the client, since pump steps none itself.
  rig.te.nextFrame();
  ASSERT_TRUE(rig.pump([&] { return !rig.events.empty(); }));
  ASSERT_EQ(rig.events.size(), 1u);
  EXPECT_EQ(rig.events[0].id, 57);  // ServerURLsRetrieved
  EXPECT_EQ(rig.server->requestsTo("/tova/servers").size(), 1u);
}

TEST(PlatformSdk, PostsTheOutboxInBatchesAtFlushSuspendAndEveryMinute) {
  SdkRig rig;
  rig.connect();
  PlatformSdk::Options o;
  // Ten events at four to a batch need at least three posts, so one flush has to carry on past its
  // first batch.
  o.batchSize = 4;
  auto s = rig.make(o);
  for (int i = 0; i < 10; ++i) s->sendTrackingEvent(10000 + i, 15, "v" + std::to_string(i), 0, "nil");
  EXPECT_EQ(s->flushEvents(), 0);
  // An empty outbox alone isn't enough: the last post must also have ended before the ledger and
  // the file are compared.
  ASSERT_TRUE(rig.pump([&] { return s->outbox().size() == 0 && !s->posting(); }));
  auto got = rig.ledger->events(s->installId());
  ASSERT_EQ(got.size(), 10u);
  EXPECT_EQ(got[9]["value1"], "v9");
  EXPECT_EQ(TrackingOutbox::parse(slurp(rig.outboxPath())).size(), 0u);

  s->sendTrackingEvent(20000, 0, "nil", 0, "nil");
  // No flush is called here; the suspend event alone has to send what is waiting.
  rig.te.rt().dispatchSystemEvent(engine::SystemEventType::applicationSuspend);
  // Waiting for the post to end keeps the next event from meeting one still in flight.
  ASSERT_TRUE(rig.pump([&] { return rig.ledger->events(s->installId()).size() == 11 && !s->posting(); }));

  s->sendTrackingEvent(20001, 0, "nil", 0, "nil");
  rig.te.runFor(59000);
  EXPECT_EQ(s->outbox().size(), 1u);
  // Brings the total to 60.1 s, just past the minute, and the event goes without a flush.
  rig.te.runFor(1100);
  ASSERT_TRUE(rig.pump([&] { return rig.ledger->events(s->installId()).size() == 12; }));
}

TEST(PlatformSdk, AMalformedBatchIsDroppedAndAFailedPostKeepsTheEvents) {
  SdkRig rig;
  rig.connect();
  auto s = rig.make();
  rig.server->setFault("/tova/events", devserver::Fault::withStatus(500));
  s->sendTrackingEvent(10000, 0, "nil", 0, "nil");
  s->flushEvents();
  // Waits for the post to end and not for an empty outbox, because after a 500 the event must
  // stay.
  ASSERT_TRUE(rig.pump([&] { return !s->posting(); }));
  EXPECT_EQ(s->outbox().size(), 1u);
  // A 400 means the batch itself was refused, so it is dropped; keeping it would hold up later
  // events with a post that can't succeed.
  rig.server->setFault("/tova/events", devserver::Fault::withStatus(400));
  s->flushEvents();
  ASSERT_TRUE(rig.pump([&] { return !s->posting(); }));
  EXPECT_EQ(s->outbox().size(), 0u);
  EXPECT_EQ(rig.ledger->eventCount(), 0u);
  // The servers count each install and sequence number once, and refuse a garbled batch whole.
  devserver::PlatformSdkLedger ledger;
  std::size_t added = 0;
  Json batch = {{"install", "abc"}, {"events", {{{"seq", 1}, {"event", 10000}}, {{"seq", 2}, {"event", 10001}}}}};
  EXPECT_TRUE(ledger.addBatch(batch, added));
  EXPECT_EQ(added, 2u);
  // A repeat is accepted but adds nothing, so a client that missed the first answer can post again
  // without double counting.
  EXPECT_TRUE(ledger.addBatch(batch, added));
  EXPECT_EQ(added, 0u);
  // Refused in turn: sequence number 0, an install name with a slash, no install, an event that is
  // text, and a batch that isn't an object.
  for (Json bad : {Json{{"install", "abc"}, {"events", {{{"seq", 0}, {"event", 1}}}}},
                   Json{{"install", "a/b"}, {"events", Json::array()}}, Json{{"events", Json::array()}},
                   Json{{"install", "abc"}, {"events", {{{"seq", 3}, {"event", "x"}}}}}, Json::array()})
    EXPECT_FALSE(ledger.addBatch(bad, added)) << bad;
  EXPECT_EQ(ledger.eventCount(), 2u);
}

// A crash right after the events were handed over loses none of them; the next run posts
// each exactly once, however often it flushes.
TEST(PlatformSdkDeathTest, EventsSurviveACrashAndArePostedOnce) {
  // The fast style forks, so the child writes into the folders this rig already owns. The
  // threadsafe style would run the test again in a new process with its own rig, and the parent
  // would find no events.
  GTEST_FLAG_SET(death_test_style, "fast");
  SdkRig rig;
  // abort() runs no destructors, so each event must have reached the file by the time
  // sendTrackingEvent returns.
  EXPECT_DEATH(
      {
        auto s = rig.make();
        for (int i = 0; i < 5; ++i) s->sendTrackingEvent(10000 + i, 15, std::to_string(i), 0, "nil");
        std::abort();
      },
      "");
  // Started only after the fork, so the child never inherits a running server or client.
  rig.connect();
  auto s = rig.make();
  ASSERT_EQ(s->outbox().size(), 5u);
  s->flushEvents();
  ASSERT_TRUE(rig.pump([&] { return s->outbox().size() == 0 && !s->posting(); }));
  s->sendTrackingEvent(30000, 0, "nil", 0, "nil");
  s->flushEvents();
  ASSERT_TRUE(rig.pump([&] { return s->outbox().size() == 0 && !s->posting(); }));
  auto got = rig.ledger->events(s->installId());
  ASSERT_EQ(got.size(), 6u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)]["value1"], std::to_string(i));
  // The outbox was empty when this event was sent, yet numbering goes on after the crashed run's 1
  // to 5.
  EXPECT_EQ(got[5]["seq"], 6u);
}

}  // namespace
