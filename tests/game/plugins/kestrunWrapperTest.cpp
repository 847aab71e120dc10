/*
 * Checks that the ad wrapper runs a caller's continuation once and takes the transition indicator
 * down, whether an interstitial is presented, dismissed, turned away or never loads. The tests on
 * AdRig play the native shell by sending "presentAd" and "dismissAd" through the responder on a
 * virtual clock. Those on PlatformRig load the double's pages, follow their links and read the
 * tracked events back. The configuration file decides which game hooks ask for an ad at all.
 */
#include <gtest/gtest.h>

#include "network/activityIndicatorManager.h"
#include "network/requestsInterface.h"
#include "plugins/fennalWrapper.h"
#include "plugins/kestrunWrapper.h"
#include "sdk/adSdk.h"
#include "startup/responder.h"
#include "startup/tapi.h"
#include "state/gameStateModule.h"
#include "support/platformRig.h"
#include "support/testApp.h"

namespace {

using engine::Json;
using game::ActivityCategory;
using testing_support::PlatformRig;
using testing_support::TestApp;

// The facade as the ad wrapper uses it: the configuration file, answered by the test.
class ConfigFacade : public game::RequestsInterface {
 public:
  // Apart from the configuration fetch, these calls drop their callbacks, so code under test that
  // waited for one of them would not go on.
  void getGameAsActive(const game::data::MatchPtr&, Callback) override {}
  void getMatchRounds(const game::data::MatchPtr&, Callback) override {}
  void getPowerUpsHistory(const game::data::MatchPtr&, int, Callback, FailCallback) override {}
  void getAttempts(const game::data::MatchPtr&, const game::data::PlayerPtr&, Callback, FailCallback) override {}
  void saveAttempt(const game::data::MatchPtr&, const game::data::PlayerPtr&, int, const std::string&,
                   const std::string&, Callback, FailCallback) override {}
  void getPlayerProfile(Callback, FailCallback) override {}
  void newFacebookMatchAutoJoin(const game::data::PlayerPtr&, const std::string&, Callback) override {}
  void getPlayingFriendsData(const game::data::PlayerPtr&, Callback, FailCallback) override {}
  void getKestrunConfigFile(std::function<void(const std::string&)> cb, FailCallback fail,
                            std::function<void()>) override {
    // Answers inside the call itself, so the configuration is settled by the time the wrapper's
    // init() returns. Without a body the fetch fails with an empty answer.
    ++fetches;
    if (body) cb(*body);
    else if (fail) fail(game::ServerAnswer{});
  }
  std::optional<std::string> body;
  int fetches = 0;
};

// An app with the ad stand-in and no ad server: interstitial pages never load, so the
// native shell's messages come from the test alone.
struct AdRig {
  // By default one hook holds a real true and one the string "yes", so a single rig covers both a
  // hook that shows an ad and one that does not.
  explicit AdRig(std::optional<std::string> config = R"({"AfterAttempt3": true, "AfterWord2": "yes"})",
                 Json info = Json::object()) {
    facade.body = std::move(config);
    TestApp::Options o;
    o.profile.info = std::move(info);
    t = std::make_unique<TestApp>(o);
    // The links are copied, changed in one place and set again, which leaves the others as they
    // were. This has to come before init(), which fetches the configuration through them.
    auto links = app().gameState().links();
    links.requests = &facade;
    app().gameState().link(links);
    ads().init();
  }
  game::App& app() { return t->app(); }
  game::KestrunWrapper& ads() { return app().kestrunWrapper(); }
  bool indicator() { return app().activityIndicatorManager().isVisible(ActivityCategory::transition); }
  void message(const std::string& name, Json data = Json::object()) { app().responder().onMessage(name, data); }
  // Steps to `ms` after the rig's start on the virtual clock.
  void at(double ms) {
    while (t->rt().getTimer() + t->rt().frameMs() / 2 < start + ms) t->nextFrame();
  }
  // Declared before the app so that it is destroyed after it; the app's links hold a plain pointer
  // to this object.
  ConfigFacade facade;
  std::unique_ptr<TestApp> t;
  double start = 0;
};

TEST(KestrunWrapper, TheHooksShowAnInterstitialOnlyWhereTheConfigurationHoldsTrue) {
  AdRig rig;
  int ran = 0;
  auto& ads = rig.ads();
  // The configuration has no entry for attempt 4, so the continuation runs within the call and no
  // request is opened.
  ads.showAdAfterAttemptIfNeeded(4, [&] { ++ran; });
  EXPECT_EQ(ran, 1);
  ads.showAdAfterWordIfNeeded(2, [&] { ++ran; });  // "yes" is no JSON true
  EXPECT_EQ(ran, 2);
  ads.showAdAfterAttemptIfNeeded(3, [&] { ++ran; });
  EXPECT_EQ(ran, 2);
  EXPECT_TRUE(ads.isPending());
  EXPECT_TRUE(rig.indicator());
  // A dismissal ends the request even though no "presentAd" came before it.
  rig.message("dismissAd");
  EXPECT_EQ(ran, 3);
  EXPECT_FALSE(rig.indicator());

  // A list, text that does not parse, and a JSON string: none is an object, so no configuration is
  // kept and the hook goes straight on.
  for (const char* bad : {"[1, 2]", "not json", "\"AfterAttempt3\""}) {
    AdRig other(bad);
    EXPECT_FALSE(other.ads().adConfig()) << bad;
    int n = 0;
    other.ads().showAdAfterAttemptIfNeeded(3, [&] { ++n; });
    EXPECT_EQ(n, 1) << bad;
  }
  // Not fetched: every reachability update while none was read tries again.
  AdRig offline(std::nullopt);
  EXPECT_EQ(offline.facade.fetches, 1);
  offline.ads().onReachability(false);
  offline.facade.body = R"({"AfterWord1": true})";
  offline.ads().onReachability(true);
  offline.ads().onReachability(true);
  // One fetch from init() and one from the first update with a connection. The update without a
  // connection makes none, and neither does the last, as the configuration has been read by then.
  EXPECT_EQ(offline.facade.fetches, 2);
  EXPECT_TRUE(offline.ads().adConfig());
}

// The timelines on the virtual clock: each continuation runs once, the indicator never stays.
TEST(KestrunWrapper, InterstitialTimelines) {
  struct Step {
    double at;
    const char* what;  // "show", "present", "dismiss", "present1", "dismiss1"
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::pair<double, int>> expectRuns;  // time, continuations run by then
    double indicatorOffAt;
  };
  // A request that is not presented ends by itself 5 s after it was made, so one shown at 2 s ends
  // at 7 s. Presenting takes the indicator down and stops that time-out; from then on the
  // continuation waits for the dismissal.
  std::vector<Case> cases = {
      {"presented at 1 s, dismissed at 20 s", {{0, "show"}, {1000, "present"}, {20000, "dismiss"}},
       {{19900, 0}, {20000, 1}, {30000, 1}}, 1000},
      {"never presented", {{0, "show"}, {6000, "present"}, {7000, "dismiss"}}, {{4900, 0}, {5100, 1}, {8000, 1}}, 5000},
      {"dismissed without present", {{0, "show"}, {500, "dismiss"}}, {{500, 1}, {6000, 1}}, 500},
      // The first request is over at 1 s; its time-out, due at 5 s, must leave the second alone.
      {"stale time-out after a newer request", {{0, "show"}, {1000, "dismiss"}, {2000, "show"}},
       {{1000, 1}, {6900, 1}, {7100, 2}}, 7000},
      // A message naming an earlier request changes nothing.
      {"late message of an earlier request", {{0, "show"}, {1000, "dismiss"}, {2000, "show"}, {3000, "dismiss1"}},
       {{3000, 1}, {7100, 2}}, 7000},
  };
  for (const auto& c : cases) {
    AdRig rig;
    int runs = 0;
    std::size_t next = 0;
    // Holds the time from which the indicator stayed down, and is reset whenever it is seen up
    // again. In the stale time-out case it goes from 1000 back to -1 at 2000 and ends at 7000.
    double indicatorOff = -1;
    for (double now = 0; now <= 30000; now += 100) {
      rig.at(now);
      // Sends all the steps that are due, in list order, so a case must list them by rising time.
      while (next < c.steps.size() && c.steps[next].at <= now) {
        std::string w = c.steps[next++].what;
        if (w == "show") rig.ads().displayInGameInterstitial([&] { ++runs; });
        else if (w == "present") rig.message("presentAd");
        else if (w == "dismiss") rig.message("dismissAd");
        else if (w == "dismiss1") rig.message("dismissAd", {{"request", 1}});
      }
      // Times are compared exactly with a clock that moves by 100, so an expected time that is no
      // multiple of 100 would not be checked at all.
      for (auto [t, n] : c.expectRuns) {
        if (t == now) {
          EXPECT_EQ(runs, n) << c.name << " at " << now;
        }
      }
      if (!rig.indicator() && indicatorOff < 0 && now > 0) indicatorOff = now;
      if (rig.indicator()) indicatorOff = -1;
    }
    EXPECT_NEAR(indicatorOff, c.indicatorOffAt, 100) << c.name;
    EXPECT_FALSE(rig.ads().isPending()) << c.name;
  }
}

TEST(KestrunWrapper, AnOverlappingRequestGoesOnAtOnceAndTheFirstEndsOnce) {
  AdRig rig;
  std::vector<std::string> runs;
  rig.ads().displayInGameInterstitial([&] { runs.push_back("first"); });
  // The first request is still open, so this one is not queued: it shows no ad and its
  // continuation runs within the call.
  rig.ads().displayPostGameInterstitial([&] { runs.push_back("second"); });
  EXPECT_EQ(runs, std::vector<std::string>{"second"});
  rig.message("presentAd");
  EXPECT_FALSE(rig.indicator());
  // Past the five seconds at which the request would have timed out had it not been presented.
  rig.at(6000);
  EXPECT_EQ(runs, std::vector<std::string>{"second"});  // presented: waits for its dismissal
  rig.message("dismissAd");
  // The repeated dismissal finds nothing open and must not run the first continuation again.
  rig.message("dismissAd");
  EXPECT_EQ(runs, (std::vector<std::string>{"second", "first"}));
  // The indicator is counted, so a show left over from the overlapping request would appear here
  // as a count above zero.
  EXPECT_EQ(rig.app().activityIndicatorManager().count(ActivityCategory::transition), 0);
}

TEST(KestrunWrapper, WithoutTheAdSdkNothingWaitsAndBannersSizeByDevice) {
  // The configuration does ask for an ad after attempt 3, so it is the absent SDK that lets the
  // continuation through.
  AdRig rig(R"({"AfterAttempt3": true})", Json{{"DisableKestrun", "true"}});
  EXPECT_EQ(rig.ads().adObject(), nullptr);
  int ran = 0;
  rig.ads().showAdAfterAttemptIfNeeded(3, [&] { ++ran; });
  rig.ads().displayPostGameInterstitial([&] { ++ran; });
  rig.ads().showBannerAd();
  EXPECT_EQ(ran, 2);
  EXPECT_FALSE(rig.indicator());
  using game::KestrunWrapper;
  EXPECT_EQ(KestrunWrapper::bannerSize(false, "iPad Air"), std::make_pair(728, 90));
  EXPECT_EQ(KestrunWrapper::bannerSize(false, "iPhone"), std::make_pair(320, 50));
  // The flag outweighs the model name: with it set, even a name starting with "iPad" gets 640x100
  // and not 728x90.
  EXPECT_EQ(KestrunWrapper::bannerSize(true, "iPad-like tablet"), std::make_pair(640, 100));
  AdRig withSdk;
  ASSERT_NE(withSdk.ads().adObject(), nullptr);
  EXPECT_EQ(withSdk.ads().adObject()->bannerWidth(), 320);
  EXPECT_EQ(withSdk.ads().adObject()->bannerHeight(), 50);
}

// Against the double: the ad pages load, the close link dismisses, the banner's link is
// tracked as an ad click with the banner's size; attribution uploads arrive.
TEST(KestrunWrapper, TheStandInShowsTheDoublesPagesAndReportsThroughTheResponder) {
  PlatformRig rig;
  auto& app = rig.app();
  auto& ads = app.kestrunWrapper();
  ads.init();
  // The tracking wrapper is set up as well, because the banner click is read back from the double
  // as a tracked event.
  app.tovaWrapper().init();
  rig.settle();
  int ran = 0;
  ads.displayPostGameInterstitial([&] { ++ran; });
  auto view = ads.adObject()->interstitial();
  ASSERT_NE(view, nullptr);
  // The indicator going down is the sign that the page was presented. The loop is bounded, so a
  // page that never loads fails the next check instead of hanging the test.
  for (int i = 0; i < 50 && app.activityIndicatorManager().isVisible(ActivityCategory::transition); ++i) rig.settle(1);
  EXPECT_FALSE(app.activityIndicatorManager().isVisible(ActivityCategory::transition));  // presented
  EXPECT_EQ(view->page().title, "Well played");
  rig.t().runFor(6000);
  EXPECT_EQ(ran, 0);  // presented: no time-out
  view->followLink("/ads/close");
  rig.t().nextFrame();
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(view->isRemoved());

  // Escape (the back key) closes it as its close button does, and goes no further.
  int appBacks = 0;
  // Stands for the app's own back handling. It returns false, so it only counts the events and
  // does not claim them.
  auto keys = rig.t().rt().addKeyListener([&](const engine::KeyEvent& e) {
    if (e.keyName == "back") ++appBacks;
    return false;
  });
  ads.displayInGameInterstitial([&] { ++ran; });
  auto second = ads.adObject()->interstitial();
  ASSERT_NE(second, nullptr);
  for (int i = 0; i < 50 && app.activityIndicatorManager().isVisible(ActivityCategory::transition); ++i) rig.settle(1);
  rig.t().engine().pressKey("back");
  rig.t().nextFrame();
  EXPECT_EQ(ran, 2);
  EXPECT_TRUE(second->isRemoved());
  EXPECT_EQ(appBacks, 0);
  rig.t().engine().pressKey("back");  // nothing left to close: the app has it
  // Two are counted for the single press, since the listener hears two "back" events for it.
  EXPECT_EQ(appBacks, 2);
  rig.t().rt().removeKeyListener(keys);

  ads.showBannerAd();
  auto banner = ads.adObject()->banner();
  ASSERT_NE(banner, nullptr);
  EXPECT_DOUBLE_EQ(banner->width, 320);
  // The banner's y is its centre, so adding half the height gives its lower edge, which must meet
  // the bottom of the screen.
  EXPECT_DOUBLE_EQ(banner->y + banner->height / 2, rig.t().rt().screen().screenOriginY +
                                                       rig.t().rt().screen().viewableContentHeight);
  rig.settle();
  ASSERT_FALSE(banner->page().blocks.empty());
  banner->followLink("/ads/click");
  rig.settle();
  EXPECT_FALSE(banner->isRemoved());
  // Tracked events are sent on by this call, so it comes before the double's list is read.
  app.tovaWrapper().flushEvents();
  rig.settle();
  auto got = rig.received();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back()["event"], app.tovaWrapper().trackingEventToInt("INGAME_AD_CLICK"));
  EXPECT_EQ(got.back()["value1"], "320x50");
  ads.hideBannerAd();
  EXPECT_TRUE(banner->isRemoved());

