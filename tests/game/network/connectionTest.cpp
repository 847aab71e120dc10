// Connect, the update offer, the credential files and the protected key store,
// auto-connect and the client's logout.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app.h"
#include "devserver/server.h"
#include "scenes/loginDevId.h"
#include "screens/loginDevIDScreen.h"
#include "storyboard/storyboard.h"
#include "data/playerData.h"
#include "engine/keystore/protectedStore.h"
#include "network/activityIndicatorManager.h"
#include "network/client.h"
#include "network/networkErrorManager.h"
#include "network/onlineLinks.h"
#include "network/requestManager.h"
#include "network/requests.h"
#include "startup/settings.h"
#include "support/onlineHarness.h"

namespace {

using engine::Json;
using game::Client;
using game::ServerAnswer;
using testing_support::OnlineHarness;
using testing_support::ScriptedAnswer;

std::string connectAnswer(int id, const std::string& version = "1.0.0", const std::string& fbId = "") {
  Json j = {{"qvid", id}, {"name", "Ann"}, {"doublelogintoken", "TOKEN-" + std::to_string(id)},
            {"password", "KEY-" + std::to_string(id)}, {"currentversion", version}};
  if (!fbId.empty()) j["facebookid"] = fbId;
  return j.dump();
}

OnlineHarness::Options release(const std::string& version = "1.2.9") {
  return OnlineHarness::Options{.startServer = true, .serverHost = {}, .reachable = true, .version = version,
                                .variablesJson = {}};
}

std::string docs(OnlineHarness& h, const std::string& name) {
  auto t = h.app().rt().files().read(name, engine::BaseDir::documents);
  return t.value_or("");
}

bool connect(OnlineHarness& h, std::optional<std::string> id, Client::ConnectOptions o = {Client::methods.kavo, {}, false}) {
  bool done = false;
  h.app().client().userConnect(id, o, [&] { done = true; });
  return h.pump([&] { return done || h.app().requestManager().pendingCount() == 0; }) && done;
}

TEST(Connection, AGuestGetsItsFileAndItsKeyInTheStore) {
  OnlineHarness h;
  h.script("GET", "/rest/connect/qv", ScriptedAnswer{200, connectAnswer(31)});
  auto& busy = h.app().activityIndicatorManager();
  bool done = false;
  h.app().client().userConnect(std::nullopt, {Client::methods.kavo, {}, false}, [&] { done = true; });
  EXPECT_TRUE(h.app().client().isConnecting());
  EXPECT_TRUE(busy.isVisible(game::ActivityCategory::network));
  ASSERT_TRUE(h.pump([&] { return done; }));
  EXPECT_FALSE(h.app().client().isConnecting());
  EXPECT_FALSE(busy.isVisible(game::ActivityCategory::network));
  EXPECT_EQ(Json::parse(docs(h, "guest")), (Json{{"id", 31}}));  // no key in the file
  EXPECT_EQ(h.app().client().keyStore().read("guest"), "KEY-31");
  EXPECT_TRUE(docs(h, "qvid").empty());
}

TEST(Connection, AnOlderFileWithItsKeyIsReadAndMoved) {
  OnlineHarness h;
  auto& files = h.app().rt().files();
  files.writeAtomic("qvid", R"({"id": 8, "key": "OLD-KEY"})", engine::BaseDir::documents);
  auto cached = h.app().client().getCachedKavoData("qvid");
  EXPECT_EQ(cached.id, "8");
  EXPECT_EQ(cached.key, "OLD-KEY");
  EXPECT_EQ(Json::parse(docs(h, "qvid")), (Json{{"id", 8}}));
  EXPECT_EQ(h.app().client().getCachedKavoData("qvid").key, "OLD-KEY");

  // A corrupt file reads as none and breaks nothing.
  files.writeAtomic("guest", "{\"id\": 8, ", engine::BaseDir::documents);
  auto none = h.app().client().getCachedKavoData("guest");
  EXPECT_FALSE(none.id);
  EXPECT_FALSE(none.key);
}

TEST(Connection, TheStoreRefusesWhatOthersCouldRead) {
  testing_support::TempDir dir;
  std::string folder = dir.path() + "/keys";
  engine::ProtectedStore store(folder);
  ASSERT_TRUE(store.write("qvid", "SECRET"));
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((folder + "/qvid").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(store.read("qvid"), "SECRET");
  EXPECT_TRUE(store.rename("qvid", "guest"));
  EXPECT_FALSE(store.read("qvid"));
  EXPECT_EQ(store.read("guest"), "SECRET");

  ::chmod((folder + "/guest").c_str(), 0644);
  std::string why;
  EXPECT_FALSE(store.read("guest", &why));
  EXPECT_NE(why.find("refused"), std::string::npos);
  ::chmod((folder + "/guest").c_str(), 0600);
  ::chmod(folder.c_str(), 0755);
  EXPECT_FALSE(store.read("guest"));
  EXPECT_FALSE(store.write("guest", "X"));
  for (const char* bad : {"", "..", "a/b", ".hidden"}) EXPECT_FALSE(store.write(bad, "X")) << bad;
}

// The social network as far as the client uses it: the logins it was asked for.
struct SocialCounter : game::FacebookManagerInterface {
  int logins = 0;
  std::vector<std::function<bool(const std::string&)>> listeners;
  void login() override { ++logins; }
  void addListener(std::function<bool(const std::string&)> l) override { listeners.push_back(std::move(l)); }
  void logout() override {}
};

TEST(Connection, AutoConnectWithASocialIdWaitsForTheSocialLogin) {
  SocialCounter social;
  OnlineHarness h;
  h.app().onlineLinks().setFacebook(&social);
  h.app().rt().files().writeAtomic("qvid", R"({"id": 8, "key": "KEY-8"})", engine::BaseDir::documents);
  h.script("GET", "/rest/connect/qv", ScriptedAnswer{200, connectAnswer(8, "1.0.0", "fb8")});
  h.app().client().tryAutoConnect();
  h.app().client().tryAutoConnect();  // a connect runs: nothing more is sent
  ASSERT_TRUE(h.pump([&] { return social.logins == 1; }));
  auto r = h.server().requestsTo("/rest/connect/qv");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].param("qvid"), "8");
  EXPECT_EQ(r[0].header("password"), "KEY-8");
  EXPECT_EQ(h.scene(), "");
  ASSERT_EQ(social.listeners.size(), 1u);
  EXPECT_FALSE(social.listeners[0]("login"));  // dropped after its first event
  EXPECT_EQ(h.scene(), "scenes.mainMenu");
  h.app().onlineLinks().setFacebook(nullptr);
}

