// Every request of the protocol once, as the server double logged it: method, path, decoded
// query and form values, and which headers travel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "network/client.h"
#include "network/requestManager.h"
#include "startup/constants.h"
#include "startup/settings.h"
#include "startup/utils.h"
#include "support/onlineHarness.h"

namespace {

using game::Client;
using game::ServerAnswer;
using testing_support::OnlineHarness;
using testing_support::ScriptedAnswer;

// The account the connect tests answer with. Its id 5, password and double-login token come back
// in later requests as headers, parameters and path segments, so changing a value here means
// changing those checks too.
const char* kConnectAnswer =
    R"({"qvid":5,"name":"Ann","tokens":3,"doublelogintoken":"TOKEN-123","password":"PASS-4567","currentversion":"1.0.0"})";

// A static file the client asks for as "/content/<rel>": the double serves "/content/X" from
// the "content" folder inside its content folder.
void writeContent(const OnlineHarness& h, const std::string& rel, const std::string& text) {
  auto p = std::filesystem::path(h.contentDir()) / "content" / rel;
  // An ofstream does not create folders and its open failure would go unnoticed here, so web/,
  // discovery/ and store/ are made first.
  std::filesystem::create_directories(p.parent_path());
  // Binary mode keeps each newline as one byte, which the byte-for-byte comparison of the
  // downloaded dictionary needs. The temporary stream closes at the end of the statement, so the
  // file is complete before a request asks for it.
  std::ofstream(p, std::ios::binary) << text;
}

// The static files, each with a body of its own, so that an answer shows which file it is.
const std::map<std::string, std::string> kStatic = {
    {"kestrun.json", R"({"AfterAttempt3": true})"},
    {"web/about.html", "<p>About %s</p>"},
    {"dictionary.txt", "CRANE\nLATER\n"},
    {"discovery/discovery-ios-free.json", R"({"Items": []})"},
    {"store/items-ios-free.json", R"({"Items": [{"SellID": "p1"}]})"},
};

// Every request type: its retry class (C, P, S, N as the constants name them, 0 none) and
// whether it is sequential and blocking.
struct TypeRule {
  // A letter for retriesOf, not a count; '0' falls to its default branch and means no retry.
  char retries;
  // expectRule holds both the sequential and the blocking flag to this one value.
  bool sequential;
};
// The keys are also the list of types that must be covered: EveryRequestAsTheServerSeesIt compares
// the types it saw with them. The sequential types are exactly those of class S.
const std::map<std::string, TypeRule> kTypes = {
    {"1702", {'0', false}}, {"1703", {'0', false}}, {"1704", {'0', false}}, {"1705", {'0', false}},
    {"1706", {'C', false}}, {"1707", {'C', false}}, {"1710", {'P', false}}, {"1711", {'P', false}},
    {"1712", {'P', false}}, {"1713", {'C', false}}, {"1714", {'C', false}}, {"1715", {'C', false}},
    {"1716", {'C', false}}, {"1717", {'C', false}}, {"1718", {'C', false}}, {"1719", {'S', true}},
    {"1720", {'P', false}}, {"1721", {'0', false}}, {"1722", {'S', true}},  {"1723", {'S', true}},
    {"1724", {'S', true}},  {"1725", {'S', true}},  {"1726", {'C', false}}, {"1727", {'C', false}},
    {"1728", {'P', false}}, {"1729", {'C', false}}, {"1730", {'P', false}}, {"1731", {'C', false}},
    {"1732", {'P', false}}, {"1733", {'C', false}}, {"1734", {'N', false}},
};

// Distinct counts, so that a request of the wrong class shows.
void setRetryClasses(game::App& app) {
  auto& c = app.constants();
  c.commonGetRequestRetries = 1;
  c.postRequestRetries = 2;
  c.gameSilentRequestRetries = 3;
  c.nudgeGetRequestRetries = 4;
}

// Reads the counts back from the app's constants instead of repeating the numbers set above. Type
// 1734, for example, has class N and so expects 4 retries.
int retriesOf(game::App& app, char cls) {
  auto& c = app.constants();
  switch (cls) {
    case 'C': return c.commonGetRequestRetries;
    case 'P': return c.postRequestRetries;
    case 'S': return c.gameSilentRequestRetries;
    case 'N': return c.nudgeGetRequestRetries;
    default: return 0;
  }
}

// The queue's record of the request just made checked against its type's rule.
void expectRule(game::App& app, const game::RequestInfo& info, std::set<std::string>& seen) {
  auto it = kTypes.find(info.reqType);
  // An ASSERT leaves this function only, not the test that called it; it is needed here because
  // `it` is dereferenced below.
  ASSERT_NE(it, kTypes.end()) << "an unknown request type " << info.reqType;
  // Noted before the rule is compared, so a type with a wrong rule fails once, here, and is not
  // reported again as never seen.
  seen.insert(info.reqType);
  EXPECT_EQ(info.nbRetries, retriesOf(app, it->second.retries)) << info.reqType;
  EXPECT_EQ(info.isSequential, it->second.sequential) << info.reqType;
  EXPECT_EQ(info.isBlocking, it->second.sequential) << info.reqType;
}

// A session connected as a guest, with a match against player 9 to make requests about. The
// harness is declared first, so it is built before the match and the players and destroyed after
// them.
struct Connected {
  OnlineHarness h;
  game::data::MatchPtr match;
  game::data::PlayerPtr me, other;

