// The road from start-up to the lobby, played headless on the whole app against the server
// double over loopback TLS, as a player would: the onboarding, the login screen, the guest
// connect; then a returning player on the same folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "data/dictionarySingleton.h"
#include "data/playerData.h"
#include "lang/hal.h"
#include "network/activityIndicatorManager.h"
#include "plugins/tovaWrapper.h"
#include "network/connectivityMonitor.h"
#include "modules/layoutModule.h"
#include "network/client.h"
#include "network/requestManager.h"
#include "network/requests.h"
#include "scenes/game.h"
#include "sdk/platformSdk.h"
#include "scenes/login.h"
#include "scenes/tutorial.h"
#include "startup/boot.h"
#include "startup/constants.h"
#include "startup/settings.h"
#include "startup/utils.h"
#include "storyboard/storyboard.h"
#include "support/liveGame.h"
#include "support/onlineHarness.h"

namespace {

using testing_support::LiveGame;
using testing_support::LiveServer;

std::shared_ptr<game::TutorialScreen> tutorial(LiveGame& g) {
  auto s = std::dynamic_pointer_cast<game::TutorialScene>(g.app().storyboard().getScene("scenes.tutorial"));
  return s ? s->screen() : nullptr;
}
std::shared_ptr<game::GameScreen> gameScreen(LiveGame& g) {
  auto s = std::dynamic_pointer_cast<game::GameScene>(g.app().storyboard().getScene("scenes.game"));
  return s ? s->screen() : nullptr;
}
std::shared_ptr<game::LoginScreen> loginScreen(LiveGame& g) {
  auto s = std::dynamic_pointer_cast<game::LoginScene>(g.app().storyboard().getScene("scenes.login"));
  return s ? s->screen() : nullptr;
}

// Types on the game screen's keyboard and confirms the row.
void typeAndAccept(LiveGame& g, const std::shared_ptr<game::GameScreen>& screen, const std::string& letters) {
  static const std::string order = "QWERTYUIOPASDFGHJKLZXCVBNM";
  for (char c : letters) {
    const auto i = order.find(c);
    auto key = screen->layout()->button(i == 0 ? "inst_buttonKBoard" : "_element" + std::to_string(i));
    ASSERT_TRUE(key) << c;
    g.tap(key);
  }
  g.tap(screen->layout()->button("inst_buttonKBoardAccept"));
}

std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The tracking events the platform SDK holds for sending, oldest first.
std::vector<engine::Json> tracked(LiveGame& g) {
  std::vector<engine::Json> out;
  std::ifstream in(std::filesystem::path(g.test().engine().tempDir()) / sdk::PlatformSdk::outboxFileName);
  for (std::string line; std::getline(in, line);) {
    auto j = engine::Json::parse(line, nullptr, false);
    if (j.is_object()) out.push_back(std::move(j));
  }
  return out;
}
bool wasTracked(LiveGame& g, const std::string& event) {
  const int id = g.app().tovaWrapper().trackingEventToInt(event);
  auto all = tracked(g);
  return id != 0 && std::any_of(all.begin(), all.end(), [id](const engine::Json& j) { return j.value("event", 0) == id; });
}
// The platform SDK reported that its servers could not be reached.
bool trackedServerUnavailable(LiveGame& g) {
  const int id = g.app().tovaWrapper().trackingEventToInt("GAME_ERROR_CONNECTIVITY");
  auto all = tracked(g);
  return std::any_of(all.begin(), all.end(), [id](const engine::Json& j) {
    return j.value("event", 0) == id && j.value("value1", std::string()) == "Server Unavailable";
  });
}
// The funnel steps sent, in order ("value2" reads "N - name").
std::vector<int> funnelSteps(LiveGame& g) {
  const int id = g.app().tovaWrapper().trackingEventToInt("TUTORIAL_FUNNEL_UPGRADE");
  std::vector<int> steps;
  for (const auto& j : tracked(g))
    if (j.value("event", 0) == id && j.contains("value2") && j["value2"].is_string())
      steps.push_back(std::atoi(j["value2"].get<std::string>().c_str()));
  return steps;
}

TEST(OnlineStart, AFirstRunPlaysTheOnboardingThenAGuestReachesTheLobbyAndComesBackWithoutATap) {
  LiveServer server;
  testing_support::TempDir saved;
  {
    LiveGame g(server);
    g.launch();
    ASSERT_TRUE(g.runUntil([&] { return tutorial(g) && g.scene() == "scenes.tutorial"; }));
    g.tap(tutorial(g)->doneArea());  // page 1: to the tutorial match
    ASSERT_TRUE(g.runUntil([&] { return g.scene() == "scenes.game" && gameScreen(g); }));
    g.runFor(1000);
    typeAndAccept(g, gameScreen(g), "ATE");  // L...R given: LATER
    ASSERT_TRUE(g.runUntil([&] { return g.scene() == "scenes.tutorial" && tutorial(g)->pageAlone() == 2; }));
    g.runFor(600);
    g.tap(tutorial(g)->doneArea());
    // The login flow probes the double, finds it and shows the login screen.
    ASSERT_TRUE(g.runUntil([&] { return g.scene() == "scenes.login" && loginScreen(g); }));
    EXPECT_TRUE(g.app().settings().isOn(game::Settings::tutorialPlayedKey));
    // Found reachable: the dictionary comes from the double, once.
    ASSERT_TRUE(g.runUntil([&] { return g.app().dictionarySingleton().isReady(); }));
    EXPECT_EQ(server.server().http().requestsTo("/content/dictionary.txt").size(), 1u);
    EXPECT_EQ(server.server().http().requestsTo("/rest/connect/qv").size(), 0u) << "no credentials: no connect";
    EXPECT_FALSE(trackedServerUnavailable(g)) << "the platform SDK reached its servers at the first try";
    g.runFor(600);
    g.tap(loginScreen(g)->layout()->button("inst_buttonHidden"));  // PLAY AS GUEST
    ASSERT_TRUE(g.runUntil([&] { return g.scene() == "scenes.mainMenu"; }));

    auto connects = server.server().http().requestsTo("/rest/connect/qv");
    ASSERT_EQ(connects.size(), 1u);
    EXPECT_EQ(connects[0].param("qvid"), "") << "a new guest";
    const auto& local = g.app().playerData().localPlayer1();
    ASSERT_TRUE(local->kavoData.qvId);
    EXPECT_TRUE(local->kavoData.isGuest);
    const std::string guest = fileText(std::filesystem::path(g.documentsDir()) / "guest");
    EXPECT_NE(guest.find(local->kavoData.qvId->text()), std::string::npos);
    EXPECT_EQ(guest.find("key"), std::string::npos) << "the key lives in the protected store";
    // The about page of the double, with this build's version in it.
    const std::string about = fileText(std::filesystem::path(g.test().engine().tempDir()) /
                                       g.app().constants().aboutFile);
    EXPECT_NE(about.find(g.app().utils().getVersion()), std::string::npos);
    auto steps = funnelSteps(g);
    ASSERT_GE(steps.size(), 6u);
    EXPECT_EQ(std::vector<int>(steps.begin(), steps.begin() + 6), (std::vector<int>{1, 2, 4, 6, 7, 8}));
    // A linked account keeps its credentials as "qvid": what a returning player has.
    g.app().client().renameGuestToFacebook();
    testing_support::copyFolder(g.documentsDir(), saved.path());
  }
  server.server().http().clearRequests();
  LiveGame again(server, {saved.path()});
  again.launch();
  ASSERT_TRUE(again.runUntil([&] { return again.scene() == "scenes.mainMenu"; }));
  EXPECT_FALSE(again.app().storyboard().getScene("scenes.tutorial")) << "no tutorial";
  auto connects = server.server().http().requestsTo("/rest/connect/qv");
  ASSERT_EQ(connects.size(), 1u);
  EXPECT_NE(connects[0].param("qvid"), "");
  EXPECT_FALSE(again.app().playerData().localPlayer1()->kavoData.isGuest);
  EXPECT_TRUE(wasTracked(again, "APPSTART_NORMALLY"));
}

// The double is down when a first run starts and comes up during the wait: the onboarding plays
// offline to its end, the connection-lost screen waits with its alert, and once the probes find
// the double the login screen comes and a guest reaches the lobby.
TEST(OnlineStart, AFirstRunWithTheServerDownWaitsOnTheConnectionLostScreenThenReachesTheLobby) {
  const int port = testing_support::closedLoopbackPort();
  LiveServer server([port](devserver::ServerOptions& o) { o.http.port = port; });
  server.server().stop();
  LiveGame g(server);
  auto& a = g.app();
  g.launch();
  bool reconnectText = false, alertShown = false;
  auto watch = [&](const std::function<bool()>& pred, double maxMs = 20000) {
    return g.runUntil([&] {
      reconnectText |= a.requestManager().isReconnectTextShown();
      alertShown |= g.test().engine().currentAlert() != nullptr;
      return pred();
    }, maxMs);
  };
  ASSERT_TRUE(watch([&] { return tutorial(g) && g.scene() == "scenes.tutorial"; }));
  g.tap(tutorial(g)->doneArea());
  ASSERT_TRUE(watch([&] { return g.scene() == "scenes.game" && gameScreen(g); }));
  g.runFor(1000);
  typeAndAccept(g, gameScreen(g), "ATE");
  ASSERT_TRUE(watch([&] { return g.scene() == "scenes.tutorial" && tutorial(g)->pageAlone() == 2; }));
  g.runFor(600);
  EXPECT_FALSE(reconnectText) << "the onboarding is offline";
  EXPECT_FALSE(alertShown) << "the onboarding is offline";
  g.tap(tutorial(g)->doneArea());
  EXPECT_TRUE(a.activityIndicatorManager().isVisible(game::ActivityCategory::transition));
  ASSERT_TRUE(watch([&] { return g.scene() == "scenes.noConnection"; }));
  ASSERT_TRUE(g.runUntil([&] { return g.test().engine().currentAlert() != nullptr; }, 1000));
  EXPECT_EQ(g.test().engine().currentAlert()->title, a.hal().text("Popup_NoConnection_Header"));
  EXPECT_EQ(g.test().engine().currentAlert()->message, a.hal().text("Popup_NoConnection_Content"));
  g.test().engine().answerAlert(1);
  g.runFor(12000);  // probes keep failing: the screen stays, no second alert, no logout loop
  EXPECT_EQ(g.scene(), "scenes.noConnection");
  EXPECT_FALSE(g.test().engine().currentAlert());
  EXPECT_FALSE(a.activityIndicatorManager().isVisible(game::ActivityCategory::transition));
  EXPECT_TRUE(a.settings().isOn(game::Settings::tutorialPlayedKey));
  EXPECT_TRUE(trackedServerUnavailable(g)) << "the platform SDK could not reach its servers";

  server.server().start();
  ASSERT_TRUE(g.runUntil([&] { return g.scene() == "scenes.login" && loginScreen(g); }, 15000));
  EXPECT_TRUE(server.server().http().requestsTo("/rest/connect/qv").empty()) << "no credentials: no connect";
  g.runFor(600);
  g.tap(loginScreen(g)->layout()->button("inst_buttonHidden"));
  ASSERT_TRUE(g.runUntil([&] { return g.scene() == "scenes.mainMenu"; }));
  EXPECT_EQ(server.server().http().requestsTo("/rest/connect/qv").size(), 1u);
  EXPECT_TRUE(a.client().isConnected());
  EXPECT_FALSE(g.test().engine().currentAlert());
}

// The platform's first report comes during the onboarding: the download fails with a 404,
// which the offline onboarding keeps to itself; the next reachability update downloads it again.
TEST(OnlineStart, ADictionaryRefusedDuringTheOnboardingIsDownloadedOnceTheLoginFlowFindsTheServer) {
  LiveServer server;
  devserver::Fault notFound = devserver::Fault::withStatus(404);
  notFound.times = 1;
  server.server().setFault("/content/dictionary.txt", notFound);
  // The about page's connection dropped: a quiet request, no reconnect text, no scene
  // change; the earlier page stays.
  server.server().setFault("/content/web/about.html", devserver::Fault::drop());
  LiveGame g(server);
  const std::string earlier = "<p>the earlier page</p>";
  g.app().rt().files().writeAtomic(g.app().constants().aboutFile, earlier, engine::BaseDir::temporary);
  g.app().boot().boot();
  ASSERT_TRUE(g.runUntil([&] { return tutorial(g) && g.scene() == "scenes.tutorial"; }));
  g.app().connectivityMonitor()._reachabilityUpdate(true);
  bool reconnectText = false;
  for (int i = 0; i < 600; ++i) {
    g.step();
    reconnectText |= g.app().requestManager().isReconnectTextShown();
  }
  EXPECT_FALSE(reconnectText);
  EXPECT_FALSE(server.server().http().requestsTo("/content/web/about.html").empty());
  EXPECT_EQ(g.app().rt().files().read(g.app().constants().aboutFile, engine::BaseDir::temporary), earlier);
  EXPECT_EQ(server.server().http().requestsTo("/content/dictionary.txt").size(), 1u);
  EXPECT_FALSE(g.app().dictionarySingleton().isReady());
  EXPECT_EQ(g.scene(), "scenes.tutorial");
  EXPECT_FALSE(g.test().engine().currentAlert()) << "the onboarding is offline";
  g.tap(tutorial(g)->skipArea());
  ASSERT_TRUE(g.runUntil([&] { return g.scene() == "scenes.login"; }));
  // The next reachability update (the network back after a drop) downloads it again.
  g.app().connectivityMonitor()._reachabilityUpdate(false);
  g.app().connectivityMonitor()._reachabilityUpdate(true);
  ASSERT_TRUE(g.runUntil([&] { return g.app().dictionarySingleton().isReady(); }));
  EXPECT_EQ(server.server().http().requestsTo("/content/dictionary.txt").size(), 2u);
  EXPECT_FALSE(g.test().engine().currentAlert());
}

// A request that fails past its retries (a 500 each time) ends in the error popup and the
// logout to the login screen; nothing crashes.
TEST(OnlineStart, AFiveHundredPastTheRetriesEndsOnTheLoginScreen) {
  LiveServer server;
  LiveGame g(server);
  int crashes = 0;
  g.test().rt().setCrashHook([&](const std::string&) { ++crashes; });
  g.app().settings().set(game::Settings::tutorialPlayedKey, engine::Json(true));
  g.app().boot().boot();
  ASSERT_TRUE(g.runUntil([&] { return g.scene() == "scenes.login" && loginScreen(g); }));
  g.runFor(600);
  g.tap(loginScreen(g)->layout()->button("inst_buttonHidden"));
  ASSERT_TRUE(g.runUntil([&] { return g.scene() == "scenes.mainMenu"; }));
  server.server().setFault("/rest/game/*", devserver::Fault::withStatus(500));
  auto& a = g.app();
  const auto& local = a.playerData().localPlayer1();
  auto bot = a.playerData().create(game::data::Id(server.server().store().botId()));
  bool done = false;
  a.requests().newMatchAutoJoin(local, bot, [&] { done = true; });
  ASSERT_TRUE(g.runUntil([&] { return g.scene() == "scenes.login"; }, 60000));
  const auto creates = server.server().http().requestsTo("/rest/game/create");
  EXPECT_EQ(static_cast<int>(creates.size()), 1 + a.constants().postRequestRetries);
  EXPECT_FALSE(done);
  ASSERT_TRUE(g.test().engine().currentAlert());
  EXPECT_EQ(g.test().engine().currentAlert()->title, a.hal().text("Error_Client_Generic_Title"));
  EXPECT_FALSE(a.client().isConnected());
  EXPECT_EQ(crashes, 0);
}

// The request queue, the dictionary and the connectivity monitor start at their place in the
// boot, on the wiring the desktop game uses (the platform's status reports included): a start
// with too little free space asks the double for nothing; one with enough finds the network
// during page 1 and downloads the dictionary once.
TEST(OnlineStart, TheNetworkStartsAtItsPlaceInTheBootSoNoSpaceDownloadsNothing) {
  for (double freeMiB : {1.0, 100.0}) {
    SCOPED_TRACE(freeMiB);
    LiveServer server;
    LiveGame::Options o;
    o.profile.info["FreeSpace"] = freeMiB * 1024 * 1024;
    o.watchReachability = true;
    LiveGame g(server, o);
    auto& a = g.app();
    EXPECT_FALSE(a.requestManager().isInitialized()) << "nothing of the network before the boot";
    g.launch();
    const bool enough = freeMiB >= a.constants().diskTotalRequiredSpace;
    const auto trie = std::filesystem::path(g.test().engine().tempDir()) / "trie";
    if (!enough) {
      g.runFor(3000);
      EXPECT_TRUE(a.boot().stoppedForSpace());
      EXPECT_FALSE(a.requestManager().isInitialized());
      EXPECT_TRUE(a.connectivityMonitor().beforeFirstPoll()) << "the monitor was never started";
      EXPECT_TRUE(server.server().http().requestsTo("/content/dictionary.txt").empty());
      EXPECT_FALSE(std::filesystem::exists(trie));
      EXPECT_TRUE(server.server().http().requests().empty());
      EXPECT_FALSE(a.rt().http()) << "no HTTP client was made: no request of any kind went out";
      continue;
    }
    ASSERT_TRUE(g.runUntil([&] { return a.dictionarySingleton().isReady(); }));
    EXPECT_EQ(g.scene(), "scenes.tutorial") << "found during the onboarding, by the monitor alone";
    EXPECT_EQ(server.server().http().requestsTo("/content/dictionary.txt").size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(trie));
  }
}

}  // namespace