// A transport failure (the server out of reach) keeps the login: the no-connection screen's
// automatic connect brings the same player back, a guest as the same guest. A refusal by
// the server (an HTTP error) still forgets it.
TEST(Connection, ALostConnectionKeepsTheLoginForTheAutomaticConnect) {
  ServerAnswer lost;
  lost.isError = true;
  lost.response = "Could not connect to the server.";
  struct Case {
    const char* name;
    bool guest;
  };
  for (Case c : {Case{"a player of \"qvid\"", false}, Case{"a guest", true}}) {
    SCOPED_TRACE(c.name);
    OnlineHarness h;
    auto& client = h.app().client();
    h.script("GET", "/rest/connect/qv", std::vector<ScriptedAnswer>(2, ScriptedAnswer{200, connectAnswer(8)}));
    if (c.guest) {
      ASSERT_TRUE(connect(h, std::nullopt));
    } else {
      h.app().rt().files().writeAtomic("qvid", R"({"id": 8})", engine::BaseDir::documents);
      ASSERT_TRUE(client.keyStore().write("qvid", "KEY-8"));
      client.tryAutoConnect();
      ASSERT_TRUE(h.pump([&] { return client.isConnected(); }));
    }
    const std::string file = c.guest ? "guest" : "qvid";
    h.frames(30);
    h.app().networkErrorManager().onLowLevelError(lost);
    h.frames(30);
    EXPECT_EQ(h.scene(), "scenes.noConnection");
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(Json::parse(docs(h, file)), (Json{{"id", 8}}));
    EXPECT_EQ(client.keyStore().read(file), "KEY-8");

    h.server().clearRequests();
    client.tryAutoConnect();
    ASSERT_TRUE(h.pump([&] { return client.isConnected(); }));
    auto r = h.server().requestsTo("/rest/connect/qv");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].param("qvid"), "8");
    EXPECT_EQ(r[0].header("password"), "KEY-8");
    EXPECT_EQ(h.app().playerData().localPlayer1()->kavoData.isGuest, c.guest);
    EXPECT_EQ(docs(h, "qvid").empty(), c.guest) << "a guest never becomes a \"qvid\" player by reconnecting";

    // Refused by the server: the login goes.
    ServerAnswer refused;
    refused.status = 403;
    h.frames(30);
    h.app().networkErrorManager().onHighLevelError(refused);
    h.frames(30);
    EXPECT_EQ(h.scene(), "scenes.login");
    EXPECT_TRUE(docs(h, "qvid").empty());
    EXPECT_FALSE(client.cachedPlayerId());
  }
}