  game::RequestInfo lastInfo;  // the queue's record of the last request sent()
  std::set<std::string> seen;   // the request types checked against their rule

  // The static files, retry counts and scripted answer are set up before the connect, and the
  // local player is read only once the connect's callback has run.
  Connected() {
    for (auto& [rel, text] : kStatic) writeContent(h, rel, text);
    setRetryClasses(h.app());
    h.script("GET", "/rest/connect/qv", ScriptedAnswer{200, kConnectAnswer});
    auto& c = h.app().client();
    bool done = false;
    c.userConnect(std::nullopt, {Client::methods.kavo, std::nullopt, false}, [&] { done = true; });
    EXPECT_TRUE(h.pump([&] { return done; }));
    me = h.app().playerData().localPlayer1();
    // The guest connect brings no social account, so the id and token are put in by hand; the
    // facebookid and facebookaccesstoken headers are checked against them.
    me->facebookData.fbId = "fb77";
    me->facebookData.token = "FBTOKEN-9";
    other = h.app().playerData().create(game::data::Id("9"), std::string("fb99"));
    match = std::make_shared<game::data::MatchData>();
    match->id = game::data::Id("42");
    match->player1 = game::data::Id("5");
    match->player2 = game::data::Id("9");
    // Round ids go out counted from zero, so the requests about this match carry roundid 1.
    match->currentRound = 2;
    match->friendfacebookid = "fb99";
    match->isRandom = false;
  }

