// The request facade: answers merged into the model's records, and bad answers ending on
// their path with the records as they were.
#include <gtest/gtest.h>

#include "app.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "game/data/modelFixtures.h"
#include "network/answerDecoder.h"
#include "network/client.h"
#include "network/requestManager.h"
#include "network/requests.h"
#include "support/onlineHarness.h"

namespace {

using engine::Json;
using game::ServerAnswer;
using game::data::Id;
using testing_support::OnlineHarness;
using testing_support::ScriptedAnswer;

// `next` decides whose turn it is. The local player of the fixture below has id 5, so game(1, 5)
// waits for him and game(3, 9) waits for the other player. The remaining fields come from the
// complete fixture, so a test can erase one key to get a record with a single defect.
Json game(int id, int next, int p1 = 5, int p2 = 9) {
  Json g = model_test::completeGame();
  g["gameid"] = id;
  g["nextqvid"] = next;
  g["qvid"] = p1;
  g["fqvid"] = p2;
  g["israndom"] = false;
  return g;
}

// The member order matters: `h` must come first, because the references and `me` are initialised
// from its app in the order of declaration.
struct Facade {
  OnlineHarness h;
  game::Requests& rq = h.app().requests();
  game::data::MatchDataModule& md = h.app().matchData();
  game::data::PlayerPtr me = h.app().playerData().localPlayer1();
  int done = 0;
  // This id is the 5 at the end of the scripted paths, such as /rest/game/actives/5. With another
  // id the requests would miss their scripts.
  Facade() { me->kavoData.qvId = Id("5"); }
  // The continuation keeps a pointer to this fixture, so the fixture must stay in place and
  // outlive every request given one.
  game::Continuation count() {
    return [this] { ++done; };
  }
  std::vector<std::string>& tracked() { return h.tracked(); }
  // `n` is the total of continuations since the fixture was made, not the number since the last
  // wait, hence wait(2), wait(3) and wait(5) further down. The wait also ends when no request is
  // pending, so a refused answer returns true with `done` unchanged, and tests must check `done`
  // themselves. The second pump drains the requests that are left even when `n` was reached early.
  bool wait(int n = 1) {
    return h.pump([&] { return done >= n || h.app().requestManager().pendingCount() == 0; }) &&
           h.pump([&] { return h.app().requestManager().pendingCount() == 0; });
  }
};

// Of the three games two have player 5 next, so the badge is 2. The pending count is set to 4
// beforehand so that the 0 can only come from the empty pendingids list.
TEST(Facade, ActiveGamesCountTheBadgeAndThePending) {
  Facade f;
  Json answer = {{"games", {game(1, 5), game(2, 5), game(3, 9)}}, {"pendingids", Json::array()}};
  f.h.script("GET", "/rest/game/actives/5", std::vector<ScriptedAnswer>(2, ScriptedAnswer{200, answer.dump()}));
  f.md.setNbPendingMatches(4);
  // The second pass brings the same three ids. They must merge into the known matches, so the
  // length stays 3 and does not grow to 6.
  for (int pass = 1; pass <= 2; ++pass) {  // new, then known
    f.rq.getActiveGames(f.me, f.count());
    ASSERT_TRUE(f.wait(pass));
    EXPECT_EQ(f.done, pass);
    EXPECT_EQ(f.md.activeMatchesLength(), 3);
    EXPECT_EQ(f.h.app().rt().native().badge(), 2);
    EXPECT_EQ(f.md.getNbPendingMatches(), 0);
  }
}

// The match starts in the active list under id 1, and the completed answer carries the same id. It
// must move across, not end up in both lists.
TEST(Facade, ACompletedGameLeavesTheActiveList) {
  Facade f;
  f.md.insertActiveMatch(f.md.createFromTable(game(1, 5)));
  f.h.script("GET", "/rest/game/completed/5", ScriptedAnswer{200, Json{{"games", {game(1, 9)}}}.dump()});
  f.rq.getCompletedGames(f.me, f.count());
  ASSERT_TRUE(f.wait());
  EXPECT_EQ(f.md.activeMatchesLength(), 0);
  ASSERT_EQ(f.md.completedMatchesLength(), 1);
}

TEST(Facade, AFriendWithoutANameTakesItFromTheFriendLists) {
  Facade f;
  // The answer gives an empty name and only the id "fb99". The name is found by that id among the
  // friends who do not play yet, which turns player 9 into "Bo".
  f.me->facebookData.nonPlayingFriends = {{"fb99", "Bo", false}};
  Json creds = {{"credentials", {{{"qvid", 9}, {"name", ""}, {"facebookid", "fb99"}}}}};
  f.h.script("POST", "/rest/game/qvlist/facebook", ScriptedAnswer{200, creds.dump()});
  f.rq.getPlayingFriendsData(f.me, f.count());
  ASSERT_TRUE(f.wait());
  auto p = f.h.app().playerData().getRegPlayer(Id("9"));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->getName(), "Bo");
}

