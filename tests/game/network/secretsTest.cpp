// No secret reaches a log line, the log file, the native log, telemetry or an alert: the
// account key, the double-login token and the social token, through a guest and a social
// connect, a retry and an error answer, with every log category on.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app.h"
#include "data/playerData.h"
#include "network/client.h"
#include "network/requestManager.h"
#include "network/secretMasker.h"
#include "startup/utils.h"
#include "startup/variables.h"
#include "support/onlineHarness.h"

namespace {

using engine::Json;
using game::Client;
using game::ServerAnswer;
using testing_support::OnlineHarness;
using testing_support::ScriptedAnswer;

const char* kSecrets[] = {"KEY-guest-31",   "TOKEN-guest-31", "KEY-social-8",
                          "TOKEN-social-8", "FBTOKEN-social", "%52%45%43%45%49%50%54%31"};

std::string everyCategoryOn() {
  Json logging = Json::object();
  for (const char* c : {"GFX", "NETWORK", "JSON", "LOAD_TEST", "ACT_IND", "GAMESTATE", "TOVA", "TRACKING", "NATIVE",
                        "KESTRUN", "FENNAL", "FACEBOOK", "FACEBOOK_FRIEND", "GUEST", "STORE", "GAMEDATA", "SETTINGS",
                        "STORYBOARD", "ANIMATIONS", "TOUCH", "TEXTURE", "ROUNDRESULT", "GLOBALWATCH"})
    logging[c] = true;
  return Json{{"Logging", logging}, {"LogToFile", true}}.dump();
}

void expectClean(const std::string& where, const std::string& text) {
  for (const char* s : kSecrets) EXPECT_EQ(text.find(s), std::string::npos) << where << " holds " << s << ":\n" << text;
}

TEST(Secrets, NoSecretLeavesThroughAnyChannel) {
  OnlineHarness h(OnlineHarness::Options{.startServer = true, .serverHost = {}, .reachable = true, .version = "1.0.0",
                                         .variablesJson = everyCategoryOn()});
  auto& app = h.app();
  auto& c = app.client();
  h.script("GET", "/rest/connect/qv",
           ScriptedAnswer{200, R"({"qvid":31,"doublelogintoken":"TOKEN-guest-31","password":"KEY-guest-31"})"});
  bool done = false;
  c.userConnect(std::nullopt, {Client::methods.kavo, {}, false}, [&] { done = true; });
  ASSERT_TRUE(h.pump([&] { return done; }));
  // A retry carrying the secret headers, answered with a body that echoes them.
  h.script("GET", "/rest/game/profile",
           std::vector<ScriptedAnswer>{{500, R"({"password":"KEY-guest-31"})"}, {200, R"({"qvid":31})"}});
  int ok = 0;
  c.getPlayerProfile([&](const ServerAnswer&) { ++ok; });
  ASSERT_TRUE(h.pump([&] { return app.requestManager().pending(2) && app.requestManager().pending(2)->retryScheduled; }));
  h.frames(46);
  ASSERT_TRUE(h.pump([&] { return ok == 1; }));
  // A purchase's receipt on its way to the verification.
  h.script("POST", "/rest/mtx/apple", ScriptedAnswer{200, R"({"qvid":31,"tokens":50})"});
  c.verifyMTX(Client::Receipt{"", "", "<5245434549505431>"}, [&](const ServerAnswer&) { ++ok; });
  ASSERT_TRUE(h.pump([&] { return ok == 2; }));

  // A social connect, then an error answer that echoes every secret.
  h.script("GET", "/rest/connect/facebook/fb8",
           ScriptedAnswer{200, R"({"qvid":8,"facebookid":"fb8","doublelogintoken":"TOKEN-social-8","password":"KEY-social-8"})"});
  done = false;
  c.userConnect(std::string("fb8"), {Client::methods.fb, std::string("FBTOKEN-social"), false}, [&] { done = true; });
  ASSERT_TRUE(h.pump([&] { return done; }));
  app.playerData().localPlayer1()->facebookData.token = "FBTOKEN-social";
  h.script("GET", "/rest/game/actives/8",
           ScriptedAnswer{403, "echo KEY-social-8 TOKEN-social-8 FBTOKEN-social doublelogintoken: TOKEN-social-8"});
  c.getActiveGames(app.playerData().localPlayer1(), [](const ServerAnswer&) {});
  ASSERT_TRUE(h.pump([&] { return h.scene() == "scenes.login"; }));

  ASSERT_FALSE(app.utils().logFilePath().empty());
  std::ifstream in(app.utils().logFilePath());
  std::stringstream file;
  file << in.rdbuf();
  EXPECT_NE(file.str().find("NETWORK"), std::string::npos);  // the log did record the run
  expectClean("log file", file.str());
  for (auto& l : h.test().errorLines()) expectClean("native log", l);
  for (auto& e : h.tracked()) expectClean("telemetry", e);
  for (auto& a : app.rt().native().openAlerts()) expectClean("alert", a->title + a->message);
}

TEST(Secrets, TheMaskerByForm) {
  game::SecretMasker m;
  m.remember("s3cr3t&x");
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"password: abc def\nqvid: 5", "password: ****\nqvid: 5"},
      {"a=1&facebookToken=xyz&b=2", "a=1&facebookToken=****&b=2"},
      {R"({"password":"p\"w","qvid":5})", R"({"password":"****","qvid":5})"},
      {R"({"key": 12345})", R"({"key": ****})"},
      {"DoubleLoginToken=abc#frag", "DoubleLoginToken=****#frag"},
      {"held s3cr3t&x and s3cr3t%26x", "held **** and ****"},
      {"monkey: banana", "monkey: banana"},  // not a secret key
      // What the tracking side hands over: secrets in error texts and request texts go...
      {"request failed with token s3cr3t&x", "request failed with token ****"},
      {R"(table: {"msg":"connect","url":"/rest?password=hunter22&x=1"})", R"(table: {"msg":"connect","url":"/rest?password=****&x=1"})"},
      {"access_token=EAAB9&v=2", "access_token=****&v=2"},
      {R"({"facebookAccessToken":"EAAB9"})", R"({"facebookAccessToken":"****"})"},
      // ...while the fixed values of the tracking events and the bridge's lines stay as sent.
      {"Unkown Server Error Occurred", "Unkown Server Error Occurred"},
      {"9 - Show MM", "9 - Show MM"},
      {"320x50", "320x50"},
      {"1.99", "1.99"},
      {R"(table: {"isBlocking":false,"msg":"connect","nbRetries":0,"reqType":"1702"})",
       R"(table: {"isBlocking":false,"msg":"connect","nbRetries":0,"reqType":"1702"})"},
      {"sendTrackingEvent FB_SIGNON 25=1000042 ENUMERATION=Manual", "sendTrackingEvent FB_SIGNON 25=1000042 ENUMERATION=Manual"},
      {"Cannot find value for = TOKEN", "Cannot find value for = TOKEN"},
      // A record's key/value dump (the request info of an error, logged headers): the entry's
      // name stays, a secret entry's value goes, whole.
      {"table: Key: isBlocking\nValue: boolean\n----------\nKey: msg\nValue: saveAttempt\n----------\nCount: 2",
       "table: Key: isBlocking\nValue: boolean\n----------\nKey: msg\nValue: saveAttempt\n----------\nCount: 2"},
      {"Key: doublelogintoken\nValue: dlt 42\nmore\n----------\nKey: qvid\nValue: 7\n----------\n",
       "Key: doublelogintoken\nValue: ****\n----------\nKey: qvid\nValue: 7\n----------\n"},
      {"Key: msg\nValue: url?password=abc\n----------\n", "Key: msg\nValue: url?password=****\n----------\n"},
      {"Key: key\nValue: 12345", "Key: key\nValue: ****"},
      {"Unknown callback occured RegisterTokenDone, RequestId: 3", "Unknown callback occured RegisterTokenDone, RequestId: 3"},
      // A store receipt and its signature are proof of a purchase: the verify request's body
      // (iOS and Android) and the platform SDK's purchase line.
      {"Body: receipt=%3c7b22sig%3e", "Body: receipt=****"},
      {"signeddata=%7B%22orderId%22%3A%221%22%7D&signature=3045ab", "signeddata=****&signature=****"},
      {R"(purchase {"productIdentifier":"tokens1","transactionReceipt":"<7b227369>"})",
       R"(purchase {"productIdentifier":"tokens1","transactionReceipt":"****"})"},
      {R"({"signedData":"{\"orderId\":\"1\"}","signature":"MEUC"})", R"({"signedData":"****","signature":"****"})"},
  };
  for (auto& c : cases) EXPECT_EQ(m.mask(c.in), c.out) << c.in;
}

}  // namespace
