/*
 * Calls the app's telemetry object and compares the tracking events that come out, as queued in
 * the outbox and, in two tests, also as received by the double. TapiRig starts the app, swaps in a
 * request facade whose attempt fetches wait in a queue, and notes the outbox sequence number so
 * that start-up events are left out. Calls that need fetched attempts take two steps: the call
 * queues a fetch, then the test answers it with succeed() or fail(), and the event is looked for
 * after that.
 */
#include <gtest/gtest.h>

#include <deque>
#include <fstream>

#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "network/requestsInterface.h"
#include "plugins/tovaWrapper.h"
#include "network/secretMasker.h"
#include "startup/tapi.h"
#include "startup/utils.h"
#include "state/gameStateModule.h"
#include "support/platformRig.h"

namespace {

using engine::Json;
using game::data::AttemptData;
using game::data::MatchPtr;
using testing_support::PlatformRig;

// The request facade as telemetry uses it: getAttempts waits until the test answers it.
class AttemptsFacade : public game::RequestsInterface {
 public:
  void getGameAsActive(const MatchPtr&, Callback) override {}
  void getMatchRounds(const MatchPtr&, Callback) override {}
  void getPowerUpsHistory(const MatchPtr&, int, Callback, FailCallback) override {}
  // Keeps both callbacks instead of answering, so a test can change the match between the request
  // and its answer.
  void getAttempts(const MatchPtr&, const game::data::PlayerPtr&, Callback cb, FailCallback fail) override {
    pending.push_back({std::move(cb), std::move(fail)});
  }
  void saveAttempt(const MatchPtr&, const game::data::PlayerPtr&, int, const std::string&, const std::string&, Callback,
                   FailCallback) override {}
  void getPlayerProfile(Callback, FailCallback) override {}
  void newFacebookMatchAutoJoin(const game::data::PlayerPtr&, const std::string&, Callback) override {}
  void getPlayingFriendsData(const game::data::PlayerPtr&, Callback, FailCallback) override {}
  // Answers the oldest waiting fetch. It hands over no data, so the test must put the attempts on
  // the match first. It needs a waiting fetch, since front() on an empty deque is undefined.
  void succeed() {
    auto p = std::move(pending.front());
    // The entry leaves the queue before its callback runs, so a callback that asks for attempts
    // again finds the queue in order.
    pending.pop_front();
    p.first.done();
  }
  // Same queue order and precondition as succeed(), but through the second callback. If that
  // callback is empty, the ASSERT leaves this method before the call.
  void fail(int status) {
    auto p = std::move(pending.front());
    pending.pop_front();
    ASSERT_TRUE(p.second) << "a telemetry fetch needs its own failure callback";
    game::ServerAnswer a;
    a.status = status;
    p.second(a);
  }
  std::deque<std::pair<Callback, FailCallback>> pending;
};

// A started iOS app (every event has an id there) with an active match in round `round`.
struct TapiRig {
  explicit TapiRig(PlatformRig::Options o = {}) : rig(o) {
    // Start-up has to settle before base is read below, so that its events get lower sequence
    // numbers and stay out of sent().
    rig.tova().init();
    rig.settle();
    auto& app = rig.app();
    me = app.playerData().localPlayer1();
    // Id 1 is also the qvid that startMatch writes into its table, and addRound and setAttempts
    // file their records under it.
    me->updateServerData(Json{{"qvid", 1}, {"tokens", 5}});
    // The links are copied, one pointer is replaced and the whole set is linked again, so the
    // others stay as start-up made them.
    auto links = app.gameState().links();
    links.requests = &facade;
    app.gameState().link(links);
    base = rig.sdk().outbox().nextSeq();
  }
  // The table holds one less than the round asked for: startMatch(3) writes currentround 2. The
  // match is made the active one because calls such as onWordMissed take no match argument.
  MatchPtr startMatch(int round) {
    auto m = rig.app().matchData().createFromTable(Json{{"gameid", 77},
                                                        {"qvid", 1},
                                                        {"fqvid", 2},
                                                        {"nextqvid", 1},
                                                        {"currentround", round - 1},
                                                        {"name", "Duel"}});
    rig.app().matchData().setActiveMatch(m);
    return m;
  }
  void addRound(const MatchPtr& m, int round) {
    auto r = std::make_shared<game::data::RoundData>();
    r->mId = m->id;
    r->qvId = me->kavoData.qvId;
    r->roundId = round;
    m->setRounds({r});
  }
  // Attempts of a round as (hunted word index, found) in attempt order.
  void setAttempts(const MatchPtr& m, int round, const std::vector<std::pair<int, bool>>& list) {
    std::vector<AttemptData> out;
    int n = 0;
    for (auto [word, found] : list) {
      AttemptData a;
      a.mId = m->id;
      a.qvId = me->kavoData.qvId;
      a.roundId = round;
      // Attempt numbers start at 1 and follow the list order.
      a.attId = ++n;
      a.huntedWordIndex = word;
      a.hunted = "WORD" + std::to_string(word);
      // A hit repeats the hunted word, such as WORD2; a miss gets a text that can't equal any
      // WORDn.
      a.word = found ? *a.hunted : std::string("XXXXX");
      a.specialAction = 1;
      out.push_back(a);
    }
    m->setAttempts(round, *me, out);
  }
  // Events sent since the rig was made, as "name key1=value1 key2=value2" with key ids.
  std::vector<std::string> sent() {
    std::vector<std::string> out;
    for (auto& e : rig.sdk().outbox().oldest(1000)) {
      // With base 8, an event with seq 7 is skipped as start-up's and one with seq 8 is kept.
      if (e["seq"].get<std::uint64_t>() < base) continue;
      out.push_back(line(e));
    }
    return out;
  }
  // Built from the event alone, so outbox entries and events received by the double give the same
  // text and can share one expected list.
  static std::string line(const Json& e) {
    return std::to_string(e["event"].get<int>()) + " " + std::to_string(e["key1"].get<int>()) + "=" +
           e["value1"].get<std::string>() + " " + std::to_string(e["key2"].get<int>()) + "=" +
           e["value2"].get<std::string>();
  }
  std::string last() {
    auto s = sent();
    return s.empty() ? "" : s.back();
  }
  PlatformRig rig;
  AttemptsFacade facade;
  game::data::PlayerPtr me;
  std::uint64_t base = 0;
};

TEST(Tapi, StartUpLinksItIntoTheTurn) {
  PlatformRig rig;
  EXPECT_EQ(rig.app().gameState().links().tapi, &rig.app().tapi());
}

// Every event with its keys and values, as the double receives it.
TEST(Tapi, EveryEventReachesTheDoubleWithItsKeysAndValues) {
  TapiRig t;
  auto& tapi = t.rig.app().tapi();
  // Names are turned into ids by the running wrapper, while entries written as plain numbers in
  // the list below pin the id itself.
  auto id = [&](const char* n) { return std::to_string(t.rig.tova().trackingEventToInt(n)); };
  tapi.onFacebookLogin("1234");
  // The manual mark lasts for one logout: the first call below gives Manual Logoff, the second
  // Disconnection.
  tapi.setLogoutManual();
  tapi.onFacebookLogout();
  tapi.onFacebookLogout();
  tapi.onFacebookRequestSent();
  tapi.onFacebookShare();
  tapi.onEnterStore();
  tapi.onTransaction("USD", 1.99, "10 Tokens");
  tapi.onAdClicked(320, 50);
  // One event comes from these three calls: 3 is below the step already reached and the second 9
  // only equals it.
  tapi.onFunnelProgression(9);
  tapi.onFunnelProgression(3);
  tapi.onFunnelProgression(9);
  tapi.sendNbFriendsEvent(12);
  // The second friend count gives no event; the expected list holds 12 alone.
  tapi.sendNbFriendsEvent(3);
  tapi.onGameStarted("Random", 2);
  tapi.onGameCont("Facebook", 0);
  // Both uses give two events each, 1860 with the number and 1859 with the word.
  tapi.onPowerUpUsed(3, 1, "LATER");
  tapi.onPowerUpUsed(7, 2, "CRANE");
  tapi.onWordFound("CRANE", 3);
  tapi.onInvalidWordWarning("LATER", "ABCDE");
  tapi.onRefreshActiveGames(4);
  // A second refresh stays silent until the app has been suspended, so 4 and 6 are reported and 5
  // is not.
  tapi.onRefreshActiveGames(5);
  t.rig.t().rt().dispatchSystemEvent(engine::SystemEventType::applicationSuspend);
  tapi.onRefreshActiveGames(6);
  tapi.onGameStartLoading();
  tapi.onGameLoaded();
  tapi.onGameLoaded();
  tapi.onDiscoveryStripClick("Other Game", 2);
  // The url and reqId fields must not turn up in the event; infoText below is the same request
  // without them.
  Json info = {{"reqType", "1719"}, {"msg", "saveAttempt"}, {"nbRetries", 1}, {"isSequential", true},
               {"isBlocking", true}, {"url", "https://host/rest?password=x"}, {"reqId", 4}};
  game::ServerAnswer answer;
  answer.status = 500;
  tapi.trackError("unknown error", &info, &answer);
  // With no request info and no status set on the answer, the event carries None and NIL.
  game::ServerAnswer timedOut;
  timedOut.isError = true;
  tapi.trackError("Facebook error", nullptr, &timedOut);
  tapi.onPanic("unknown error - crash", "boom");
  tapi.onGuestLogin();
  tapi.onGuestSwitchToFB();
  std::string infoText = game::toString(Json{{"reqType", "1719"}, {"msg", "saveAttempt"}, {"nbRetries", 1},
                                             {"isSequential", true}, {"isBlocking", true}});
  std::vector<std::string> expect = {
      id("FB_SIGNON") + " 25=1234 15=Manual",
      id("FB_SIGNOUT") + " 15=Manual Logoff 0=nil",
      id("FB_SIGNOUT") + " 15=Disconnection 0=nil",
      id("FB_SEND_FRIEND") + " 15=Requests 15=Invite",
      id("FB_SEND_OWN") + " 15=Wall 15=Share",
      "40017 15= 15=Store",
      "40018 14=1.99 15=10 Tokens",
      id("INGAME_AD_CLICK") + " 15=320x50 15=",
      "2008 15=Funnel 2 15=9 - Show MM",
      "70016 14=12 0=nil",
      id("GAMEPLAY_PROGRESSION_MPGAME_START") + " 15=Random 15=2",
      "30052 15=Facebook 15=0",
      "1860 15=smash 15=1",
      "1859 15=smash 15=LATER",
      "1860 15= 15=2",
      "1859 15= 15=CRANE",
      "1858 15=3 15=CRANE",
      "1854 15=LATER 15=ABCDE",
      "1851 15=4 0=nil",
      "1851 15=6 0=nil",
      id("USER_GAME_LOAD_FUNNEL") + " 0=nil 15=1 - Load Start",
      id("USER_GAME_LOAD_FUNNEL") + " 7=0 15=2 - Load Completed",
      "1864 15=Other Game 15=2",
      "90000 15=" + infoText + " 15=500",
      "90000 15=None 15=NIL",
      "90001 15=unknown error - crash 15=boom",
      "1975 0=nil 0=nil",
      "1974 0=nil 0=nil",
  };
  EXPECT_EQ(t.sent(), expect);
  EXPECT_EQ(infoText.find("password"), std::string::npos);
  // The outbox was compared before this flush and the double's copy is compared after it, so a
  // mismatch in the second comparison alone points at delivery.
  t.rig.tova().flushEvents();
  t.rig.settle();
  std::vector<std::string> received;
  for (auto& e : t.rig.received())
    if (e["seq"].get<std::uint64_t>() >= t.base) received.push_back(TapiRig::line(e));
  EXPECT_EQ(received, expect);
}

TEST(Tapi, FunnelClimbsOnlyWhileTheLoginIsManual) {
  TapiRig t;
  auto& tapi = t.rig.app().tapi();
  // The second 4 is a repeat and 3 falls back, so this loop sends 2, 4, 6 and 7.
  for (int step : {2, 4, 4, 6, 3, 7}) tapi.onFunnelProgression(step);
  tapi.setLoginAuto();
  // Step 8 is dropped under an automatic login, although it is higher than 7.
  tapi.onFunnelProgression(8);
  tapi.onFacebookLogin("1");  // the login type is back to Manual afterwards
  tapi.onFunnelProgression(9);
  tapi.onFunnelProgression(16);
  tapi.onFunnelProgression(16);
  std::vector<std::string> steps;
  for (auto& l : t.sent())
    if (l.rfind("2008 ", 0) == 0) steps.push_back(l.substr(l.rfind("15=") + 3));
  EXPECT_EQ(steps, (std::vector<std::string>{"2 - Show static tutorial p1", "4 - SHOW GS",
                                             "6 - Show static tutorial p2", "7 - Show FB Login", "9 - Show MM",
                                             "16 - Leave Round results"}));
  EXPECT_EQ(tapi.getHighestFunnelStep(), 16);
  // Index 4 is the login event: four funnel events come before it and step 8 left none.
  EXPECT_EQ(t.sent()[4], "80026 25=1 15=Automatic");
}

TEST(Tapi, FoundWordCountsAndTalliesComeFromTheFetchedAttempts) {
  TapiRig t;
  auto& tapi = t.rig.app().tapi();
  // A round record takes each attempt number once, so each case plays a match of its own.
  auto fresh = [&t] {
    auto m = t.startMatch(1);
    t.addRound(m, 1);
    return m;
  };
  struct Case {
    std::vector<std::pair<int, bool>> attempts;
    const char* count;
  };
  // The second case hits words 1 and 3 yet expects 1, so this event's number is not a plain count
  // of hits when a word between them was missed.
  for (auto c : {Case{{{1, true}, {2, false}, {2, true}, {3, false}}, "2"},
                 Case{{{1, true}, {2, false}, {3, true}, {4, false}}, "1"},
                 Case{{{1, false}, {1, false}}, "0"}}) {
    auto m = fresh();
    // The call is made before the attempts are stored, so the right count can only come from the
    // match as it stands when the fetch is answered.
    tapi.onWordMissed("MISSD");
    ASSERT_EQ(t.facade.pending.size(), 1u);
    t.setAttempts(m, 1, c.attempts);  // the answer as the facade stores it
    t.facade.succeed();
    EXPECT_EQ(t.last(), "1857 15=" + std::string(c.count) + " 15=MISSD");
  }
  // A round without attempts still sends its event, with a count of 0.
  fresh();
  tapi.onWordSkipped("SKIPD");
  t.facade.succeed();
  EXPECT_EQ(t.last(), "1865 15=0 15=SKIPD");

  // 15 attempts reaching word 6 with 4 words found.
  std::vector<std::pair<int, bool>> round = {{1, true}, {2, false}, {2, true}, {3, false}, {3, false}, {3, true},
                                             {4, false}, {4, false}, {4, false}, {4, false}, {4, false}, {4, false},
                                             {5, true}, {6, false}, {6, false}};
  auto m = fresh();
  t.setAttempts(m, 1, round);
  tapi.onRoundEnded();
  t.facade.succeed();
  // Words 1, 2, 3 and 5 were found, which makes 4; words 4 and 6 were reached but not found, which
  // agrees with the 2. The missed word 4 does not stop this count.
  EXPECT_EQ(t.last(), "1856 15=4 15=2");

  // A failed fetch only logs: no event, and nothing reaches the error manager.
  std::size_t n = t.sent().size();
  tapi.onRoundEnded();
  t.facade.fail(500);
  EXPECT_EQ(t.sent().size(), n);

  // The match tally over the three rounds, with the power-up uses.
  auto m3 = t.startMatch(3);
  for (int r = 1; r <= 3; ++r) t.addRound(m3, r);
  t.setAttempts(m3, 1, round);
  t.setAttempts(m3, 2, {{1, true}, {2, true}});
  game::data::PowerUpHistoryData h;
  h.type = 1;
  h.qvId = t.me->kavoData.qvId;
  m3->setPowerUpHistory(2, *t.me, {h, h});
  // No fetch is answered here: the tally comes from records already on the match.
  tapi.onGameEnded();
  auto s = t.sent();
  ASSERT_GE(s.size(), 2u);
  // Round 1 has 4 found words and round 2 has 2, together 6. Round 3 has no attempts and adds
  // nothing.
  EXPECT_EQ(s[s.size() - 2], "1855 15=6 15=2");
  EXPECT_EQ(s.back(), "30041 15=6 15=2");
}

// A secret in an error text reaches no tracking value, outbox, double or log file.
TEST(Tapi, SecretsStayOutOfTrackingAndLogs) {
  // Both logs are switched on so that the log file can be searched too.
  PlatformRig::Options o;
  o.trackingLog = true;
  o.logToFile = true;
  TapiRig t(o);
  const std::string token = "tok-SECRET-123456";
  // The masker is given this token by value. The other two secrets are never registered, so only
  // the text before them, password= and the doublelogintoken key, can give them away.
  t.rig.app().secretMasker().remember(token);
  auto& tapi = t.rig.app().tapi();
  tapi.onPanic("unknown error - crash", "request failed with token " + token);
  Json info = {{"reqType", "1702"}, {"msg", "connect password=hunter22&x=1"}};
  tapi.trackError("unknown error", &info, nullptr);
  // This event goes straight to the wrapper, so masking done only in the telemetry object would
  // not pass.
  t.rig.tova().sendTrackingEvent("GAME_ERROR_GAMEPLAY", "ENUMERATION", "{\"doublelogintoken\":\"dlt-998877\"}");
  t.rig.tova().flushEvents();
  t.rig.settle();
  std::string outbox = engine::readFile(t.rig.sdk().outbox().path()).value_or("");
  std::string received;
  for (auto& e : t.rig.received()) received += e.dump();
  std::string logFile = engine::readFile(t.rig.app().utils().logFilePath()).value_or("");
  // An empty text contains no secret either, so these two checks show that the searches below have
  // something to look through.
  ASSERT_FALSE(received.empty());
  ASSERT_NE(logFile.find("GAME_ERROR_GAMEPLAY"), std::string::npos);
  for (const std::string& secret : {token, std::string("hunter22"), std::string("dlt-998877")}) {
    EXPECT_EQ(received.find(secret), std::string::npos) << secret;
    EXPECT_EQ(outbox.find(secret), std::string::npos) << secret;
    EXPECT_EQ(logFile.find(secret), std::string::npos) << secret;
  }
  // Only the token is replaced; the message around it stays readable.
  EXPECT_NE(received.find("request failed with token ****"), std::string::npos);
}

}  // namespace