TEST(Facade, MatchRecordsFromOneMatch) {
  Facade f;
  auto m = f.md.createFromTable(game(42, 5));
  f.h.script("GET", "/rest/game/attempts/42/5",
             ScriptedAnswer{200, Json{{"attempts", {model_test::attemptObject(0, 0)}}}.dump()});
  // No round-1 record yet: nothing is stored, the continuation still runs.
  f.rq.getAttempts(m, f.me, f.count());
  ASSERT_TRUE(f.wait());
  EXPECT_EQ(f.done, 1);
  EXPECT_TRUE(m->getRoundAttemptIter(1, *f.me).empty());

  // The rounds answer creates the round-1 record that was missing above. The same attempts answer,
  // requested again afterwards, then has a place to go and one attempt is stored.
  f.h.script("GET", "/rest/game/turns/42/5",
             ScriptedAnswer{200, Json{{"rounds", {model_test::roundObject(5, 0, 1)}}}.dump()});
  f.rq.getMatchRounds(m, f.count());
  ASSERT_TRUE(f.wait(2));
  EXPECT_TRUE(m->hasPlayerPlayedRound(*f.me, 1));
  f.h.script("GET", "/rest/game/attempts/42/5",
             ScriptedAnswer{200, Json{{"attempts", {model_test::attemptObject(0, 0)}}}.dump()});
  f.rq.getAttempts(m, f.me, f.count());
  ASSERT_TRUE(f.wait(3));
  EXPECT_EQ(m->getRoundAttemptIter(1, *f.me).size(), 1u);

  // Two getGameAsActive in quick succession: each answer goes to its own match.
  auto other = f.md.createFromTable(game(43, 5));
  Json g42 = game(42, 9), g43 = game(43, 9);
  g42["name"] = "first";
  g43["name"] = "second";
  f.h.script("GET", "/rest/game/42", ScriptedAnswer{200, g42.dump()});
  f.h.script("GET", "/rest/game/43", ScriptedAnswer{200, g43.dump()});
  f.rq.getGameAsActive(m, f.count());
  f.rq.getGameAsActive(other, f.count());
  // Three continuations have run so far and two requests are under way, hence 5.
  ASSERT_TRUE(f.wait(5));
  EXPECT_EQ(*m->name, "first");
  EXPECT_EQ(*other->name, "second");
  // Both matches were updated, but the active one is the one requested last.
  EXPECT_EQ(f.md.activeMatch(), other);
}

TEST(Facade, TheLinkCheckAndTheSaves) {
  Facade f;
  std::vector<bool> answers;
  f.h.script("GET", "/rest/connect/link/facebook",
             std::vector<ScriptedAnswer>{{204, ""}, {827, ""}, {828, ""}});
  // Each call waits for its answer before the next starts, so the results line up with the
  // scripts: 204 gives false, 827 gives true and 828 gives false.
  for (std::size_t i = 1; i <= 3; ++i) {
    f.rq.checkFacebookLink([&](bool yes) { answers.push_back(yes); });
    ASSERT_TRUE(f.h.pump([&] { return answers.size() == i; }));
  }
  EXPECT_EQ(answers, (std::vector<bool>{false, true, false}));

  auto m = f.md.createFromTable(game(42, 5));
  f.h.script("POST", "/rest/game/attempts/save/42/5",
             std::vector<ScriptedAnswer>{{200, "not json at all"}, {200, R"({"i": 7})"}});
  f.rq.saveAttempt(m, f.me, 14, "LATER", "CRANE", f.count());  // body not read
  ASSERT_TRUE(f.wait());
  // Unlike the 14th attempt, the 15th has its body read: the object here is accepted, while the
  // bad bodies in BadAnswersEndOnTheMalformedPath are refused.
  f.rq.saveAttempt(m, f.me, 15, "LATER", "LATER", f.count());
  ASSERT_TRUE(f.wait(2));
  EXPECT_EQ(f.done, 2);
  EXPECT_EQ(f.h.scene(), "");
}