TEST(Connection, WithoutCredentialsAutoConnectSendsNothing) {
  OnlineHarness h;
  h.app().client().tryAutoConnect();
  h.settle();
  EXPECT_TRUE(h.server().requests().empty());
}

TEST(Connection, TheUpdateOffer) {
  struct Case {
    const char* server;
    bool offer;
  };
  for (Case c : {Case{"1.3.0", true}, Case{"1.2.9", false}, Case{"1.2.10", true}, Case{"2", true}, Case{"", false},
                 Case{"garbled", false}}) {
    OnlineHarness h(release("1.2.9"));
    h.script("GET", "/rest/connect/qv", ScriptedAnswer{200, connectAnswer(8, c.server)});
    ASSERT_TRUE(connect(h, std::string("8"))) << c.server;
    bool shown = !h.alertTitles().empty() && h.alertTitles().back() == "Update available";
    EXPECT_EQ(shown, c.offer) << c.server;
    if (!shown) continue;
    // "Not now": no offer again until the next upgrade.
    auto alert = h.app().rt().native().currentAlert();
    h.app().rt().native().clickAlert(alert, 2);
    h.frames(2);
    EXPECT_EQ(h.app().settings().get("showNewAvailableVersion"), Json(false));
    h.script("GET", "/rest/connect/qv", ScriptedAnswer{200, connectAnswer(8, c.server)});
    ASSERT_TRUE(connect(h, std::string("8")));
    EXPECT_TRUE(h.alertTitles().empty()) << c.server;
  }
}

TEST(Connection, FailuresClearTheConnectingFlag) {
  OnlineHarness h(OnlineHarness::Options{.startServer = false,
                                         .serverHost = "127.0.0.1:" + std::to_string(testing_support::closedLoopbackPort()),
                                         .reachable = true, .version = {}, .variablesJson = {}});
  EXPECT_FALSE(connect(h, std::string("8")));
  EXPECT_FALSE(h.app().client().isConnecting());
  EXPECT_FALSE(h.app().client().isConnected());
  EXPECT_EQ(h.scene(), "scenes.noConnection");

  OnlineHarness e;
  e.script("GET", "/rest/connect/qv", std::vector<ScriptedAnswer>{{403, "no"}, {200, R"({"qvid": 8})"}});
  EXPECT_FALSE(connect(e, std::string("8")));
  EXPECT_FALSE(e.app().client().isConnecting());
  EXPECT_EQ(e.scene(), "scenes.login");
  // An answer without its token or password is malformed: nothing of it is kept.
  EXPECT_FALSE(connect(e, std::string("8")));
  EXPECT_FALSE(e.app().client().isConnected());
  EXPECT_TRUE(docs(e, "qvid").empty());
}

TEST(Connection, LogoutDuringAConnectLeavesNothingStuck) {
  OnlineHarness h;
  h.server().setFault("/rest/connect/qv", devserver::Fault::delay(300));
  h.script("GET", "/rest/connect/qv", std::vector<ScriptedAnswer>(2, ScriptedAnswer{200, connectAnswer(8)}));
  bool first = false;
  h.app().client().userConnect(std::string("8"), {Client::methods.kavo, {}, false}, [&] { first = true; });
  h.app().client().logout();
  EXPECT_FALSE(h.app().client().isConnecting());
  h.server().clearFaults();
  EXPECT_TRUE(connect(h, std::string("8")));
  h.settle(400);
  EXPECT_FALSE(first);  // the cancelled connect never answers
}