  app.fennalWrapper().init();
  app.tapi().onTransaction("USD", 1.99, "10 Tokens");
  app.fennalWrapper().uploadRegistration();
  rig.settle();
  auto uploads = rig.attribution().events();
  // The two posts travel side by side: either may arrive first.
  ASSERT_EQ(uploads.size(), 2u);
  Json purchase = {{"kind", "purchase"}, {"currency", "USD"}, {"price", 1.99}}, registration = {{"kind", "registration"}};
  EXPECT_TRUE((uploads[0] == purchase && uploads[1] == registration) ||
              (uploads[0] == registration && uploads[1] == purchase));
  // An upload refused with status 500 is not recorded, so the count stays at the two events that
  // arrived before.
  rig.server().setFault("/attribution/events", devserver::Fault::withStatus(500));
  app.fennalWrapper().uploadRegistration();
  rig.settle();
  EXPECT_EQ(rig.attribution().events().size(), 2u);
}

TEST(KestrunWrapper, APageThatDoesNotLoadSendsNothingAndTheTimeOutGoesOn) {
  PlatformRig rig;
  auto& ads = rig.app().kestrunWrapper();
  ads.init();
  rig.server().setFault("/ads/interstitial.html", devserver::Fault::withStatus(500));
  int ran = 0;
  ads.displayInGameInterstitial([&] { ++ran; });
  rig.settle();
  // The view goes as soon as the load has failed, but the continuation does not run yet; the
  // request stays open until its time-out.
  EXPECT_TRUE(ads.adObject()->interstitial()->isRemoved());
  EXPECT_EQ(ran, 0);
  // Just over five seconds, enough for the time-out to end the request and take the indicator
  // down.
  rig.t().runFor(5100);
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(rig.app().activityIndicatorManager().isVisible(ActivityCategory::transition));
}

}  // namespace