TEST(Facade, AFacebookMatchJoinsOnlyWhenValid) {
  Facade f;
  Json bad = game(50, 5);
  // Without its name the record is refused as a whole: `invalid` gets the reason, the normal
  // continuation does not run and no match is added. The second answer, complete, then shows that
  // the refusal does not block a later join.
  bad.erase("name");
  f.h.script("POST", "/rest/game/facebookcreate",
             std::vector<ScriptedAnswer>{{200, bad.dump()}, {200, game(51, 5).dump()}});
  std::string invalid;
  game::Continuation cb = f.count();
  cb.invalid = [&](const game::data::InvalidServerData& e) { invalid = e.what(); };
  f.rq.newFacebookMatchAutoJoin(f.me, "fb99", cb);
  ASSERT_TRUE(f.wait());
  EXPECT_EQ(f.done, 0);
  EXPECT_FALSE(invalid.empty());
  EXPECT_EQ(f.md.activeMatchesLength(), 0);
  f.rq.newFacebookMatchAutoJoin(f.me, "fb99", f.count());
  ASSERT_TRUE(f.wait());
  EXPECT_EQ(f.md.activeMatchesLength(), 1);
  EXPECT_EQ(f.md.activeMatch()->id, Id("51"));
}

// A refused record: the one-record answer goes to `invalid` (or the malformed path without
// one); a list keeps its other elements.
TEST(Facade, RefusedRecords) {
  Facade f;
  auto m = f.md.createFromTable(game(42, 5));
  Json broken = game(42, 9);
  broken.erase("forfeit");
  f.h.script("GET", "/rest/game/42", std::vector<ScriptedAnswer>(2, ScriptedAnswer{200, broken.dump()}));
  int invalid = 0;
  game::Continuation cb = f.count();
  cb.invalid = [&](const game::data::InvalidServerData&) { ++invalid; };
  f.rq.getGameAsActive(m, cb);
  ASSERT_TRUE(f.wait());
  EXPECT_EQ(invalid, 1);
  EXPECT_EQ(f.h.scene(), "");
  // The refused answer said player 9 was next. The match still says 5, so no field was merged
  // before the refusal.
  EXPECT_EQ(m->nextPlayer, Id("5"));
  // The same broken record, now without an `invalid` handler, ends on the login scene. `done`
  // stays 0 over both calls.
  f.rq.getGameAsActive(m, f.count());
  ASSERT_TRUE(f.wait());
  EXPECT_EQ(f.h.scene(), "scenes.login");
  EXPECT_EQ(f.done, 0);

  // A fresh fixture, since the one above has just been sent to the login scene. Game 1 is known
  // but lacks a field, and game 2 is new and complete. Game 1 keeps its old turn, game 2 is added,
  // and the continuation runs once for the list.
  Facade g;
  g.md.insertActiveMatch(g.md.createFromTable(game(1, 5)));
  Json badKnown = game(1, 9);
  badKnown.erase("lastupdate");
  g.h.script("GET", "/rest/game/actives/5",
             ScriptedAnswer{200, Json{{"games", {badKnown, game(2, 5)}}, {"pendingids", {7}}}.dump()});
  g.rq.getActiveGames(g.me, g.count());
  ASSERT_TRUE(g.wait());
  EXPECT_EQ(g.done, 1);
  EXPECT_EQ(g.md.activeMatchesLength(), 2);
  EXPECT_EQ(g.md.getActiveMatch(Id("1"))->nextPlayer, Id("5"));  // unchanged
  EXPECT_EQ(g.h.crashes(), 0);
}

struct BadAnswer {
  const char* name;
  std::string body;
};