TEST(Connection, LinkingMovesTheGuestAccountWithItsKey) {
  OnlineHarness h;
  h.script("GET", "/rest/connect/qv", ScriptedAnswer{200, connectAnswer(31)});
  ASSERT_TRUE(connect(h, std::nullopt));
  h.script("GET", "/rest/connect/link/facebook", ScriptedAnswer{200, "{}"});
  bool linked = false;
  h.app().client().linkWithFacebook([&](const game::ServerAnswer&) { linked = true; });
  ASSERT_TRUE(h.pump([&] { return linked; }));
  EXPECT_FALSE(h.app().playerData().localPlayer1()->kavoData.isGuest);
  EXPECT_TRUE(docs(h, "guest").empty());
  EXPECT_EQ(Json::parse(docs(h, "qvid")), (Json{{"id", 31}}));
  EXPECT_EQ(h.app().client().keyStore().read("qvid"), "KEY-31");
  EXPECT_FALSE(h.app().client().keyStore().read("guest"));

  // The client's logout forgets the credentials and deletes "qvid" with its key.
  h.app().client().logout();
  EXPECT_FALSE(h.app().client().isConnected());
  EXPECT_TRUE(docs(h, "qvid").empty());
  EXPECT_FALSE(h.app().client().keyStore().read("qvid"));
}

}  // namespace

