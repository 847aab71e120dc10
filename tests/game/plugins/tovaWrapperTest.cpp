/*
 * Drives the Tova bridge in its Android and iOS forms against a scripted platform SDK. A test
 * scripts an outcome or emits an SDK event, runs a frame so that the bridge receives it, then
 * reads the settings, the telemetry spool, the SDK's outbox or the alerts. An outcome must be
 * scripted before the request it answers, and settle() completes outstanding work such as a login.
 * Event numbers differ between the two forms, so a literal number is valid just for the form the
 * test started.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "plugins/tovaCallbacks.h"
#include "plugins/tovaWrapper.h"
#include "startup/settings.h"
#include "startup/telemetrySpool.h"
#include "support/platformRig.h"

namespace {

using engine::Json;
using sdk::PlatformSdk;
using testing_support::PlatformRig;

// A rig whose bridge has started as the boot sequence starts it: iOS calls init, Android waits
// for "orvexLoaded"; then the login and the id requests are answered.
std::unique_ptr<PlatformRig> started(bool android, PlatformRig::Options o = {}) {
  // The parameter overwrites whatever the caller's options say about the platform.
  o.android = android;
  auto rig = std::make_unique<PlatformRig>(o);
  if (android) rig->t().runFor(600);
  else rig->tova().init();
  rig->settle();
  return rig;
}

// The outbox's lines as "event key1=value1 key2=value2".
std::vector<std::string> sent(PlatformRig& rig) {
  // Keys and values are flattened to text so that a whole event compares as one string. An unused
  // pair appears as "0=nil".
  std::vector<std::string> out;
  for (auto& e : rig.sdk().outbox().oldest(1000))
    out.push_back(std::to_string(e["event"].get<int>()) + " " + std::to_string(e["key1"].get<int>()) + "=" +
                  e["value1"].get<std::string>() + " " + std::to_string(e["key2"].get<int>()) + "=" +
                  e["value2"].get<std::string>());
  return out;
}

// The parameter is true for Android, whose flavour is Orvex, and false for iOS, whose flavour is
// Zelk.
class TovaBridge : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Flavours, TovaBridge, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Orvex") : std::string("Zelk"); });

TEST_P(TovaBridge, LooksUpAndSendsAsTheTablesSay) {
  bool android = GetParam();
  PlatformRig::Options o;
  o.trackingLog = true;
  auto rig = started(android, o);
  auto& tova = rig->tova();
  EXPECT_TRUE(tova.isInitialized());
  EXPECT_EQ(tova.flavour(), android ? game::TovaWrapper::Flavour::Orvex : game::TovaWrapper::Flavour::Zelk);
  // Holds the expected id of one event name per flavour; 0 means that the flavour has no id for
  // it. USER_RESOURCE_LEVEL, for instance, is 70011 on Orvex and 0 on Zelk.
  struct Lookup {
    const char* name;
    int orvex, zelk;
  };
  for (auto l : {Lookup{"APPSTART_FROMFB", 10011, 10011}, Lookup{"GAMEPLAY_PROGRESSION_MPGAME_CONTINUE", 30052, 30052},
                 Lookup{"USER_RESOURCE_LEVEL", 70011, 0}, Lookup{"GAME_ERROR_CONNECTIVITY", 0, 90000},
                 Lookup{"PX_TEMP_DISC", 1864, 1864}, Lookup{"NOT_AN_EVENT", 0, 0}})
    EXPECT_EQ(tova.trackingEventToInt(l.name), android ? l.orvex : l.zelk) << l.name;
  // A key may be given as a number, which passes through unchanged, or as a name, which is looked
  // up; null gives 0.
  EXPECT_EQ(tova.trackingKeyToInt(25), 25);
  EXPECT_EQ(tova.trackingKeyToInt("ENUMERATION"), 15);
  EXPECT_EQ(tova.trackingKeyToInt(nullptr), 0);
  EXPECT_EQ(tova.eventKeyToInt("None"), 0);
  // These names have an id on iOS and none on Android, so "the id is 0" must equal the android
  // flag.
  for (const char* n : {"ServerError", "RestoreItemsBegin", "ServerURLsRetrieved"})
    EXPECT_EQ(tova.eventKeyToInt(n) == 0, android) << n;
  // A name without an id matches no event, not even the SDK's event 0.
  EXPECT_FALSE(tova.isEvent(0, "ServerError"));
  EXPECT_FALSE(tova.isEvent(0, "ServersURLsReceived"));
  EXPECT_TRUE(tova.isEvent(android ? 23 : 16, "PurchaseItemDone"));

  // Starting up may already have queued events, so the new lines are found relative to this count.
  std::size_t before = sent(*rig).size();
  tova.sendTrackingEvent("APPSTART_NORMALLY");
  // Number and name keys can be mixed in one call: 25 stays 25 and "ENUMERATION" becomes 15,
  // giving "25=1234 15=Manual".
  tova.sendTrackingEvent("FB_SIGNON", 25, "1234", "ENUMERATION", "Manual");
  // Numeric values are sent as text, so 1.99 and 7 arrive as "1.99" and "7".
  tova.sendTrackingEvent("IGE_PAID_CREDITS_PURCHASE_REVENUE", "SCORE", 1.99, "ENUMERATION", 7);
  // Orvex has no id for this event, so it never reaches the outbox there: three new lines on
  // Android, four on iOS.
  tova.sendTrackingEvent("GAME_ERROR_CONNECTIVITY", "ENUMERATION", "x");
  auto lines = sent(*rig);
  ASSERT_EQ(lines.size(), before + (android ? 3 : 4));
  EXPECT_EQ(lines[before], "10000 0=nil 0=nil");
  EXPECT_EQ(lines[before + 1], "80026 25=1234 15=Manual");
  EXPECT_EQ(lines[before + 2], "40018 14=1.99 15=7");
  if (!android) {
    EXPECT_EQ(lines[before + 3], "90000 15=x 0=nil");
  }
  // Spooled all the same, with id 0 where the event has none.
  auto& spool = rig->app().telemetrySpool().getEvents();
  ASSERT_FALSE(spool.empty());
  EXPECT_EQ(spool.back().name, "GAME_ERROR_CONNECTIVITY");
  EXPECT_EQ(spool.back().id, android ? 0 : 90000);
  EXPECT_FALSE(spool.back().date.empty());
}

TEST_P(TovaBridge, StoresTheSdksIdsAndKeepsThemWhenTheDataIsAbsent) {
  bool android = GetParam();
  auto rig = started(android);
  auto& s = rig->app().settings();
  std::string mobile = devserver::PlatformSdkLedger::mobileId(rig->installId());
  // value_or(nullptr) turns an unset setting into JSON null, so a missing id fails the comparison
  // instead of reading an empty optional.
  EXPECT_EQ(s.get(game::Settings::velkauidKey).value_or(nullptr), mobile);
  EXPECT_EQ(s.get(game::Settings::sellIDKey).value_or(nullptr), devserver::PlatformSdkLedger::sellId());
  const auto& ids = rig->sdk().ids();
  // Success without data must leave the stored mobile id alone, while the sell id that follows
  // does carry data and is replaced. The number 4711 is stored as the string "4711".
  rig->sdk().emit(ids.getVelkaMobileIdDone, 0, nullptr);
  rig->sdk().emit(ids.getAppSellIdDone, 0, 4711);
  rig->t().nextFrame();
  EXPECT_EQ(s.get(game::Settings::velkauidKey).value_or(nullptr), mobile);
  EXPECT_EQ(s.get(game::Settings::sellIDKey).value_or(nullptr), "4711");
}

TEST_P(TovaBridge, ServersFullDisablesTheSdkUntilItReportsItsServers) {
  bool android = GetParam();
  auto rig = started(android);
  auto& tova = rig->tova();
  rig->sdk().script("purchaseItem", PlatformSdk::Outcome::sdkError(-70002));
  // The request is accepted and gets a normal id, because the scripted error is delivered on the
  // next frame. Only then does the bridge turn the SDK off.
  EXPECT_NE(tova.purchaseItem("tokens_10"), -1);
  rig->t().nextFrame();
  EXPECT_TRUE(rig->t().hasError("TOVA\tDirector Servers are full, Temporarily Disabling Orvex"));
  // While disabled, requests return -1 without being made, and the conversion of store data gives
  // an empty list even for a valid entry.
  EXPECT_EQ(tova.purchaseItem("tokens_10"), -1);
  EXPECT_EQ(tova.getStoreItems(), -1);
  EXPECT_EQ(tova.flushEvents(), -1);
  EXPECT_TRUE(tova.toProductList(Json::array({{{"sellID", "a"}}})).empty());
  // Only a report of the servers brings it back: on iOS that is ServerURLsRetrieved (57);
  // Android has no such event, so the SDK stays off for the run.
  rig->sdk().emit(android ? 0 : 57, 0, Json::object());
  rig->t().nextFrame();
  // The comparison yields a bool: the purchase must still give -1 on Android and must give another
  // number on iOS.
  EXPECT_EQ(tova.purchaseItem("tokens_10") == -1, android);
}

TEST(TovaBridge, RequestListenersAreCalledOnceEachAndStayWhileTheyAnswerTrue) {
  auto rig = started(false);
  auto& tova = rig->tova();
  // One successful purchase produces two events for the same request, 15 and then 16, which lets
  // the test see who is still listening for the second.
  rig->sdk().script("purchaseItem", PlatformSdk::Outcome::success({{"receipt", "<>"}, {"itemSellId", "tokens_10"}}));
  int rid = tova.purchaseItem("tokens_10");
  std::vector<std::string> calls;
  // Returning false removes this listener after event 15. The next one returns true and therefore
  // also receives event 16, which gives the three calls expected below.
  tova.addListener(rid, [&](int e, int, const Json&) {
    calls.push_back("first " + std::to_string(e));
    return false;
  });
  tova.addListener(rid, [&](int e, int, const Json&) {
    calls.push_back("second " + std::to_string(e));
    return true;
  });
  rig->t().nextFrame();
  EXPECT_EQ(calls, (std::vector<std::string>{"first 15", "second 15", "second 16"}));
}

TEST(TovaBridge, UsageSharingFollowsTheStoredChoice) {
  // Stored false, SDK on: the first read switches the SDK off after sending the opt-out.
  PlatformRig::Options o;
  o.trackingLog = true;
  auto rig = started(false, o);
  auto& tova = rig->tova();
  rig->app().settings().set(game::Settings::tovaTrackingKey, false);
  EXPECT_FALSE(tova.getLogging());
  EXPECT_FALSE(rig->sdk().getLogging());
  auto& spool = rig->app().telemetrySpool().getEvents();
  ASSERT_FALSE(spool.empty());
  EXPECT_EQ(spool.back().name, "USER_TRACKING_OPTOUT");
  // settle() lets the queued opt-out event reach the server, which shows that it was sent in spite
  // of the switch-off that followed it.
  rig->settle();
  auto got = rig->received();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back()["event"], 30024);
  // Off already: switching off again sends nothing.
  std::size_t n = spool.size();
  tova.setLogging(false);
  EXPECT_EQ(spool.size(), n);
  // Switching back on also writes the choice to the settings, so a later getLogging() does not
  // read the old false.
  tova.setLogging(true);
  EXPECT_TRUE(rig->sdk().getLogging());
  EXPECT_EQ(rig->app().settings().get(game::Settings::tovaTrackingKey).value_or(nullptr), true);
}

TEST(TovaBridge, InAppMessagesAreAskedForAfter900SecondsAndOpenOnlyWebAddresses) {
  for (bool android : {false, true}) {
    auto rig = started(android);
    auto& tova = rig->tova();
    auto& s = rig->app().settings();
    // The stored time is in whole seconds, so the clock is rounded down before 900 and 901 are
    // taken from it.
    double now = std::floor(rig->t().rt().wallSeconds());
    Json message = {{"title", "News"}, {"message", "Hello"}, {"cancel", "Later"}, {"ok", "Go"}, {"url", "file:///etc/passwd"}};
    rig->sdk().script("checkMessage", PlatformSdk::Outcome::success(message), 0);
    // Exactly 900 seconds is not yet enough: the stored time stays as it was, showing that no
    // request was made.
    s.set(game::Settings::iamTime, now - 900);
    tova.checkMessage();
    rig->t().nextFrame();
    EXPECT_EQ(s.get(game::Settings::iamTime).value_or(nullptr), now - 900);
    // With 901 seconds gone the request goes out and the stored time moves up to the present,
    // which restarts the wait.
    s.set(game::Settings::iamTime, now - 901);
    tova.checkMessage();
    rig->t().nextFrame();
    EXPECT_EQ(s.get(game::Settings::iamTime).value_or(nullptr), std::floor(rig->t().rt().wallSeconds()));
    auto alert = rig->t().engine().currentAlert();
    // The scripted message leads to an alert on Android alone, so the iOS pass ends here.
    EXPECT_EQ(alert != nullptr, android);
    if (!android) continue;
    // Button 2 is "Go". The SDK is told that the player agreed, yet the file address is not
    // opened.
    rig->t().engine().answerAlert(2);
    rig->t().nextFrame();
    EXPECT_EQ(rig->sdk().messageAnswers().ok, 1);
    EXPECT_TRUE(rig->t().rt().native().openedURLs().empty());
    message["url"] = "https://example.org/news";
    rig->sdk().script("checkMessage", PlatformSdk::Outcome::success(message), 0);
    // The event is emitted directly because the waiting time has just restarted and another
    // checkMessage() would come too early.
    rig->sdk().emit(rig->sdk().ids().getMessageDone, 0, message);
    rig->t().nextFrame();
    rig->t().engine().answerAlert(2);
    rig->t().nextFrame();
    EXPECT_EQ(rig->t().rt().native().openedURLs(), std::vector<std::string>{"https://example.org/news"});
  }
}

TEST(TovaBridge, ServerUnavailableTracksAndLogsInAgainASecondLater) {
  auto rig = started(false);
  EXPECT_TRUE(rig->app().tovaCallbacks().sdkLoggedIn());
  // Event 56 clears the logged-in state and tracks GAME_ERROR_CONNECTIVITY, whose iOS id is 90000.
  rig->sdk().emit(56, 0);
  rig->t().nextFrame();
  EXPECT_FALSE(rig->app().tovaCallbacks().sdkLoggedIn());
  EXPECT_EQ(sent(*rig).back(), "90000 15=Server Unavailable 0=nil");
  // 900 ms is still short of the one-second delay; the 200 ms after it bring the total to 1100 ms,
  // past the point where the login is repeated.
  rig->t().runFor(900);
  EXPECT_FALSE(rig->app().tovaCallbacks().sdkLoggedIn());
  rig->t().runFor(200);
  rig->settle();
  EXPECT_TRUE(rig->app().tovaCallbacks().sdkLoggedIn());
}

TEST(TovaBridge, StoreDataOfAnUnexpectedShapeIsSkipped) {
  for (bool android : {false, true}) {
    auto rig = started(android);
    auto& tova = rig->tova();
    // Of the four entries one is usable. The others have no sellID, are not an object, or carry a
    // number as sellID, and each is dropped without losing the good one.
    Json list = Json::array({{{"sellID", "tokens_10"}, {"title", "10 Tokens"}, {"price", 1.99}, {"consumable", true},
                              {"localCurrency", "USD"}},
                             {{"title", "no id"}},
                             5,
                             {{"sellID", 12}}});
    auto products = tova.toProductList(list);
    ASSERT_EQ(products.size(), 1u) << android;
    EXPECT_EQ(products[0].sellID, "tokens_10");
    EXPECT_DOUBLE_EQ(products[0].price, 1.99);
    EXPECT_TRUE(tova.toProductList("garbage").empty());
    EXPECT_TRUE(tova.toReceipt(17).empty());
    EXPECT_TRUE(tova.toRestoreReceipt(Json::object()).empty());
  }
}

TEST(TovaBridge, WithoutTheSdkEveryCallGivesItsFixedAnswer) {
  PlatformRig::Options o;
  o.withSdk = false;
  o.trackingLog = true;
  // The rig is built directly rather than with started(), because the first lookup must happen
  // before init().
  PlatformRig rig(o);
  auto& tova = rig.tova();
  EXPECT_EQ(tova.eventKeyToInt("PurchaseItemDone"), 0);  // before init
  tova.init();
  EXPECT_TRUE(tova.isInitialized());
  tova.sendTrackingEvent("APPSTART_NORMALLY");
  // Without the SDK an event is not even spooled, unlike an event that merely lacks an id.
  EXPECT_TRUE(rig.app().telemetrySpool().getEvents().empty());
  for (int r : {tova.getStoreItems(), tova.purchaseItem("x"), tova.restoreItems(), tova.flushEvents(),
                tova.registerPushToken("tok")})
    EXPECT_EQ(r, -1);
  EXPECT_EQ(tova.toString("x"), "");
  EXPECT_TRUE(tova.getLogging());  // the local flag of the fallback
  tova.setLogging(false);
  EXPECT_FALSE(tova.getLogging());
  // The fallback flag lives in memory: switching it off leaves no stored choice in the settings.
  EXPECT_FALSE(rig.app().settings().get(game::Settings::tovaTrackingKey));
}

}  // namespace