  // Runs `op` and gives back the request the server logged for `path`.
  devserver::Request sent(const std::string& path, const std::function<void()>& op) {
    // One at a time: a sequential request made while another is on the wire would wait.
    auto& rm = h.app().requestManager();
    EXPECT_TRUE(h.pump([&] { return rm.pendingCount() == 0; })) << path;
    // Counted just before the call because a path can be asked for more than once: the two
    // Facebook link requests share theirs, and only a further hit belongs to this call.
    std::size_t before = h.hits(path);
    op();
    // Answers come later, never inside the call: the request is still the queue's.
    if (auto r = rm.pending(rm.nextId() - 1)) lastInfo = r->info;
    else ADD_FAILURE() << path << ": no request in the queue";
    // Works on the copy taken while the request was pending, so it does not matter when the
    // request leaves the queue.
    expectRule(h.app(), lastInfo, seen);
    // Waits until the request has reached the server, not until its answer is back. A caller that
    // needs the answer has to drain the queue itself.
    EXPECT_TRUE(h.pump([&] { return h.hits(path) > before; })) << path;
    auto log = h.server().requestsTo(path);
    // With nothing logged, an empty request is returned so that the caller's comparisons fail,
    // instead of back() being called on an empty list.
    return log.empty() ? devserver::Request{} : log.back();
  }
};

// A real callback that drops its answer, which differs from passing none: without a failure
// callback the queue sends a refused request to the login scene, as requestQueueTest.cpp shows.
game::AnswerFn ignore() {
  return [](const ServerAnswer&) {};
}

// The answers that reached a success callback, by request type.
std::map<std::string, ServerAnswer> answered;
// The type is captured by value because the callback runs long after the caller's string is gone.
// A key in `answered` therefore means that the success callback ran for that type.
game::AnswerFn keep(const std::string& type) {
  return [type](const ServerAnswer& a) { answered[type] = a; };
}

// One row of the table: the call to make and what the server must have logged for it. `params`
// names values that have to be present; further ones are not refused.
struct Op {
  const char* name;
  const char* method;
  const char* path;
  bool rest;  // carries the secrets
  std::map<std::string, std::string> params;
  std::function<void(Connected&)> call;
};

TEST(Protocol, EveryRequestAsTheServerSeesIt) {
  // The map outlives the test, so answers from an earlier run in the same process would otherwise
  // pass for this run's.
  answered.clear();
  Connected t;
  auto& c = t.h.app().client();
  // The calls count from one and the wire from zero: with currentRound 2 the roundid is 1, attempt
  // 3 of a skipped word goes out as attemptid 2, and the power-ups {1, 3} as [0,2].
  std::vector<Op> ops = {
      {"1706", "GET", "/content/kestrun.json", false, {}, [&](Connected&) { c.getKestrunConfigFile(keep("1706"), ignore()); }},
      {"1707", "GET", "/content/web/about.html", false, {}, [&](Connected&) { c.getAboutPage(keep("1707"), ignore()); }},
      {"1710", "POST", "/rest/game/create", true, {{"fqvid", "9"}, {"friendFacebookId", "fb99"}},
       [&](Connected& x) { c.createMatch(x.match, ignore(), ignore()); }},
      {"1711", "POST", "/rest/game/random", true, {}, [&](Connected&) { c.playRandom(ignore(), ignore()); }},
      {"1712", "POST", "/rest/game/facebookcreate", true, {{"friendfacebookid", "fb99"}},
       [&](Connected&) { c.createFacebookMatch("fb99", ignore(), ignore()); }},
      {"1713", "GET", "/rest/game/42", true, {{"fqvid", "9"}}, [&](Connected& x) { c.getGame(x.match, ignore(), ignore()); }},
      {"1714", "GET", "/rest/game/actives/5", true, {}, [&](Connected& x) { c.getActiveGames(x.me, ignore(), ignore()); }},
      {"1716", "GET", "/rest/game/turns/42/5", true, {}, [&](Connected& x) { c.getMatchRounds(x.match, ignore(), ignore()); }},
      {"1717", "GET", "/rest/game/completed/5", true, {},
       [&](Connected& x) { c.getCompletedGames(x.me, ignore(), ignore()); }},
      {"1718", "GET", "/rest/game/attempts/42/9", true, {},
       [&](Connected& x) { c.getAtt(x.match, x.other, ignore(), ignore()); }},
      {"1719", "POST", "/rest/game/attempts/save/42/5", true,
       {{"gameid", "42"}, {"roundid", "1"}, {"qvid", "5"}, {"attemptid", "0"}, {"pallix", "LATER"}, {"wordattempt", "CRANE"}},
       [&](Connected& x) { c.saveAtt(x.match, x.me, 1, "LATER", "CRANE", ignore(), ignore()); }},
      {"1720", "POST", "/rest/game/startturn/42/5", true, {{"powerup", "[0,2]"}},
       [&](Connected& x) { c.startRound(x.match, x.me, std::vector<int>{1, 3}, ignore(), ignore()); }},
      {"1721", "GET", "/content/dictionary.txt", false, {},
       [&](Connected& x) {
         // The dictionary is saved to a file named dict in the temporary folder, which is read
         // back at the end of the test.
         c.getDictionary(x.h.app().rt().files().dir(engine::BaseDir::temporary), "dict", keep("1721"), ignore());
       }},
      // Skips and power-ups name their place in the turn, zero-based as the save's.
      {"1722", "POST", "/rest/game/skipword/42", true, {{"roundid", "1"}, {"attemptid", "2"}},
       [&](Connected& x) { c.skipWordUsed(x.match, 3, ignore(), ignore()); }},
      {"1723", "POST", "/rest/game/powerups/hint/42", true, {{"letter", "E"}, {"roundid", "1"}, {"attemptid", "3"}},
       [&](Connected& x) { c.powerUpHintUsed(x.match, 4, "E", ignore(), ignore()); }},
      {"1724", "POST", "/rest/game/powerups/smash/42", true, {{"letters", "QXZ"}, {"roundid", "1"}, {"attemptid", "0"}},
       [&](Connected& x) { c.powerUpSmashUsed(x.match, 1, "QXZ", ignore(), ignore()); }},
      {"1725", "POST", "/rest/game/powerups/clue/42", true, {{"roundid", "1"}, {"attemptid", "14"}},
       [&](Connected& x) { c.powerUpClueUsed(x.match, 15, "a secret clue", ignore(), ignore()); }},
      {"1726", "GET", "/rest/game/powerups/history/42/1", true, {},
       [&](Connected& x) { c.getPowerUpsHistory(x.match, 2, ignore(), ignore()); }},
      {"1727", "GET", "/content/discovery/discovery-ios-free.json", false, {},
       [&](Connected&) { c.getDiscoveryInfo(keep("1727"), ignore()); }},
      {"1728", "POST", "/rest/mtx/apple", true, {},
       [&](Connected&) { c.verifyMTX({"", "", "<0a1b 2c3d>"}, ignore(), ignore()); }},
      {"1729", "GET", "/rest/game/profile", true, {}, [&](Connected&) { c.getPlayerProfile(ignore(), ignore()); }},
      {"1730", "POST", "/rest/connect/updatepush", true, {{"velkauid", "dev-1"}, {"sellid", "sell-2"}, {"pushtoken", "null"}},
       [&](Connected&) { c.updatePushData("dev-1", "sell-2", ignore(), ignore()); }},
      {"1731", "GET", "/content/store/items-ios-free.json", false, {}, [&](Connected&) { c.getStoreInfo(keep("1731"), ignore()); }},
      {"1732", "GET", "/rest/connect/link/facebook", true, {{"checklinkonly", "false"}},
       [&](Connected&) { c.linkWithFacebook(ignore(), ignore()); }},
      {"1733", "GET", "/rest/connect/link/facebook", true, {{"checklinkonly", "true"}},
       [&](Connected&) { c.checkFacebookLink(ignore()); }},
      {"1734", "POST", "/rest/game/nudge/42", true, {}, [&](Connected& x) { c.sendNudge(x.match, ignore()); }},
  };
  // Two answers, because both 1732 and 1733 ask this path. The queue takes a 204 as a success.
  t.h.script("GET", "/rest/connect/link/facebook", std::vector<ScriptedAnswer>(2, ScriptedAnswer{204, ""}));
  for (auto& op : ops) {
    // sent() gives the newest request logged for the path, so each of the two link requests is
    // checked against its own checklinkonly value.
    auto r = t.sent(op.path, [&] { op.call(t); });
    EXPECT_EQ(r.method, op.method) << op.name;
    for (auto& [k, v] : op.params) EXPECT_EQ(r.param(k), v) << op.name << " " << k;
    // The dictionary is the one row that travels without any of the client headers checked here.
    // The other static files do carry the version, platform and ids, but no secrets.
    bool dictionary = std::string(op.name) == "1721";
    EXPECT_EQ(r.hasHeader("clientversion"), !dictionary) << op.name;
    EXPECT_EQ(r.header("Client-Platform"), dictionary ? "" : "ios") << op.name;
    EXPECT_EQ(r.header("qvid"), dictionary ? "" : "5") << op.name;
    EXPECT_EQ(r.header("facebookid"), dictionary ? "" : "fb77") << op.name;
    // The secrets travel with REST calls only.
    EXPECT_EQ(r.header("password"), op.rest ? "PASS-4567" : "") << op.name;
    EXPECT_EQ(r.header("doublelogintoken"), op.rest ? "TOKEN-123" : "") << op.name;
    EXPECT_EQ(r.header("facebookaccesstoken"), op.rest ? "FBTOKEN-9" : "") << op.name;
    // These rows send their values as query or form fields; the friends list, which posts JSON, is
    // checked in a test of its own.
    EXPECT_FALSE(r.hasHeader("Content-Type") && r.header("Content-Type") == "application/json") << op.name;
  }
  // The static files really served: each answer is its file.
  auto& rm = t.h.app().requestManager();
  // sent() returns once the server has logged a request, so the last answers may still be under
  // way; `answered` can be relied on only when the queue is empty.
  ASSERT_TRUE(t.h.pump([&] { return rm.pendingCount() == 0; }));
  const std::map<std::string, std::string> files = {{"1706", "kestrun.json"}, {"1707", "web/about.html"},
                                                    {"1727", "discovery/discovery-ios-free.json"},
                                                    {"1731", "store/items-ios-free.json"}};
  for (auto& [type, rel] : files) {
    // Has to come before answered[type], which would insert an empty answer for a missing type.
    ASSERT_TRUE(answered.count(type)) << type << " never answered";
    EXPECT_EQ(answered[type].status, 200) << type;
    EXPECT_EQ(answered[type].response, kStatic.at(rel)) << type;
  }
  // For the download the callback is asked only for its status; the text is compared from the
  // saved file.
  ASSERT_TRUE(answered.count("1721"));
  EXPECT_EQ(answered["1721"].status, 200);
  std::ifstream dict(std::filesystem::path(t.h.app().rt().files().dir(engine::BaseDir::temporary)) / "dict",
                     std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(dict), {}), kStatic.at("dictionary.txt"));
  // The receipt loses its angle brackets and space, and each pair of hex digits gets a percent
  // sign: <0a1b 2c3d> becomes %0a%1b%2c%3d. The raw body is compared because decoding would turn
  // these into bytes.
  EXPECT_EQ(t.h.server().requestsTo("/rest/mtx/apple").back().body, "receipt=%0a%1b%2c%3d");
  // The clue's text is not sent: its body is its place alone.
  auto clueBody = t.h.server().requestsTo("/rest/game/powerups/clue/42").back().body;
  // The order of the two fields is left open, but comparing the whole body makes any additional
  // field fail.
  EXPECT_TRUE(clueBody == "roundid=1&attemptid=14" || clueBody == "attemptid=14&roundid=1") << clueBody;
  EXPECT_EQ(t.h.scene(), "");  // nothing ended in an error path
  // Every type but the connects (below) went through its rule.
  std::set<std::string> all;
  for (auto& [type, rule] : kTypes) all.insert(type);
  for (const char* connect : {"1702", "1703", "1704", "1705"}) all.erase(connect);
  t.seen.erase("1715");  // the friends list has a case of its own
  all.erase("1715");
  // Equality catches a type that was added to kTypes without a row in `ops`.
  EXPECT_EQ(t.seen, all);
}

