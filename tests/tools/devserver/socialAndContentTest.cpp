/*
 * Plays a client against the server in the test process for accounts linked to a social login, the
 * token boost, and the static files and redirects. The social test is one long sequence: a guest
 * is linked, connects again through the social login, and then uses the new keys to find and
 * challenge a friend. The boost test plays a whole round and works out the expected reward from
 * the server's own scoring functions. The content test asks for files and compares the store list
 * with the catalogue the server sells from.
 */
#include "devserver/catalogue.h"
#include "devserver/routes/store.h"
#include "matchHelpers.h"

namespace server_test {
namespace {

TEST_F(GameServerTest, AGuestLinksASocialAccountOnceAndFriendsFindEachOther) {
  const auto& users = server->store().socialUsers();
  Player guest = connectGuest();
  // Builds its own request because the social id and its access token travel as headers next to
  // the guest's keys. With checkOnly "true" the server only reports whether a link is possible;
  // with "false" it makes the link. Returns the HTTP status, or 0 when there was none.
  auto link = [&](const devserver::SocialUser& u, const std::string& token, const char* checkOnly) {
    engine::net::HttpRequest r;
    r.url = server->http().baseUrl() + "rest/connect/link/facebook?checklinkonly=" + checkOnly;
    r.headers = {{"clientversion", "1.0.0"}, {"qvid", std::to_string(guest.id)}, {"password", guest.password},
                 {"doublelogintoken", guest.token}, {"facebookid", u.id}, {"facebookaccesstoken", token}};
    std::optional<engine::net::HttpCompletion> done;
    client->request(r, [&](const engine::net::HttpCompletion& c) { done = c; });
    while (!done) te.nextFrame();
    return done->status.value_or(0);
  };
  // users[1] already has an account; users[0] does not.
  Json other = send("GET", "rest/connect/facebook/" + users[1].id, {{"facebookToken", users[1].token}}).json();
  EXPECT_EQ(link(users[0], "wrong", "true"), 401);
  EXPECT_EQ(link(users[1], users[1].token, "true"), 828) << "that social account plays already";
  EXPECT_EQ(link(users[1], users[1].token, "false"), 409);
  // 827 says that the link may be made. The check must not make it, otherwise the real link in the
  // next step could not succeed.
  EXPECT_EQ(link(users[0], users[0].token, "true"), 827);
  EXPECT_EQ(link(users[0], users[0].token, "false"), 204);
  EXPECT_EQ(link(users[0], users[0].token, "true"), 828) << "no longer a guest";
  Json linked = send("GET", "rest/connect/facebook/" + users[0].id, {{"facebookToken", users[0].token}}).json();
  EXPECT_EQ(linked.value("qvid", std::int64_t{0}), guest.id) << "the social login finds the linked account";
  // The guest's token is older than this connect, so the calls below use the key and token it
  // returned.
  Player me = {guest.id, linked.value("password", ""), linked.value("doublelogintoken", ""), linked};

  // Of the three ids asked for, users[2] never connected and so has no account, and users[0] is
  // the caller. Only users[1] remains.
  Json friends = send("POST", "rest/game/qvlist/facebook", {}, &me, 10,
                      Json{{"facebookids", {users[1].id, users[2].id, users[0].id}}}.dump())
                     .json();
  ASSERT_EQ(friends["credentials"].size(), 1u) << "only friends who play, never oneself";
  EXPECT_EQ(friends["credentials"][0].value("qvid", std::int64_t{0}), other.value("qvid", std::int64_t{1}));
  // Of another player only who they are: neither their device nor their balance.
  Json shown = friends["credentials"][0];
  // The whole object is compared, so any further field in the answer fails the test.
  EXPECT_EQ(shown, (Json{{"qvid", other["qvid"]},
                         {"name", users[1].name},
                         {"facebookid", users[1].id},
                         {"lastupdate", other["lastupdate"]}}));
  Json g = send("POST", "rest/game/facebookcreate", {{"friendfacebookid", users[1].id}}, &me).json();
  EXPECT_EQ(g.value("friendfacebookid", ""), users[1].id);
  EXPECT_EQ(g.value("facebookid", ""), users[0].id);
  Records rec;
  // The answer must also load as a valid record in the client's own match table.
  EXPECT_TRUE(rec.matches.createFromTable(g)->isValid());
  std::string gid = std::to_string(g.value("gameid", std::int64_t{0}));
  EXPECT_EQ(send("POST", "rest/game/nudge/" + gid, {}, &me).status, 204);
  EXPECT_EQ(send("POST", "rest/game/nudge/" + gid, {}, &me).status, 204) << "a second nudge within the hour";
  // The push token here is the text "null", which has to be accepted like any other.
  EXPECT_EQ(send("POST", "rest/connect/updatepush", {{"velkauid", "u1"}, {"sellid", "s1"}, {"pushtoken", "null"}}, &me)
                .status,
            204);
}

TEST_F(GameServerTest, TheEconomyBoostMultipliesTheTokensOfARound) {
  Player a = connectGuest(), b = connectGuest();
  // Bought before the round starts, so the boost is in force when the round's reward is worked
  // out.
  auto boost = devserver::signPurchase(devserver::storeKeyOf(stateDir()), "com.tindral.economy2", "o-1", 1);
  ASSERT_EQ(send("POST", "rest/mtx/android", {{"signeddata", boost.signedData}, {"signature", boost.signature}}, &a)
                .status,
            200);
  std::int64_t g =
      send("POST", "rest/game/create", {{"fqvid", std::to_string(b.id)}}, &a).json().value("gameid", std::int64_t{0});
  ASSERT_EQ(send("POST", path("rest/game/startturn/", g, a.id), {{"powerup", "[]"}}, &a).status, 204);
  // Overwritten by each save; after the loop it holds the answer to the fifteenth, the only one
  // whose reward is checked.
  Answer last;
  int found = 0;
  std::int64_t score = 0;
  for (int attempt = 0; attempt < 15; ++attempt) {
    Json r = myRound(send("GET", path("rest/game/turns/", g, a.id), {}, &a).json(), a.id, 0);
    // Read before the save of the same pass, so after the loop it is the score of 14 words.
    score = r.value("score", std::int64_t{0});
    std::string hunted = r["words"][r.value("huntedwordindex", 0)].value("word", "");
    last = send("POST", path("rest/game/attempts/save/", g, a.id),
                {{"gameid", std::to_string(g)}, {"roundid", "0"}, {"qvid", std::to_string(a.id)},
                 {"attemptid", std::to_string(attempt)}, {"pallix", hunted}, {"wordattempt", hunted}},
                &a);
    ++found;
  }
  // Every word found at the first try: the letters of columns 2 to 4 at the row-1 value, and
  // the word's points; 2 tokens a word and 1 per 500 points, tripled.
  std::int64_t perWord = 3 * devserver::letterPoints(1, 1) + devserver::wordPoints(1);
  // That is why one more word is added before the comparison with 15.
  EXPECT_EQ(score + perWord, 15 * perWord);
  // The points of the round are divided by 500 with the remainder dropped, and only then is the
  // sum tripled. Were a word worth 100 points, this would be (2 * 15 + 1500 / 500) * 3 = 99.
  EXPECT_EQ(last.json().value("i", -1), (2 * found + 15 * perWord / 500) * 3);
}

TEST_F(GameServerTest, StaticContentAndRedirectsAreServedOverHttps) {
  for (const char* file : {"content/kestrun.json", "content/store/items-ios-free.json",
                           "content/store/items-android-free.json", "content/discovery/discovery-ios-free.json",
                           "content/discovery/discovery-android-free.json"}) {
    SCOPED_TRACE(file);
    Answer a = send("GET", file);
    EXPECT_EQ(a.status, 200);
    EXPECT_TRUE(a.json().is_object());
  }
  // Every product the store file lists is sold by the catalogue.
  Json items = send("GET", "content/store/items-ios-free.json").json();
  for (const auto& c : items["Categories"])
    for (const auto& i : c["Items"]) {
      // SellID is either one id or a list of them; a single id is wrapped so that one loop serves
      // both.
      Json ids = i["SellID"].is_array() ? i["SellID"] : Json::array({i["SellID"]});
      for (const auto& id : ids) EXPECT_NE(devserver::productById(id.get<std::string>()), nullptr) << id;
    }
  Answer dictionary = send("GET", "content/dictionary.txt");
  EXPECT_EQ(dictionary.status, 200);
  // The line breaks on both sides make this match a whole entry and not a part of a longer word.
  EXPECT_NE(dictionary.body.find("\nLATER\n"), std::string::npos);
  EXPECT_EQ(send("GET", "content/web/about.html").status, 200);
  EXPECT_EQ(send("GET", "content/nothing.json").status, 404);
  // The redirects lead to local pages (the client follows them).
  for (auto [redirect, page] : {std::pair{"redirector/updateandroid", "new version"}, {"redirector/updatefree", "new version"},
                                {"redirector/fbsharefreelink", "Play Tindral"}}) {
    SCOPED_TRACE(redirect);
    Answer a = send("GET", redirect);
    EXPECT_EQ(a.status, 200);
    EXPECT_NE(a.body.find(page), std::string::npos);
  }
  // The page text alone would not show where it came from; this confirms that the share redirect
  // led to the server's own page, and once only.
  EXPECT_EQ(server->http().requestsTo("/content/web/share.html").size(), 1u);
}

}  // namespace
}  // namespace server_test