// A connect answer the game cannot use is a failed connect: the generic popup, the login
// screen, no credential written, the local player as it was, no secret in any line.
TEST(Connection, AnUnusableConnectAnswerWritesNothingAndLogsNoSecret) {
  const std::string crlf = "KEY-9\r\nX-Evil: 1";
  const std::string big(10 * 1024, 'k');
  struct Case {
    const char* name;
    std::string body;
  };
  std::vector<Case> cases = {
      {"not JSON", "{\"qvid\": 9,"},
      {"a list", "[]"},
      {"no qvid", Json{{"doublelogintoken", "TOKEN-9"}, {"password", "KEY-9"}}.dump()},
      {"qvid abc", Json{{"qvid", "abc"}, {"doublelogintoken", "TOKEN-9"}, {"password", "KEY-9"}}.dump()},
      {"no token", Json{{"qvid", 9}, {"password", "KEY-9"}}.dump()},
      {"password with CR LF", Json{{"qvid", 9}, {"doublelogintoken", "TOKEN-9"}, {"password", crlf}}.dump()},
      {"password of 10 KB", Json{{"qvid", 9}, {"doublelogintoken", "TOKEN-9"}, {"password", big}}.dump()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OnlineHarness h;
    h.app().rt().files().writeAtomic("guest", R"({"id": 7})", engine::BaseDir::documents);
    ASSERT_TRUE(h.app().client().keyStore().write("guest", "KEY-7"));
    const auto local = h.app().playerData().localPlayer1();  // the record, not the slot
    local->kavoData.qvId = game::data::Id("7");
    h.script("GET", "/rest/connect/qv", ScriptedAnswer{200, c.body});
    EXPECT_FALSE(connect(h, std::nullopt));
    h.frames(2);
    EXPECT_EQ(h.scene(), "scenes.login");
    EXPECT_EQ(h.alertTitles().size(), 1u);
    EXPECT_EQ(docs(h, "guest"), R"({"id": 7})");
    EXPECT_TRUE(docs(h, "qvid").empty());
    EXPECT_EQ(h.app().client().keyStore().read("guest"), "KEY-7");
    EXPECT_FALSE(h.app().client().isConnected());
    EXPECT_EQ(local->kavoData.qvId, game::data::Id("7"));
    for (const auto& l : h.test().errorLines()) {
      EXPECT_EQ(l.find("TOKEN-9"), std::string::npos) << l;
      EXPECT_EQ(l.find("KEY-9"), std::string::npos) << l;
    }
  }
}

namespace {

namespace fs = std::filesystem;

using Spoil = std::function<void(const fs::path&)>;

Spoil withText(std::string t) {
  return [t](const fs::path& p) { std::ofstream(p, std::ios::binary | std::ios::trunc) << t; };
}

Spoil sizedTo(std::uintmax_t bytes) {
  return [bytes](const fs::path& p) {
    std::ofstream(p, std::ios::binary | std::ios::app).flush();
    fs::resize_file(p, bytes);
  };
}

void asFifo(const fs::path& p) {
  fs::remove(p);
  ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
}

// What can become of a key in the store, each making it unusable; the path is the key's.
struct KeySpoil {
  const char* name;
  Spoil spoil;
};

const std::vector<KeySpoil>& keySpoils() {
  static const std::vector<KeySpoil> cases = {
      {"missing", [](const fs::path& p) { fs::remove(p); }},
      {"empty", withText("")},
      {"a FIFO", asFifo},
      {"over 1 MiB", sizedTo((std::uintmax_t{1} << 20) + 1)},
      {"a symlink to a copy of it", [](const fs::path& p) {
         fs::copy_file(p, p.string() + "-elsewhere");
         fs::remove(p);
         fs::create_symlink(p.string() + "-elsewhere", p);
       }},
      {"a symlink to a folder", [](const fs::path& p) {
         fs::remove(p);
         fs::create_directory(p.string() + "-folder");
         fs::create_symlink(p.string() + "-folder", p);
       }},
      {"a folder", [](const fs::path& p) {
         fs::remove(p);
         fs::create_directory(p);
       }},
      {"open to others", [](const fs::path& p) { fs::permissions(p, fs::perms(0644)); }},
  };
  return cases;
}

// The credential file NAME of player `id` with its key, as a connect leaves them.
void storeCredentials(OnlineHarness& h, const std::string& name, int id) {
  h.app().rt().files().writeAtomic(name, Json{{"id", id}}.dump(), engine::BaseDir::documents);
  ASSERT_TRUE(h.app().client().keyStore().write(name, "KEY-" + std::to_string(id)));
}

// NAME and its key were moved aside as "NAME.bad" in the documents and the keystore, as the
// line on the terminal says; `fileType` and `keyType` are what they were before.
void expectKeptAside(OnlineHarness& h, const std::string& name, fs::file_type fileType, fs::file_type keyType) {
  const fs::path docsDir = h.app().rt().files().dir(engine::BaseDir::documents);
  const fs::path keys = h.app().client().keyStore().directory();
  const std::string bad = name + ".bad";
  EXPECT_EQ(fs::symlink_status(docsDir / bad).type(), fileType) << "the old file is kept";
  EXPECT_EQ(fs::symlink_status(keys / bad).type(), keyType) << "and so is its key";
  EXPECT_TRUE(h.test().hasError(bad)) << "and the terminal says where";
}

}  // namespace

// A "guest" file or its key that cannot be used, however it was spoiled: PLAY AS GUEST asks
// for a new guest without naming the old one, and both, the only record of the old account,
// are kept as "guest.bad" with a line saying so, before the new guest's replace them.
TEST(Connection, AnUnusableGuestFileOrKeyIsKeptAsideNotReplaced) {
  struct Case {
    std::string name;
    bool spoilsKey;
    Spoil spoil;
  };
  std::vector<Case> cases = {
      {"truncated", false, withText(R"({"id": 1)")},
      {"binary", false, withText(std::string("\x89\0\xff{\x01", 5))},
      {"empty", false, withText("")},
      {"an id of text", false, withText(R"({"id": "seven"})")},
      {"an id of true", false, withText(R"({"id": true})")},
      {"a negative id", false, withText(R"({"id": -4})")},
      {"no id", false, withText(R"({"Id": 4})")},
      {"a list", false, withText("[4]")},
      {"a FIFO", false, asFifo},
      {"too large", false, sizedTo(std::uintmax_t{65} << 20)},
  };
  for (const auto& k : keySpoils()) cases.push_back({std::string("its key ") + k.name, true, k.spoil});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OnlineHarness h;
    storeCredentials(h, "guest", 7);
    const fs::path file = fs::path(h.app().rt().files().dir(engine::BaseDir::documents)) / "guest";
    const fs::path key = fs::path(h.app().client().keyStore().directory()) / "guest";
    c.spoil(c.spoilsKey ? key : file);
    const auto fileType = fs::symlink_status(file).type(), keyType = fs::symlink_status(key).type();
    h.script("GET", "/rest/connect/qv", ScriptedAnswer{200, connectAnswer(31)});
    ASSERT_TRUE(connect(h, std::nullopt));
    auto sent = h.server().requestsTo("/rest/connect/qv");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("qvid"), "") << "a new guest is asked for, not guest 7 without its key";
    EXPECT_FALSE(sent[0].hasHeader("password"));
    EXPECT_EQ(Json::parse(docs(h, "guest")), (Json{{"id", 31}}));
    EXPECT_EQ(h.app().client().keyStore().read("guest"), "KEY-31");
    expectKeptAside(h, "guest", fileType, keyType);
    if (c.spoilsKey) EXPECT_EQ(docs(h, "guest.bad"), R"({"id":7})");
    else EXPECT_EQ(h.app().client().keyStore().read("guest.bad"), "KEY-7");
  }
}

