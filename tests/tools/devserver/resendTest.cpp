// A request that changes the double's state, sent again as a client does after a lost answer,
// is answered as the first time and applied once; one that only looks alike but is new is not
// taken for a resend.
#include "matchHelpers.h"

namespace server_test {
namespace {

Params place(int round, int attempt, Params more = {}) {
  more["roundid"] = std::to_string(round);
  more["attemptid"] = std::to_string(attempt);
  return more;
}

TEST_F(GameServerTest, EveryTurnReportSentTwiceCountsOnce) {
  Player a = connectGuest(), b = connectGuest();
  Json created = send("POST", "rest/game/create", {{"fqvid", std::to_string(b.id)}}, &a).json();
  std::int64_t g = created.value("gameid", std::int64_t{0});
  ASSERT_GT(g, 0);
  EXPECT_EQ(send("POST", "rest/game/create", {{"fqvid", std::to_string(b.id)}}, &a).json().value("gameid", 0), g)
      << "a resent create answers the match it made";
  const std::string gs = std::to_string(g), start = path("rest/game/startturn/", g, a.id);

  // The start with the hint (5 tokens): twice, paid once; other picks are refused.
  EXPECT_EQ(send("POST", start, {{"powerup", "[1]"}}, &a).status, 204);
  EXPECT_EQ(send("POST", start, {{"powerup", "[1]"}}, &a).status, 204);
  EXPECT_EQ(send("POST", start, {{"powerup", "[]"}}, &a).status, 409);
  EXPECT_EQ(send("GET", "rest/game/profile", {}, &a).json().value("tokens", 0), 15);

  // A skip of attempt 1 twice takes one attempt and one word.
  EXPECT_EQ(send("POST", "rest/game/skipword/" + gs, place(0, 0), &a).status, 204);
  EXPECT_EQ(send("POST", "rest/game/skipword/" + gs, place(0, 0), &a).status, 204);
  // Two hints while attempt 2 is played, the first sent twice: two uses, not three.
  EXPECT_EQ(send("POST", "rest/game/powerups/hint/" + gs, place(0, 1, {{"letter", "A"}}), &a).status, 204);
  EXPECT_EQ(send("POST", "rest/game/powerups/hint/" + gs, place(0, 1, {{"letter", "A"}}), &a).status, 204);
  EXPECT_EQ(send("POST", "rest/game/powerups/hint/" + gs, place(0, 1, {{"letter", "B"}}), &a).status, 204);
  Json round = myRound(send("GET", path("rest/game/turns/", g, a.id), {}, &a).json(), a.id, 0);
  EXPECT_EQ(round.value("currentattempt", -1), 1);
  EXPECT_EQ(round.value("huntedwordindex", -1), 1);
  EXPECT_EQ(round["poweruplist"][0].value("charge", -1), 1);
  Json history = send("GET", path("rest/game/powerups/history/", g, 0), {}, &a).json();
  ASSERT_EQ(history["powerups"].size(), 2u);
  EXPECT_EQ(history["powerups"][0].value("currentattempt", -1), 1);

  // The next save finds its place free: the skip took one attempt only.
  std::string hunted = round["words"][1].value("word", "");
  EXPECT_EQ(send("POST", path("rest/game/attempts/save/", g, a.id), {{"gameid", gs}, {"roundid", "0"},
                                                                       {"qvid", std::to_string(a.id)},
                                                                       {"attemptid", "1"}, {"pallix", hunted},
                                                                       {"wordattempt", hunted}},
                 &a)
                .status,
            200);
  struct Case {
    const char* what;
    std::string path;
    Params params;
    int status;
  } cases[] = {
      {"a resent skip after later saves", "rest/game/skipword/" + gs, place(0, 0), 204},
      {"a skip at an attempt saved as a guess", "rest/game/skipword/" + gs, place(0, 1), 409},
      {"a skip ahead of the turn", "rest/game/skipword/" + gs, place(0, 5), 409},
      {"a skip of another round", "rest/game/skipword/" + gs, place(1, 2), 409},
      {"a skip whose place is no number", "rest/game/skipword/" + gs, Params{{"roundid", "0"}, {"attemptid", "x"}}, 400},
      {"a hint of another round", "rest/game/powerups/hint/" + gs, place(2, 2, {{"letter", "C"}}), 409},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(send("POST", k.path, k.params, &a).status, k.status);
  }
  round = myRound(send("GET", path("rest/game/turns/", g, a.id), {}, &a).json(), a.id, 0);
  EXPECT_EQ(round.value("currentattempt", -1), 2);
}

TEST_F(GameServerTest, ARandomRequestSentTwiceAsksOnce) {
  Player a = connectGuest(), b = connectGuest();
  EXPECT_EQ(send("POST", "rest/game/random", {}, &a).status, 204);
  EXPECT_EQ(send("POST", "rest/game/random", {}, &a).status, 204);
  EXPECT_EQ(send("GET", path("rest/game/actives/", a.id), {}, &a).json()["pendingids"].size(), 1u);
  // Paired by b's request: b's resend finds the match it just made and asks for no other.
  EXPECT_EQ(send("POST", "rest/game/random", {}, &b).status, 204);
  EXPECT_EQ(send("POST", "rest/game/random", {}, &b).status, 204);
  Json games = send("GET", path("rest/game/actives/", b.id), {}, &b).json();
  EXPECT_EQ(games["games"].size(), 1u);
  EXPECT_TRUE(games["pendingids"].empty());
}

}  // namespace
}  // namespace server_test
