/*
 * Drives the server in the test process through its HTTP calls and checks which requests it
 * refuses, with which status, and that a refusal changes nothing. The tests go from the login keys
 * and the client version to the rules of a match and to store receipts. Each one first brings
 * accounts or a match into a known state, then sends requests that break one rule at a time.
 * Within a test the order matters, because later expectations count on the tokens, attempts and
 * power-up uses that the earlier calls left.
 */
#include "devserver/routes/store.h"
#include "matchHelpers.h"

namespace server_test {
namespace {

// The form of one saved attempt. Match, player and round are given separately from the path and
// from the sender, so a case can make them disagree.
Params saveOf(std::int64_t match, std::int64_t player, int round, int attempt, const std::string& hunted,
              const std::string& guess) {
  return {{"gameid", std::to_string(match)}, {"roundid", std::to_string(round)}, {"qvid", std::to_string(player)},
          {"attemptid", std::to_string(attempt)}, {"pallix", hunted}, {"wordattempt", guess}};
}

TEST_F(GameServerTest, EveryCallButTheConnectNeedsTheKeysOfTheLatestConnect) {
  Player a = connectGuest();
  // The copies are taken before the reconnect, so wrongKey also carries what is about to become an
  // old token. It still expects 401 and not 822: a wrong key outweighs an outdated token.
  Player wrongKey = a, wrongToken = a, nobody;
  wrongKey.password = std::string(a.password.size(), '0');
  wrongToken.token = "0123";
  // This connect issues a new token, which turns the one held by `a` into an older one. A token
  // that was once valid gets 822, one that was never issued gets 401.
  Player again = reconnect(a);
  EXPECT_EQ(again.password, a.password) << "the key of an account stays";
  EXPECT_NE(again.token, a.token);
  struct Case {
    const char* what;
    const Player* as;
    int status;
  } cases[] = {{"no keys", nullptr, 401},         {"a wrong key", &wrongKey, 401}, {"a wrong token", &wrongToken, 401},
               {"an older token", &a, 822},       {"the latest token", &again, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(send("GET", "rest/game/profile", {}, c.as).status, c.status);
    // An accepted random request has no body to return, hence 204 where the profile gives 200.
    EXPECT_EQ(send("POST", "rest/game/random", {}, c.as).status, c.status == 200 ? 204 : c.status);
  }
  // The connect itself: a known guest without its key, or with a wrong one, is refused, never
  // made a new account in its place; an id the server does not know asks for a new guest.
  const auto accounts = [&] {
    // COUNT(*) yields a row even for an empty table, so the result can be dereferenced without a
    // check.
    return server->store().db().read([&] { return server->store().db().one("SELECT COUNT(*) FROM players")->integer(0); });
  };
  // The count is taken before the refused connects, so an account created by one of them would
  // show up as a difference.
  const auto before = accounts();
  const std::string id = std::to_string(a.id);
  EXPECT_EQ(send("GET", "rest/connect/qv", {{"qvid", id}}, &wrongKey).status, 401);
  EXPECT_EQ(send("GET", "rest/connect/qv", {{"qvid", id}}).status, 401);
  EXPECT_EQ(send("GET", "rest/connect/qv", {{"qvid", id}}, &nobody).status, 401);
  EXPECT_EQ(accounts(), before);
  EXPECT_EQ(send("GET", "rest/game/profile", {}, &again).status, 200) << "its login stays whole";
  // An id 1000 above a known one belongs to no account here, so the connect makes a new guest with
  // the starting balance of 20 tokens.
  Player fresh = connectGuest(a.id + 1000);
  EXPECT_NE(fresh.id, a.id);
  EXPECT_EQ(fresh.connect.value("tokens", 0), 20);
  EXPECT_EQ(fresh.connect.value("currentversion", ""), "1.0.0");
}

TEST_F(GameServerTest, SocialUsersConnectWithTheirAccessTokenAndKeepTheirAccount) {
  const auto& user = server->store().socialUsers().at(0);
  Answer bad = send("GET", "rest/connect/facebook/" + user.id, {{"facebookToken", "nope"}});
  EXPECT_EQ(bad.status, 401);
  Json first = send("GET", "rest/connect/facebook/" + user.id, {{"facebookToken", user.token}}).json();
  Json second = send("GET", "rest/connect/facebook/" + user.id, {{"facebookToken", user.token}}).json();
  // The two defaults differ, so the comparison also fails when both answers lack the id.
  EXPECT_EQ(first.value("qvid", 0), second.value("qvid", 1));
  EXPECT_EQ(first.value("name", ""), user.name);
  EXPECT_EQ(first.value("facebookid", ""), user.id);
  // Its account needs its key; without one the connect does not hand out a guest.
  EXPECT_EQ(send("GET", "rest/connect/qv", {{"qvid", std::to_string(first.value("qvid", 0))}}).status, 401);
}

// Runs the same server with a minimum client version. It goes in through the options, and
// everything else stays as in the base fixture.
class OldClients : public GameServerTest {
 protected:
  devserver::ServerOptions serverOptions() override {
    auto o = GameServerTest::serverOptions();
    o.game.minVersion = "1.2.0";
    return o;
  }
};

TEST_F(OldClients, AClientBelowTheMinimumVersionMustUpdate) {
  // The connect is subject to the version check too, so the account is made with a version that
  // just passes.
  clientVersion = "1.2.0";
  Player a = connectGuest();
  // Parts are compared from the left as numbers: 1.1.9 is below 1.2.0 because 1 < 2 in the second
  // part, whatever the third says. The minimum itself passes, and so does a version that is not
  // made of numbers.
  for (auto [version, status] : {std::pair{"1.1.9", 823}, {"1.2.0", 200}, {"2.0.0", 200}, {"dev-build", 200}}) {
    SCOPED_TRACE(version);
    clientVersion = version;
    EXPECT_EQ(send("GET", "rest/game/profile", {}, &a).status, status);
  }
  clientVersion = "1.0.3";
  EXPECT_EQ(send("GET", "rest/connect/qv").status, 823);
}

TEST_F(GameServerTest, TheRulesOfMatchesAndRoundsAreEnforced) {
  Player a = connectGuest(), b = connectGuest(), c = connectGuest();
  Json created = send("POST", "rest/game/create", {{"fqvid", std::to_string(b.id)}}, &a).json();
  std::int64_t g = created.value("gameid", std::int64_t{0});
  ASSERT_GT(g, 0);
  EXPECT_EQ(created.value("nextqvid", std::int64_t{0}), a.id) << "the creator plays first";
  // The powerup field is a JSON list of slot numbers. Slot 1 is the hint, which costs 5 of the 20
  // tokens.
  EXPECT_EQ(send("POST", path("rest/game/startturn/", g, a.id), {{"powerup", "[1]"}}, &a).status, 204);
  Json round = myRound(send("GET", path("rest/game/turns/", g, a.id), {}, &a).json(), a.id, 0);
  // No attempt has been made yet, so the hunted word is the first of the round.
  std::string hunted = round["words"][0].value("word", "");
  std::string gs = std::to_string(g);

  // All cases run against the one match and each is refused, so the turn stays at attempt 0
  // throughout. That is why a save of attempt 1 counts as skipping one, and why the cases after it
  // can still use attempt 0. A case that succeeded would shift the meaning of those that follow.
  struct Case {
    const char* what;
    const char* method;
    std::string path;
    Params params;
    const Player* as;
    int status;
  } cases[] = {
      {"a friend who does not exist", "POST", "rest/game/create", {{"fqvid", "999999"}}, &a, 404},
      {"a match with oneself", "POST", "rest/game/create", {{"fqvid", std::to_string(a.id)}}, &a, 409},
      {"an unknown social friend", "POST", "rest/game/facebookcreate", {{"friendfacebookid", "42"}}, &a, 404},
      {"a match that does not exist", "GET", "rest/game/999999", {}, &a, 404},
      {"someone else's match", "GET", "rest/game/" + gs, {}, &c, 403},
      {"someone else's game list", "GET", path("rest/game/actives/", b.id), {}, &a, 403},
      {"someone else's rounds", "GET", path("rest/game/turns/", g, b.id), {}, &a, 403},
      {"attempts of a match one is not in", "GET", path("rest/game/attempts/", g, a.id), {}, &c, 403},
      {"a nudge in someone else's match", "POST", "rest/game/nudge/" + gs, {}, &c, 403},
      {"history of a round that does not exist", "GET", path("rest/game/powerups/history/", g, 7), {}, &a, 404},
      {"a start out of turn", "POST", path("rest/game/startturn/", g, b.id), {{"powerup", "[]"}}, &b, 409},
      {"a second start", "POST", path("rest/game/startturn/", g, a.id), {{"powerup", "[]"}}, &a, 409},
      {"a power-up not picked", "POST", "rest/game/powerups/smash/" + gs, {{"letters", "QXZ"}}, &a, 409},
      {"a hint that is no letter", "POST", "rest/game/powerups/hint/" + gs, {{"letter", "7"}}, &a, 400},
      {"a save out of turn", "POST", path("rest/game/attempts/save/", g, b.id), saveOf(g, b.id, 0, 0, hunted, hunted),
       &b, 409},
      {"a save that skips an attempt", "POST", path("rest/game/attempts/save/", g, a.id),
       saveOf(g, a.id, 0, 1, hunted, hunted), &a, 409},
      {"a save of another hunted word", "POST", path("rest/game/attempts/save/", g, a.id),
       saveOf(g, a.id, 0, 0, otherWord(hunted), hunted), &a, 400},
      {"a save of no word", "POST", path("rest/game/attempts/save/", g, a.id), saveOf(g, a.id, 0, 0, hunted, "QQQQQ"),
       &a, 400},
      {"a save for someone else", "POST", path("rest/game/attempts/save/", g, b.id),
       saveOf(g, b.id, 0, 0, hunted, hunted), &a, 403},
      {"a receipt that does not verify", "POST", "rest/mtx/android", {{"signeddata", "{}"}, {"signature", "00"}}, &a,
       402},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(send(k.method, k.path, k.params, k.as).status, k.status);
  }
  // This call takes a JSON body instead of form fields; one that does not parse is a bad request.
  EXPECT_EQ(send("POST", "rest/game/qvlist/facebook", {}, &a, 10, "not json").status, 400);

  // Three uses of the slot, then no more.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(send("POST", "rest/game/powerups/hint/" + gs, {{"letter", "A"}}, &a).status, 204);
  // The hints name no round or attempt, so equal requests count as separate uses. The hint refused
  // above for its letter used up nothing, or the third one would have failed already.
  EXPECT_EQ(send("POST", "rest/game/powerups/hint/" + gs, {{"letter", "A"}}, &a).status, 409);
  // Skips until two attempts are left; the last attempts must be played.
  for (int i = 0; i < 14; ++i) ASSERT_EQ(send("POST", "rest/game/skipword/" + gs, {}, &a).status, 204) << i;
  // The skips carry no place either, so each of the 14 is a new one and the next is refused.
  EXPECT_EQ(send("POST", "rest/game/skipword/" + gs, {}, &a).status, 409);

  // Tokens: 20 less 5 for the hint and 5 for a clue; then two picks (5 + 10) are too dear.
  // (With two friends: a second create with the same one before anyone played is taken for
  // a resend of the first.)
  auto create = [&](const Player& with) {
    // Gives 0 when the create is refused, because the answer then has no gameid.
    return send("POST", "rest/game/create", {{"fqvid", std::to_string(with.id)}}, &a).json().value("gameid", std::int64_t{0});
  };
  // The first match with b has been played by now, so this create must lead to a new one.
  std::int64_t g2 = create(c), g3 = create(b);
  ASSERT_NE(g3, g);
  EXPECT_EQ(send("POST", path("rest/game/startturn/", g2, a.id), {{"powerup", "[0]"}}, &a).status, 204);
  // The balance is 20 - 5 - 5 = 10 and the two picks cost 5 + 10 = 15, hence 402. Three picks get
  // 400 instead: the list itself is refused, whatever the balance.
  EXPECT_EQ(send("POST", path("rest/game/startturn/", g3, a.id), {{"powerup", "[0,2]"}}, &a).status, 402);
  EXPECT_EQ(send("POST", path("rest/game/startturn/", g3, a.id), {{"powerup", "[0,1,2]"}}, &a).status, 400);
  EXPECT_EQ(send("GET", "rest/game/profile", {}, &a).json().value("tokens", 0), 10) << "a refused start costs nothing";
  // The same start once more: a refused one must not be remembered as made, or this would be
  // answered like a resend with 204.
  EXPECT_EQ(send("POST", path("rest/game/startturn/", g3, a.id), {{"powerup", "[0,2]"}}, &a).status, 402);
}

TEST_F(GameServerTest, AReceiptIsCreditedOnceAndOnlyToItsPlayer) {
  Player a = connectGuest(), b = connectGuest();
  // The key comes from the state folder of the server under test, so purchases signed with it pass
  // its check.
  std::string key = devserver::storeKeyOf(stateDir());
  auto p = devserver::signPurchase(key, "com.tindral.tokens.small", "order-1", 1700000000000);
  Params form{{"signeddata", p.signedData}, {"signature", p.signature}};
  Answer first = send("POST", "rest/mtx/android", form, &a);
  ASSERT_EQ(first.status, 200) << first.body;
  // A new guest has 20 tokens, so this pack adds 33.
  EXPECT_EQ(first.json().value("tokens", 0), 53);
  Answer again = send("POST", "rest/mtx/android", form, &a);
  ASSERT_EQ(again.status, 200) << "a resend is answered as the first";
  EXPECT_EQ(again.json().value("tokens", 0), 53);
  EXPECT_EQ(send("GET", "rest/game/profile", {}, &a).json().value("tokens", 0), 53) << "sent twice, credited once";
  // The signature is still valid; the order already belongs to a, and that alone makes it unusable
  // for b.
  EXPECT_EQ(send("POST", "rest/mtx/android", form, &b).status, 402);
  // Well formed but signed with a different key, so only the signature check can refuse it.
  auto forged = devserver::signPurchase("another key", "com.tindral.tokens.large", "order-2", 1700000000000);
  EXPECT_EQ(send("POST", "rest/mtx/android", {{"signeddata", forged.signedData}, {"signature", forged.signature}}, &a)
                .status,
            402);
  // The iOS receipt carries the same signed purchase; the ad removal clears the ads flag.
  auto ads = devserver::signPurchase(key, "com.tindral.adremoval", "order-3", 1700000000000);
  Json receipt{{"signeddata", ads.signedData}, {"signature", ads.signature}};
  std::string encoded;
  // Every byte is percent-encoded, for example '{' becomes %7B. The buffer holds the percent sign,
  // two digits and the terminator. The unsigned type matters: a negative char would be widened to
  // more than two hex digits and cut off.
  for (unsigned char ch : receipt.dump()) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%%%02X", ch);
    encoded += buf;
  }
  Answer apple = send("POST", "rest/mtx/apple", {{"receipt", encoded}}, &a);
  ASSERT_EQ(apple.status, 200) << apple.body;
  EXPECT_TRUE(apple.json().value("adsremoved", false));
  // A non-consumable comes back with every restore: its player may have it checked again.
  EXPECT_EQ(send("POST", "rest/mtx/apple", {{"receipt", encoded}}, &a).status, 200);
  EXPECT_EQ(send("POST", "rest/mtx/apple", {{"receipt", encoded}}, &b).status, 402);
}

}  // namespace
}  // namespace server_test
