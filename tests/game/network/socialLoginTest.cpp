// The social login through the double's sign-in page, and the friends and profile fetches
// against scripted answers.
#include <gtest/gtest.h>

#include "data/playerData.h"
#include "engine/net/httpClient.h"
#include "lang/hal.h"
#include "network/activityIndicatorManager.h"
#include "network/client.h"
#include "network/connectivityMonitor.h"
#include "network/facebookManager.h"
#include "startup/settings.h"
#include "support/onlineHarness.h"
#include "support/socialHarness.h"

namespace {

using testing_support::OnlineHarness;
using testing_support::ScriptedAnswer;
using testing_support::SocialHarness;

std::vector<std::string> names(const std::vector<game::data::FacebookFriend>& list) {
  std::vector<std::string> out;
  for (const auto& f : list) out.push_back(f.name);
  return out;
}

TEST(SocialLogin, TheSignInPageLogsInListsFriendsOverPagesAndConnectsWithoutLeakingTheToken) {
  SocialHarness h;
  // With two friends to a page, the three expected friends need a second page, so the list check
  // below also covers following the paging link.
  h.social().setPageSize(2);
  auto& fm = h.app().facebookManager();
  std::vector<std::string> phases;
  fm.login();
  fm.addListener([&](const std::string& p) {
    phases.push_back(p);
    return true;
  });
  EXPECT_TRUE(fm.isLoginRunning());
  ASSERT_TRUE(h.followSignInLink("Alice Archer"));
  // The condition waits for the main menu and for the picture of 100001, which is Alice's own id,
  // so the whole login has played out before its results are read.
  ASSERT_TRUE(h.pump([&] { return h.scene() == "scenes.mainMenu" && fm.hasFriendPicture("100001"); }));

  // `fb` is a reference into this player's record, so the player is held in a variable of its own
  // for as long as the checks use it.
  auto local = h.app().playerData().localPlayer1();
  const auto& fb = local->facebookData;
  EXPECT_EQ(fb.fbId, "100001");
  EXPECT_EQ(fb.name, "Alice Archer");
  EXPECT_TRUE(fb.loggedIn);
  EXPECT_EQ(names(fb.nonPlayingFriends), (std::vector<std::string>{"Bram Brook", "Cora Cole", "Dan Drake"}))
      << "three friends over two pages";
  EXPECT_TRUE(fb.playingFriends.empty());
  EXPECT_EQ(phases, std::vector<std::string>{"login"});
  EXPECT_FALSE(fm.isLoginRunning());
  EXPECT_FALSE(h.app().activityIndicatorManager().isVisible(game::ActivityCategory::facebook));
  EXPECT_TRUE(h.app().client().isConnected());
  EXPECT_EQ(h.app().settings().get(game::Settings::lastConnectMethodUsed), engine::Json("fb"));

  // Asserted rather than expected, because the next line dereferences the optional.
  ASSERT_TRUE(fb.token);
  const std::string token = *fb.token;
  EXPECT_EQ(token, h.social().account("100001")->token);
  EXPECT_TRUE(h.filesHolding(token).empty()) << "no log, tracking or credential file holds the token";
  // This keeps the search above from passing for the wrong reason: it shows that addresses
  // carrying a token were logged, with the token masked.
  EXPECT_FALSE(h.filesHolding("access_token=****").empty()) << "the log file has the masked addresses";
  for (const auto& line : h.test().errorLines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

TEST(SocialLogin, ACancelledSignInOnlyEndsTheLogin) {
  SocialHarness h;
  auto& fm = h.app().facebookManager();
  fm.login();
  ASSERT_TRUE(h.followSignInLink("Cancel"));
  ASSERT_TRUE(h.pump([&] { return !fm.isLoginRunning(); }));
  // The app runs on a little after the login has ended, so that a late alert or connection would
  // show up in the checks that expect neither.
  h.test().runFor(100);
  EXPECT_TRUE(h.test().rt().native().openAlerts().empty());
  EXPECT_FALSE(h.app().client().isConnected());
  EXPECT_FALSE(h.app().playerData().localPlayer1()->facebookData.token);
  EXPECT_EQ(fm.sdkObject()->loginView(), nullptr);
}

TEST(SocialLogin, ASignInPageThatCannotLoadTakesTheConnectionLostRoad) {
  int closed = testing_support::closedLoopbackPort();
  SocialHarness h({R"({"SocialSignInUrl": "https://127.0.0.1:)" + std::to_string(closed) + R"(/social/"})"});
  h.app().facebookManager().login();
  EXPECT_TRUE(h.pump([&] { return h.scene() == "scenes.noConnection"; }));
  EXPECT_FALSE(h.app().facebookManager().isLoginRunning());
}

// An SDK whose login answers with a token at once.
struct TokenSdk : sdk::SocialSdk {
  // The counter belongs to the caller and is reached by pointer, so a test can read it without
  // getting hold of the SDK object. It has to outlive this SDK.
  explicit TokenSdk(engine::Runtime& rt, int* logins) : SocialSdk(rt), rt_(rt), logins_(logins) {}
  void login(const std::string&, Listener l, const std::vector<std::string>&) override {
    // The number is copied into the closure, so each answer keeps its own: the first login yields
    // "tok1", a renewal "tok2". The zero delay lets login() return before the listener is called.
    int n = ++*logins_;
    rt_.performWithDelay(0, [l, n] {
      sdk::SocialEvent e;
      e.phase = "login";
      e.token = "tok" + std::to_string(n);
      l(e);
    });
  }
  // The listener is dropped, so nothing run against this SDK may wait for a logout answer.
  void logout(Listener) override {}
  engine::Runtime& rt_;
  int* logins_;
};

// The online harness with TokenSdk in place of the real social SDK, for tests that script the web
// answers themselves. The SDK factory captures `this` to reach the login counter, so an object of
// this type must stay where it was built.
struct Scripted {
  explicit Scripted(const std::string& apiUrl = "[serverurl]social/")
      : h([&] {
          OnlineHarness::Options o;
          o.version = "dev-build";
          // The address is pasted into the JSON without escaping, so it must hold no quotes or
          // backslashes. The default leads to the harness's own server, where the tests script
          // paths such as /social/me.
          o.variablesJson = R"({"Logging": {"FACEBOOK": true}, "SocialApiUrl": ")" + apiUrl + R"("})";
          o.makeSocialSdk = [this](engine::Runtime& rt) { return std::make_unique<TokenSdk>(rt, &logins); };
          return o;
        }()) {
    h.app().facebookManager().init();
  }
  game::FacebookManager& fm() { return h.app().facebookManager(); }
  // Looked up afresh at each call instead of being kept, so it is the record of whoever is the
  // local player at that moment.
  game::data::FacebookData& fb() { return h.app().playerData().localPlayer1()->facebookData; }
  // The cast is needed because server() is called from a const method. The result ends without a
  // slash, as the link templates supply their own.
  std::string base() const { return "https://127.0.0.1:" + std::to_string(const_cast<OnlineHarness&>(h).server().port()); }
  // Must stay declared before the harness: members are initialised in order, and the SDK that the
  // harness makes writes to this counter. It also outlives the harness on destruction.
  int logins = 0;
  OnlineHarness h;
};

const ScriptedAnswer kBadToken{400, R"({"error": {"message": "Invalid OAuth access token.", "code": 190}})"};

TEST(SocialLogin, AnInvalidProfileRenewsTheTokenOnceThenFailsTheLogin) {
  Scripted s;
  // The first rejection answers the profile fetch made with "tok1", the second the one made with
  // the renewed "tok2". A further renewal would push the login count past 2.
  s.h.script("GET", "/social/me", {kBadToken, kBadToken});
  s.fm().login();
  ASSERT_TRUE(s.h.pump([&] {
    // Stepping a frame inside the condition moves the app on each time the pump asks, so timers
    // such as the SDK's delayed answer get their turn.
    s.h.frames(1);
    return !s.h.alertTitles().empty();
  }));
  EXPECT_EQ(s.logins, 2) << "one renewal";
  EXPECT_EQ(s.h.alertTitles().front(), s.h.app().hal().text("Error_Client_Generic_Title"));
  EXPECT_FALSE(s.fm().isLoginRunning());
}

TEST(SocialLogin, AProfileFetchWithoutConnectionTakesTheLowLevelRoadWithoutRenewing) {
  // Nothing answers at this address, so the fetch fails below HTTP. Unlike a rejected token this
  // says nothing about the token, hence the single login expected at the end.
  Scripted s("https://127.0.0.1:" + std::to_string(testing_support::closedLoopbackPort()) + "/social/");
  s.fm().login();
  ASSERT_TRUE(s.h.pump([&] {
    s.h.frames(1);
    return s.h.scene() == "scenes.noConnection";
  }));
  EXPECT_EQ(s.logins, 1);
}

TEST(SocialLogin, AFriendsPageIsFollowedOnlyOnTheWebApiHost) {
  struct Case {
    std::string next;  // "{BASE}" becomes the double's https address
    bool followed;
  };
  const Case cases[] = {
      {"{BASE}/social/me/friends?page=2", true},
      {"https://elsewhere.invalid/social/me/friends?page=2", false},
      {"http://127.0.0.1:{PORT}/social/me/friends?page=2", false},
      {"https://127.0.0.1.elsewhere.invalid/social/me/friends?page=2", false},
  };
  for (const auto& c : cases) {
    Scripted s;
    std::string next = c.next;
    // Both placeholders are six characters long, which is the 6 in the two replace calls. A link
    // without the placeholder is left as it is.
    if (auto at = next.find("{BASE}"); at != std::string::npos) next.replace(at, 6, s.base());
    if (auto at = next.find("{PORT}"); at != std::string::npos) next.replace(at, 6, std::to_string(s.h.server().port()));
    // The first page has one friend with the game installed and one entry whose id is a number.
    // The second page has Ann without an `installed` field, so she counts as not playing. It is
    // fetched only if the link is followed.
    s.h.script("GET", "/social/me/friends",
               {{200, R"({"data": [{"id": "7", "name": "Gus", "installed": true}, {"id": 8, "name": "NoTextId"}],
                          "paging": {"next": ")" + next + R"("}})"},
                {200, R"({"data": [{"id": "9", "name": "Ann"}]})"}});
    s.fb().token = "T";
    // An entry placed beforehand tells the outcomes apart: a completed fetch replaces it with Ann,
    // while a refused link must leave it, even though the first page had already arrived.
    s.fb().nonPlayingFriends = {{"1", "Kept", false}};
    bool done = false;
    s.fm().getFriends([&] { done = true; });
    // An empty queue alone could also mean that the request has not gone out yet, so the server's
    // hit count is asked for as well.
    s.h.pump([&] { return s.h.app().http().pendingCount() == 0 && s.h.hits("/social/me/friends") >= 1; });
    s.h.settle();
    s.h.frames(2);
    EXPECT_EQ(done, c.followed) << c.next;
    EXPECT_EQ(s.h.hits("/social/me/friends"), c.followed ? 2u : 1u) << c.next;
    if (c.followed) {
      EXPECT_EQ(names(s.fb().playingFriends), std::vector<std::string>{"Gus"}) << "an entry without a text id is skipped";
      EXPECT_EQ(names(s.fb().nonPlayingFriends), std::vector<std::string>{"Ann"});
    } else {
      EXPECT_EQ(names(s.fb().nonPlayingFriends), std::vector<std::string>{"Kept"}) << "the lists stay";
    }
  }
}

TEST(SocialLogin, AFriendsAnswerArrivingAfterLogoutIsDropped) {
  Scripted s;
  s.h.script("GET", "/social/me/friends", ScriptedAnswer{200, R"({"data": [{"id": "7", "name": "Gus", "installed": true}]})"});
  int changes = 0;
  s.h.app().rt().addEventListener("fbFriendsChanged", [&](const engine::RuntimeEvent&) { ++changes; });
  s.fb().token = "T";
  bool done = false;
  s.fm().getFriends([&] { done = true; });
  // No frame runs between the request and the logout, so the answer comes back to a session that
  // has already ended.
  s.fm().logout();
  // The request must have reached the server and been finished with; otherwise the checks below
  // would hold simply because nothing had arrived yet.
  s.h.pump([&] { return s.h.app().http().pendingCount() == 0 && s.h.hits("/social/me/friends") == 1; });
  s.h.settle();
  s.h.frames(2);
  EXPECT_FALSE(done);
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(s.fb().playingFriends.empty());
  EXPECT_FALSE(s.fb().token);
}

}  // namespace

namespace {

TEST(SocialLogin, AFailedFriendsFetchDuringALoginEndsItWithTheAlert) {
  // Three ways to fail: an error status with an error object, a body that is not JSON, and valid
  // JSON that is a list where an object is needed.
  const ScriptedAnswer friendsAnswers[] = {kBadToken, {200, "[not json"}, {200, R"(["a", "list"])"}};
  for (const auto& answer : friendsAnswers) {
    Scripted s;
    // The profile succeeds, so the login gets as far as the friends fetch and the alert can only
    // stem from that. Its id 555 is the one in the connect address checked at the end.
    s.h.script("GET", "/social/me", ScriptedAnswer{200, R"({"id": "555", "name": "Sim Player"})"});
    s.h.script("GET", "/social/me/friends", answer);
    std::vector<std::string> phases;
    s.fm().login();
    s.fm().addListener([&](const std::string& p) {
      phases.push_back(p);
      return true;
    });
    ASSERT_TRUE(s.h.pump([&] {
      s.h.frames(1);
      return !s.h.alertTitles().empty();
    })) << answer.body;
    EXPECT_EQ(s.h.alertTitles().front(), s.h.app().hal().text("Error_Client_Generic_Title"));
    EXPECT_FALSE(s.fm().isLoginRunning());
    EXPECT_TRUE(phases.empty()) << "the login's walk does not run";
    EXPECT_EQ(s.logins, 1) << "no renewal for a friends failure";
    EXPECT_EQ(s.h.hits("/rest/connect/facebook/555"), 0u);
  }
}

}  // namespace

namespace {

TEST(SocialLogin, TwoResumesMakeOneTokenCheckAndARevokedTokenLogsOut) {
  Scripted s;
  s.h.script("GET", "/social/me", kBadToken);
  s.fb().token = "T";
  s.fb().loggedIn = true;
  // A precondition of the scenario, asserted first so that its failure is not mistaken for a
  // failing token check.
  ASSERT_FALSE(s.h.app().connectivityMonitor().beforeFirstPoll());
  engine::SystemEvent resume{engine::SystemEventType::applicationResume};
  s.fm().systemListener(resume);
  // Sent before any frame or network step, while the check started by the first resume is still
  // open; it must not start a second one.
  s.fm().systemListener(resume);
  ASSERT_TRUE(s.h.pump([&] { return s.h.hits("/social/me") >= 1 && s.h.app().http().pendingCount() == 0; }));
  s.h.settle();
  s.h.frames(2);
  EXPECT_EQ(s.h.hits("/social/me"), 1u);
  EXPECT_FALSE(s.h.app().playerData().localPlayer1()->facebookData.token);
  EXPECT_EQ(s.h.scene(), "scenes.login");
}

}  // namespace

namespace {

// Only an answer that does not decode, or one with an `error` field, ends the session; a
// readable profile keeps it, whatever fields it carries.
TEST(SocialLogin, ATokenCheckLogsOutOnlyOnAnUndecodableOrErrorAnswer) {
  struct Case {
    ScriptedAnswer answer;
    bool loggedOut;
  };
  // The string "expired" under status 200 shows that the presence of `error` counts, not its shape
  // or the status. A numeric id, which gets a friends entry skipped, does not end the session
  // here.
  const Case cases[] = {
      {kBadToken, true},
      {{200, "[not json"}, true},
      {{200, R"({"error": "expired"})"}, true},
      {{200, R"({"id": "555", "name": "Sim Player"})"}, false},
      {{200, R"({"name": "Sim Player"})"}, false},
      {{200, R"({"id": 555})"}, false},
      {{200, "{}"}, false},
  };
  for (const auto& c : cases) {
    Scripted s;
    s.h.script("GET", "/social/me", c.answer);
    s.fb().token = "T";
    s.fb().loggedIn = true;
    s.fm().systemListener(engine::SystemEvent{engine::SystemEventType::applicationResume});
    // The cases that keep the session depend on this wait, since token and scene would look right
    // before the answer came as well.
    ASSERT_TRUE(s.h.pump([&] { return s.h.hits("/social/me") >= 1 && s.h.app().http().pendingCount() == 0; }));
    s.h.settle();
    s.h.frames(2);
    EXPECT_EQ(!s.fb().token, c.loggedOut) << c.answer.body;
    EXPECT_EQ(s.h.scene() == "scenes.login", c.loggedOut) << c.answer.body;
  }
}

}  // namespace