// The connects are never retried nor held back; the developer connect names its account by
// the query alone.
TEST(Protocol, TheConnectsByMethodAndTheirRule) {
  OnlineHarness h;
  setRetryClasses(h.app());
  auto& c = h.app().client();
  auto& rm = h.app().requestManager();
  std::set<std::string> seen;
  // A guest without and with an id, a social connect with its token, and the developer connect:
  // four calls that have to give four different request types.
  const std::vector<std::pair<std::optional<std::string>, Client::ConnectOptions>> connects = {
      {std::nullopt, {Client::methods.kavo, std::nullopt, false}},
      {std::string("5"), {Client::methods.kavo, std::nullopt, false}},
      {std::string("fb77"), {Client::methods.fb, std::string("TOKEN"), false}},
      {std::string("1001"), {Client::methods.dev, std::nullopt, false}},
  };
  for (const auto& [id, o] : connects) {
    c.userConnect(id, o, {});
    // Ids count upwards, so nextId() - 1 is the request just made. It is read before anything is
    // pumped, while it is still in the queue.
    auto r = rm.pending(rm.nextId() - 1);
    ASSERT_TRUE(r) << o.method;
    expectRule(h.app(), r->info, seen);
    // How a connect ends does not matter here, only that it has left the queue before the next one
    // starts.
    ASSERT_TRUE(h.pump([&] { return rm.pendingCount() == 0; })) << o.method;
  }
  EXPECT_EQ(seen, (std::set<std::string>{"1702", "1703", "1704", "1705"}));
  auto dev = h.server().requestsTo("/rest/connect/dev");
  // Exactly one entry shows that the connect was not sent again, and makes dev[0] valid to read.
  ASSERT_EQ(dev.size(), 1u);
  EXPECT_EQ(dev[0].param("qvid"), "1001");
  EXPECT_FALSE(dev[0].hasHeader("password"));
  EXPECT_FALSE(dev[0].hasHeader("qvid"));
}