// The same for the key of "qvid": the automatic connect does not send its id without its
// key (the server would refuse it, and the next logout would delete the file), it sends
// nothing and keeps both aside.
TEST(Connection, AnUnusableKeyOfQvidIsKeptAsideAndNothingSent) {
  for (const auto& k : keySpoils()) {
    SCOPED_TRACE(k.name);
    OnlineHarness h;
    storeCredentials(h, "qvid", 8);
    const fs::path key = fs::path(h.app().client().keyStore().directory()) / "qvid";
    k.spoil(key);
    const auto keyType = fs::symlink_status(key).type();
    h.app().client().tryAutoConnect();
    h.settle();
    EXPECT_TRUE(h.server().requests().empty());
    EXPECT_FALSE(h.app().client().cachedPlayerId());
    EXPECT_FALSE(h.app().rt().files().exists("qvid", engine::BaseDir::documents));
    expectKeptAside(h, "qvid", fs::file_type::regular, keyType);
    EXPECT_EQ(docs(h, "qvid.bad"), R"({"id":8})");
  }
}

// A profile answer without the player's id is malformed: the local player keeps its id, and
// the next request can still be built.
TEST(Connection, AProfileAnswerWithoutTheIdLeavesThePlayerWhole) {
  for (const char* body : {R"({"tokens": 40})", R"({"qvid": "abc", "tokens": 40})", R"({"qvid": 99, "tokens": 40})"}) {
    SCOPED_TRACE(body);
    OnlineHarness h;
    h.script("GET", "/rest/connect/qv", ScriptedAnswer{200, connectAnswer(31)});
    ASSERT_TRUE(connect(h, std::nullopt));
    h.script("GET", "/rest/game/profile", ScriptedAnswer{200, body});
    const auto local = h.app().playerData().localPlayer1();
    bool done = false;
    h.app().requests().getPlayerProfile([&] { done = true; });
    h.pump([&] { return h.app().requestManager().pendingCount() == 0; });
    h.frames(2);
    EXPECT_FALSE(done);
    EXPECT_EQ(local->kavoData.qvId, game::data::Id("31"));
    EXPECT_EQ(h.crashes(), 0);
    EXPECT_EQ(h.alertTitles().size(), 1u) << "the malformed answer's popup";
    EXPECT_EQ(h.scene(), "scenes.login");
  }
}
namespace {

// The developer-id login as its screen makes it: the method "dev" with the typed id. The
// double lets it in as that account only when started with developer logins (a real server
// never lets anyone in by an id alone); it makes no account and changes nothing of the one
// it enters either way. The connect carries none of the login before it, and the client
// caches nothing that a later start would take for a guest or social login: a lost
// connection brings the developer back as the developer.
TEST(Connection, TheDeveloperIdLoginNeedsTheDoublesFlagAndCachesNothing) {
  ServerAnswer lost;
  lost.isError = true;
  lost.response = "Could not connect to the server.";
  for (bool flag : {false, true}) {
    SCOPED_TRACE(flag);
    OnlineHarness::Options o;
    o.gameServer = [flag](devserver::ServerOptions& so) { so.game.developerLogins = flag; };
    SocialCounter social;
    OnlineHarness h(o);
    h.app().onlineLinks().setFacebook(&social);
    auto& store = h.gameServer().store();
    store.db().transaction([&] {
      store.db().run("INSERT INTO players(id, kind, facebookid, name, tokens, velkauid, sellid, pushtoken, lastupdate)"
                     " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {1001, "social", "100009", "Dana Dev", 20, "DANAS-DEVICE", "DANAS-SELL", "DANAS-PUSH", 5});
      return 0;
    });
    auto row = [&] {
      return store.db().read([&] {
        auto r = store.db().one("SELECT * FROM players WHERE id=1001", {});
        std::vector<std::string> out;
        for (const auto& v : r->values) out.push_back(v.kind == devserver::SqlValue::Kind::text ? v.s : std::to_string(v.i));
        return out;
      });
    };
    auto players = [&] {
      return store.db().read([&] { return store.db().one("SELECT COUNT(*) FROM players", {})->integer(0); });
    };
    auto& client = h.app().client();
    // This device played as a guest before: its login must not travel on the developer's.
    for (const char* key : {"VelkaUID", "SellID", "pushToken"}) h.app().settings().set(key, Json(std::string("MY-") + key));
    ASSERT_TRUE(connect(h, std::nullopt));
    const std::string guestFile = docs(h, "guest");
    const auto before = players();
    const auto dana = row();
    game::SceneChangeOptions go;
    go.effect = "instant";
    h.app().storyboard().gotoScene("scenes.loginDevId", go);
    h.frames(3);
    auto scene = std::dynamic_pointer_cast<game::LoginDevIdScene>(h.app().storyboard().getScene("scenes.loginDevId"));
    ASSERT_TRUE(scene && scene->screen());
    auto s = scene->screen();
    // "Go!" is drawn from the button pictures, at rest and held.
    ASSERT_TRUE(s->goButton()->defaultImage() && s->goButton()->overImage());
    EXPECT_TRUE(s->goButton()->defaultImage()->path().ends_with("content/button.png"));
    EXPECT_TRUE(s->goButton()->overImage()->path().ends_with("content/button-over.png"));
    s->usernameField()->setText("1001");
    auto b = s->goButton()->contentBounds();
    h.test().engine().tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    ASSERT_TRUE(h.pump([&] { return !client.isConnecting(); }));
    h.frames(20);
    auto sent = h.gameServer().http().requestsTo("/rest/connect/dev");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("qvid"), "1001");
    for (const char* header : {"qvid", "password", "doublelogintoken", "facebookid", "facebookaccesstoken"})
      EXPECT_FALSE(sent[0].hasHeader(header)) << header << " of the login before";
    EXPECT_EQ(players(), before) << "no account made";
    EXPECT_EQ(row(), dana) << "nothing of the account changed";
    EXPECT_EQ(client.isConnected(), flag);
    auto expectNothingCached = [&] {
      EXPECT_FALSE(h.app().rt().files().exists("qvid", engine::BaseDir::documents));
      EXPECT_FALSE(client.keyStore().read("qvid"));
      EXPECT_EQ(docs(h, "guest"), guestFile) << "the guest of this device stays its guest";
    };
    expectNothingCached();
    if (!flag) {
      EXPECT_EQ(h.scene(), "scenes.login");
      h.app().onlineLinks().setFacebook(nullptr);
      continue;
    }
    const auto& me = h.app().playerData().localPlayer1();
    ASSERT_TRUE(me->kavoData.qvId);
    EXPECT_EQ(me->kavoData.qvId->text(), "1001");
    EXPECT_FALSE(me->kavoData.isGuest);
    EXPECT_EQ(h.scene(), "scenes.mainMenu");

    // The connection lost and back: the developer login again, never a "qv" one.
    h.app().networkErrorManager().onLowLevelError(lost);
    h.frames(30);
    EXPECT_EQ(h.scene(), "scenes.noConnection");
    h.gameServer().http().clearRequests();
    client.tryAutoConnect();
    ASSERT_TRUE(h.pump([&] { return client.isConnected(); }));
    h.frames(20);
    EXPECT_TRUE(h.gameServer().http().requestsTo("/rest/connect/qv").empty());
    sent = h.gameServer().http().requestsTo("/rest/connect/dev");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("qvid"), "1001");
    EXPECT_FALSE(sent[0].hasHeader("doublelogintoken"));
    EXPECT_EQ(me->kavoData.qvId->text(), "1001");
    EXPECT_EQ(h.scene(), "scenes.mainMenu") << "on as its screen goes";
    EXPECT_EQ(social.logins, 0) << "not the social login of the account's social id";
    EXPECT_EQ(row(), dana);
    expectNothingCached();
    h.app().onlineLinks().setFacebook(nullptr);
  }
}

}  // namespace