// deep(2) gives "[[]]". Wrapped in the object below, deep(70) makes 71 nested levels of otherwise
// valid JSON, so only the depth can be the reason for refusal.
std::string deep(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Every list operation with every kind of bad answer: the malformed path, the lists as they
// were, no continuation, never the crash hook.
TEST(Facade, BadAnswersEndOnTheMalformedPath) {
  // The last body is valid JSON too. Its padding alone fills the cap, and the keys and quotes
  // around it push the whole past it.
  std::vector<BadAnswer> bodies = {
      {"not JSON", "{\"games\": ["},
      {"not an object", "[]"},
      {"list key missing", "{}"},
      {"not a list", R"({"games": 3, "pendingids": 3, "rounds": 3, "attempts": 3, "powerups": 3, "credentials": 3})"},
      {"too deep", "{\"games\":" + deep(70) + "}"},
      {"too large", "{\"games\": [], \"pad\": \"" + std::string(game::AnswerDecoder::maxAnswerBytes, 'x') + "\"}"},
  };
  // `method` and `path` must match what `call` really sends, because the bad body is scripted
  // under them.
  struct Operation {
    const char* name;
    const char* method;
    const char* path;
    std::function<void(Facade&, const game::data::MatchPtr&)> call;
  };
  // The history entry asks for round 1 but its path ends in 0: rounds count from 1 in the call and
  // from 0 in the request.
  std::vector<Operation> ops = {
      {"actives", "GET", "/rest/game/actives/5", [](Facade& f, auto&) { f.rq.getActiveGames(f.me, f.count()); }},
      {"completed", "GET", "/rest/game/completed/5", [](Facade& f, auto&) { f.rq.getCompletedGames(f.me, f.count()); }},
      {"friends", "POST", "/rest/game/qvlist/facebook",
       [](Facade& f, auto&) { f.rq.getPlayingFriendsData(f.me, f.count()); }},
      {"rounds", "GET", "/rest/game/turns/42/5", [](Facade& f, auto& m) { f.rq.getMatchRounds(m, f.count()); }},
      {"attempts", "GET", "/rest/game/attempts/42/5", [](Facade& f, auto& m) { f.rq.getAttempts(m, f.me, f.count()); }},
      {"history", "GET", "/rest/game/powerups/history/42/0",
       [](Facade& f, auto& m) { f.rq.getPowerUpsHistory(m, 1, f.count()); }},
      {"profile", "GET", "/rest/game/profile", [](Facade& f, auto&) { f.rq.getPlayerProfile(f.count()); }},
      {"game", "GET", "/rest/game/42", [](Facade& f, auto& m) { f.rq.getGameAsActive(m, f.count()); }},
      {"15th save", "POST", "/rest/game/attempts/save/42/5",
       [](Facade& f, auto& m) { f.rq.saveAttempt(m, f.me, 15, "LATER", "LATER", f.count()); }},
  };
  for (auto& op : ops) {
    // One fixture serves all the bodies of an operation, so whatever an answer may have changed
    // has to be set up again inside the inner loop.
    Facade f;
    for (auto& b : bodies) {
      // The names are C strings, so one side is turned into a std::string. Comparing two pointers
      // would not compare the text.
      bool record = std::string(op.name) == "profile" || std::string(op.name) == "game";
      if (record && (b.name == std::string("list key missing") || b.name == std::string("not a list")))
        continue;  // no list to miss
      // Read again on each turn because the previous bad answer ended on the login scene, and a
      // logout empties the players. The id is needed for the paths, and the 11 tokens are a marker
      // that a partly merged profile would overwrite.
      f.me = f.h.app().playerData().localPlayer1();
      f.me->kavoData.qvId = Id("5");
      f.me->kavoData.tokens = 11;
      auto m = f.md.createFromTable(game(42, 5));
      f.md.insertActiveMatch(m);
      // Cleared so that the single entry expected below belongs to this body and not to an earlier
      // one.
      f.tracked().clear();
      f.h.script(op.method, op.path, ScriptedAnswer{200, b.body});
      op.call(f, m);
      std::string what = std::string(op.name) + " / " + b.name;
      // `done` never rises here, so the wait ends through the empty request queue.
      ASSERT_TRUE(f.wait()) << what;
      EXPECT_EQ(f.done, 0) << what;
      EXPECT_EQ(f.h.scene(), "scenes.login") << what;
      EXPECT_EQ(f.h.crashes(), 0) << what;
      ASSERT_EQ(f.tracked().size(), 1u) << what;
      EXPECT_EQ(f.tracked()[0].rfind("Malformed answer|", 0), 0u) << what << ": " << f.tracked()[0];
      EXPECT_LT(f.tracked()[0].size(), 300u) << what;  // the reason, never the body
      // The match was created with player 5 next, so any other value would mean that part of a bad
      // answer had been merged.
      EXPECT_EQ(m->nextPlayer, Id("5")) << what;
      EXPECT_EQ(f.me->kavoData.tokens, 11) << what;
    }
  }
}

}  // namespace