TEST(Protocol, FriendsListRequestCarriesEachSocialIdOnceAsJson) {
  Connected t;
  auto& md = t.h.app().matchData();
  // fb99 is both a friend and the opponent in the active match, so it would appear twice if the
  // two sources were simply joined.
  t.me->facebookData.playingFriends = {{"fb99", "Bo", true}, {"fb11", "Cy", true}};
  md.insertActiveMatch(t.match);  // the opponent fb99 is also a friend
  // A copy, so that giving it another id and opponent leaves the active match as it is. Being
  // random, it must keep fb55 out of the list.
  auto random = std::make_shared<game::data::MatchData>(*t.match);
  random->id = game::data::Id("43");
  random->friendfacebookid = "fb55";
  random->isRandom = true;
  md.insertCompletedMatch(random);
  // Going through sent() also checks this request against its rule in kTypes, which the big table
  // leaves to this test.
  auto r = t.sent("/rest/game/qvlist/facebook", [&] { t.h.app().client().getPlayingFriendsData(ignore(), ignore()); });
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.header("Content-Type"), "application/json");
  // Parsed before comparing, so spacing is ignored, but the order of the ids counts.
  EXPECT_EQ(engine::Json::parse(r.body), (engine::Json{{"facebookids", {"fb99", "fb11"}}}));
}

