/*
 * Plays one full match against the double at the level of its HTTP calls, and feeds the answers to
 * the game's own record classes to see that they build. playTurn carries a round's fifteen
 * attempts and returns the tokens won; the test body gets the match going, then after each turn
 * moves the clock on so that the bot can answer. Once three rounds are over it checks the totals
 * against what was gathered on the way: round scores, attempts, power-ups and tokens.
 */
#include "matchHelpers.h"

namespace server_test {
namespace {

class WholeMatch : public GameServerTest {
 protected:
  // Plays the player's turn of `round`: the chosen power-ups, a hint and a clue when picked, a
  // skip, a wrong guess now and then, every other guess the hunted word. Returns the tokens
  // awarded for the round.
  std::int64_t playTurn(const Player& me, std::int64_t match, int round, const std::string& powerups, Records& rec) {
    Answer start = send("POST", path("rest/game/startturn/", match, me.id), {{"powerup", powerups}}, &me);
    EXPECT_EQ(start.status, 204) << start.body;
    EXPECT_TRUE(start.body.empty());
    for (int attempt = 0; attempt < 15; ++attempt) {
      // The turn is fetched anew for every attempt because the hunted word and the attempt number
      // are the double's to decide; currentattempt equal to the loop index shows that the previous
      // guess, or the skip, was counted once.
      Answer turns = send("GET", path("rest/game/turns/", match, me.id), {}, &me);
      EXPECT_EQ(turns.status, 200);
      Json r = myRound(turns.json(), me.id, round);
      EXPECT_TRUE(data::RoundData::createFromServerData(data::Id(match), r)->isValid()) << r.dump();
      EXPECT_EQ(r.value("currentattempt", -1), attempt);
      std::string hunted = r["words"][r.value("huntedwordindex", 0)].value("word", "");
      if (attempt == 1 && powerups != "[]") {
        EXPECT_EQ(send("POST", path("rest/game/powerups/hint/", match), {{"letter", hunted.substr(2, 1)}}, &me).status, 204);
        EXPECT_EQ(send("POST", path("rest/game/powerups/clue/", match), {}, &me).status, 204);
      }
      if (attempt == 2) {
        EXPECT_EQ(send("POST", path("rest/game/skipword/", match), {}, &me).status, 204);
        continue;
      }
      // Attempts 0, 4, 8 and 12 are wrong; with attempt 2 skipped, ten guesses are right.
      std::string guess = attempt % 4 == 0 ? otherWord(hunted) : hunted;
      Answer saved = send("POST", path("rest/game/attempts/save/", match, me.id),
                          {{"gameid", std::to_string(match)}, {"roundid", std::to_string(round)},
                           {"qvid", std::to_string(me.id)}, {"attemptid", std::to_string(attempt)},
                           {"pallix", hunted}, {"wordattempt", guess}},
                          &me);
      EXPECT_EQ(saved.status, 200) << saved.body;
      // The fifteenth save closes the turn and alone carries "i", the tokens awarded; a missing
      // field gives -1, which the caller's check for at least 2 catches.
      if (attempt == 14) return saved.json().value("i", std::int64_t{-1});
      EXPECT_EQ(saved.json(), Json::object());
    }
    (void)rec;
    return -1;
  }
};

TEST_F(WholeMatch, AGuestPlaysARandomMatchWithTheBotToTheEnd) {
  Records rec;
  Player me = connectGuest();
  ASSERT_GE(me.id, 1000);
  EXPECT_EQ(me.connect.value("tokens", 0), 20);
  rec.players.localPlayer1()->updateServerData(me.connect);

  EXPECT_EQ(send("POST", "rest/game/random", {}, &me).status, 204);
  Json actives = send("GET", path("rest/game/actives/", me.id), {}, &me).json();
  EXPECT_EQ(actives["games"].size(), 0u);
  EXPECT_EQ(actives["pendingids"].size(), 1u);
  // Nobody has joined yet, so the match is only pending; after these five seconds runDue brings
  // the bot in and the pending id gives way to a game.
  advance(5000);
  server->bot().runDue();
  actives = send("GET", path("rest/game/actives/", me.id), {}, &me).json();
  ASSERT_EQ(actives["games"].size(), 1u);
  EXPECT_EQ(actives["pendingids"].size(), 0u);
  Json game = actives["games"][0];
  EXPECT_TRUE(game.value("randompopup", false)) << "the waiting side hears of its opponent";
  auto match = rec.matches.createFromTable(game);
  ASSERT_TRUE(match->isValid());
  EXPECT_EQ(match->nextPlayer, data::Id(me.id)) << "the waiting side plays first";
  std::int64_t id = game.value("gameid", std::int64_t{0});
  // The popup flag is given once. The defaults are the opposite of what is expected, true here and
  // false above, so a missing field fails too.
  EXPECT_FALSE(send("GET", path("rest/game/actives/", me.id), {}, &me).json()["games"][0].value("randompopup", true));

  std::int64_t awarded = 0;
  for (int round = 0; round < 3; ++round) {
    std::int64_t i = playTurn(me, id, round, round == 0 ? "[0,1]" : "[]", rec);
    EXPECT_GE(i, 2) << "round " << round;
    awarded += i;
    Json g = send("GET", path("rest/game/", id), {{"fqvid", std::to_string(server->store().botId())}}, &me).json();
    rec.matches.modifyFromServer(g, *match);
    EXPECT_EQ(g.value("nextqvid", std::int64_t{0}), server->store().botId());
    EXPECT_EQ(server->bot().runDue(), 0) << "the bot waits its delay";
    advance(1000);
    EXPECT_EQ(server->bot().runDue(), 1);
  }

  Json done = send("GET", path("rest/game/completed/", me.id), {}, &me).json();
  ASSERT_EQ(done["games"].size(), 1u);
  auto finished = rec.matches.createFromTable(done["games"][0]);
  ASSERT_TRUE(finished->isValid());
  // Rounds count from 1 in the record, so 4 means past the third.
  EXPECT_EQ(finished->getCurrentRound(), 4);
  EXPECT_TRUE(finished->hasMatchEnded());
  EXPECT_EQ(send("GET", path("rest/game/actives/", me.id), {}, &me).json()["games"].size(), 0u);

  // The final scores are the sums of the rounds, and every record builds.
  Json rounds = send("GET", path("rest/game/turns/", id, me.id), {}, &me).json();
  // Three rounds for each of the two players.
  ASSERT_EQ(rounds["rounds"].size(), 6u);
  std::int64_t mine = 0;
  for (const auto& r : rounds["rounds"]) {
    EXPECT_TRUE(data::RoundData::createFromServerData(data::Id(id), r)->isValid());
    if (r.value("qvid", std::int64_t{0}) == me.id) mine += r.value("score", std::int64_t{0});
  }
  EXPECT_EQ(done["games"][0].value("scoreqvid", std::int64_t{-1}), mine);
  EXPECT_GT(mine, 0);
  Json attempts = send("GET", path("rest/game/attempts/", id, me.id), {}, &me).json();
  // 3 x 15: the skipped word of a round has its entry as well.
  ASSERT_EQ(attempts["attempts"].size(), 45u);
  for (const auto& a : attempts["attempts"])
    EXPECT_TRUE(data::AttemptData::createFromServerData(data::Id(id), data::Id(me.id), a).isValid()) << a.dump();
  Json history = send("GET", path("rest/game/powerups/history/", id, 0), {}, &me).json();
  ASSERT_EQ(history["powerups"].size(), 2u);
  for (const auto& h : history["powerups"]) EXPECT_TRUE(data::PowerUpHistoryData::createFromServerData(h).isValid());

  // Tokens: 20 at the start, 5 + 10 for two power-ups, plus what each round awarded.
  Json profile = send("GET", "rest/game/profile", {}, &me).json();
  EXPECT_EQ(profile.value("tokens", std::int64_t{0}), 20 - 15 + awarded);
}

}  // namespace
}  // namespace server_test