TEST(Protocol, AFirstGuestConnectCarriesNoIdAndAReturningGuestProvesItsAccount) {
  OnlineHarness h;
  // The token holds characters with a meaning in a URL. Sent unescaped, it would end at "tok" and
  // add a parameter named "en", which the value and the count of three parameters below would both
  // show.
  h.app().settings().set("pushToken", engine::Json("tok&en#1=2"));
  h.script("GET", "/rest/connect/qv", std::vector<ScriptedAnswer>(2, ScriptedAnswer{200, kConnectAnswer}));
  auto& c = h.app().client();
  bool done = false;
  c.userConnect(std::nullopt, {Client::methods.kavo, std::nullopt, false}, [&] { done = true; });
  ASSERT_TRUE(h.pump([&] { return done; }));
  auto first = h.server().requestsTo("/rest/connect/qv").back();
  EXPECT_FALSE(first.params.count("qvid"));
  EXPECT_FALSE(first.hasHeader("qvid"));
  EXPECT_FALSE(first.hasHeader("password"));
  EXPECT_EQ(first.param("pushtoken"), "tok&en#1=2");  // arrives whole, adds nothing
  // An id that was never set is sent as the word null, not left out.
  EXPECT_EQ(first.param("velkauid"), "null");
  EXPECT_EQ(first.params.size(), 3u);
  EXPECT_TRUE(c.isConnected());
  EXPECT_TRUE(h.app().playerData().localPlayer1()->kavoData.isGuest);

  h.app().client().logout();
  // Without this reset the next pump would return at once on the first connect's flag.
  done = false;
  // The call is the same as the first one, still without an id: the client itself adds the id and
  // password it kept through the logout.
  c.userConnect(std::nullopt, {Client::methods.kavo, std::nullopt, false}, [&] { done = true; });
  ASSERT_TRUE(h.pump([&] { return done; }));
  auto again = h.server().requestsTo("/rest/connect/qv").back();
  EXPECT_EQ(again.param("qvid"), "5");
  EXPECT_EQ(again.header("password"), "PASS-4567");
}

TEST(Protocol, SocialConnectAndEdgeValues) {
  OnlineHarness h;
  // The answer is scripted under both the escaped and the decoded spelling of the path; the logged
  // path is compared with the decoded one.
  h.script("GET", "/rest/connect/facebook/fb%2077", ScriptedAnswer{200, kConnectAnswer});
  h.script("GET", "/rest/connect/facebook/fb 77", ScriptedAnswer{200, kConnectAnswer});
  auto& c = h.app().client();
  bool done = false;
  c.userConnect(std::string("fb 77"), {Client::methods.fb, std::string("FB&TOKEN"), false}, [&] { done = true; });
  ASSERT_TRUE(h.pump([&] { return done; }));
  auto r = h.server().requests().back();
  EXPECT_EQ(r.path, "/rest/connect/facebook/fb 77");  // the id is one path segment
  EXPECT_EQ(r.param("facebookToken"), "FB&TOKEN");
  EXPECT_FALSE(h.app().playerData().localPlayer1()->kavoData.isGuest);

  // No power-ups: an empty list.
  auto match = std::make_shared<game::data::MatchData>();
  match->id = game::data::Id("42");
  match->currentRound = 1;
  auto me = h.app().playerData().localPlayer1();
  c.startRound(match, me, std::vector<int>{}, ignore(), ignore());
  c.saveAtt(match, me, 1, "LATER", "CRANE", ignore(), ignore());
  // The two requests are made back to back, so the wait is for both to arrive, in whichever order.
  ASSERT_TRUE(h.pump([&] { return h.hits("/rest/game/attempts/save/42/5") == 1 && h.hits("/rest/game/startturn/42/5") == 1; }));
  EXPECT_EQ(h.server().requestsTo("/rest/game/startturn/42/5").back().param("powerup"), "[]");
  auto save = h.server().requestsTo("/rest/game/attempts/save/42/5").back();
  // Round 1 and attempt 1 are the lowest values and both go out as 0.
  EXPECT_EQ(save.param("roundid"), "0");
  EXPECT_EQ(save.param("attemptid"), "0");

  EXPECT_EQ(c.getUpdateURL(), c.getServerURL() + "redirector/updatefree");
  // An array inside the object is written as its JSON text. At the top level it is refused with an
  // exception, since its elements have no names to send them under.
  EXPECT_EQ(Client::toServerFormat(engine::Json{{"a", engine::Json::array()}}), "a=[]");
  EXPECT_THROW(Client::toServerFormat(engine::Json::array()), std::invalid_argument);
}

TEST(Protocol, TheServerSwitchMovesEveryAddress) {
  OnlineHarness h(OnlineHarness::Options{.startServer = false, .serverHost = {}, .reachable = false, .version = "1.0.0",
                                         .variablesJson = R"({"Server":"game.example:9443/"})"});
  auto& c = h.app().client();
  EXPECT_EQ(c.getServerURL(), "https://game.example:9443/");
  EXPECT_EQ(c.getUpdateURL(), "https://game.example:9443/redirector/updatefree");
  // The replaced address already ends in a slash, so the text after [serverurl] starts without
  // one.
  EXPECT_EQ(h.app().utils().replaceURLSwitches("[serverurl]content/web/help.html"),
            "https://game.example:9443/content/web/help.html");
}

TEST(Protocol, ARedirectIsTheAnswerAndIsNotFollowed) {
  OnlineHarness h;
  // The redirect points back at the same server double, so following it would show up in the hit
  // count.
  std::string elsewhere = "https://127.0.0.1:" + std::to_string(h.server().port()) + "/elsewhere";
  h.script("GET", "/rest/game/profile", ScriptedAnswer{302, "", "text/plain", {{"Location", elsewhere}}});
  int status = 0;
  // The redirect has to arrive through the failure callback; through the other one the status
  // would stay 0 and the wait below would fail.
  h.app().client().getPlayerProfile(ignore(), [&](const ServerAnswer& a) { status = a.status; });
  ASSERT_TRUE(h.pump([&] { return status != 0; }));
  EXPECT_EQ(status, 302);
  // Gives a followed redirect time to arrive; without it, zero hits would prove nothing.
  h.settle();
  EXPECT_EQ(h.hits("/elsewhere"), 0u);
}

}  // namespace
