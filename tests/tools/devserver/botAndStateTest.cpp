/*
 * Tests the development server's bot, the pairing of random matches, and what the state folder
 * carries across a restart. The tests move the server's clock with advance and call runDue
 * themselves, so the bot's delay is checked exactly and without waiting. The last two tests stop
 * the fixture's server: one starts it again on the same folder, the other alters the database file
 * and expects a new server to refuse it.
 */
#include <sqlite3.h>

#include <fstream>

#include "matchHelpers.h"
#include "state/guessRules.h"

namespace server_test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, so two reads compare exactly. A file that cannot be
// opened reads as an empty string.
std::string readAll(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(GameServerTest, TheBotGuessesFromItsSeedAloneWithRealWordsThatFitItsMarks) {
  // Two bots share seed 7 and must agree on each guess, and the third, with seed 8, must differ at
  // least once.
  devserver::Bot one(server->store(), 7), same(server->store(), 7), other(server->store(), 8);
  const auto& words = server->store().words();
  // The marks of a guess as text, to tell whether a later guess fits them.
  auto marks = [](const std::string& guess, const std::string& hunted) {
    game::GuessData d = game::guessRules::markGuess(guess, hunted);
    std::string out;
    // Columns count from 1. Green is tested first, so Y is given only to a letter that is not
    // already in place, and R to the rest.
    for (int col = 1; col <= 5; ++col) out += d.isGreen(col) ? 'G' : d.at(col)->isNotInPlace ? 'Y' : 'R';
    return out;
  };
  int differs = 0, later = 0, fitting = 0;
  for (int attempt = 0; attempt < 20; ++attempt) {
    // Steps of 97 spread the twenty words over the list: attempt 2 takes index 194. The remainder
    // keeps the index in range when the list is shorter.
    std::string hunted = words.words()[static_cast<std::size_t>(attempt * 97) % words.words().size()];
    std::vector<std::string> earlier;
    for (int row = 0; row < 4; ++row) {
      // attempt * 6 + row gives each guess a number of its own: attempt 0 uses 0 to 3, attempt 1
      // uses 6 to 9.
      std::string g = one.chooseGuess(1000, 1, attempt * 6 + row, hunted, earlier, 1);
      EXPECT_EQ(g, same.chooseGuess(1000, 1, attempt * 6 + row, hunted, earlier, 1));
      if (g != other.chooseGuess(1000, 1, attempt * 6 + row, hunted, earlier, 1)) ++differs;
      EXPECT_TRUE(words.isWord(g)) << g;
      EXPECT_EQ(g[0], hunted[0]) << "the free letter is kept";
      if (!earlier.empty()) {
        ++later;
        bool fits = true;
        // A guess fits when, taken as the hunted word, it would have given each earlier guess the
        // same marks that guess really got. Repeating an earlier guess does not count as fitting.
        for (const auto& e : earlier) fits = fits && e != g && marks(e, g) == marks(e, hunted);
        fitting += fits ? 1 : 0;
      }
      earlier.push_back(g);
    }
  }
  EXPECT_GT(differs, 0) << "another seed guesses otherwise";
  // This is a 60 percent floor in whole numbers. Twenty words with three later guesses each make
  // 60, so at least 36 must fit, and the next check wants fewer than 60.
  EXPECT_GE(fitting * 10, later * 6) << "mostly guesses that fit the marks so far, now and then a weaker one";
  EXPECT_LT(fitting, later) << "now and then a weaker one";
}

TEST_F(GameServerTest, TheBotPlaysOnlyItsOwnTurnsAndOnlyOnceTheyAreDue) {
  Player me = connectGuest();
  EXPECT_EQ(send("POST", "rest/game/random", {}, &me).status, 204);
  // Stops one unit short of 5000, where the bot must still do nothing. The single unit added below
  // then makes it due.
  advance(4999);
  EXPECT_EQ(server->bot().runDue(), 0);
  EXPECT_EQ(send("GET", path("rest/game/actives/", me.id), {}, &me).json()["games"].size(), 0u) << "not yet joined";
  advance(1);
  server->bot().runDue();
  Json game = send("GET", path("rest/game/actives/", me.id), {}, &me).json()["games"][0];
  std::int64_t g = game.value("gameid", std::int64_t{0}), bot = server->store().botId();
  advance(60000);
  EXPECT_EQ(server->bot().runDue(), 0) << "the player's turn";
  EXPECT_EQ(send("GET", path("rest/game/attempts/", g, bot), {}, &me).json()["attempts"].size(), 0u);

  // Two random requests at once are paired with each other, not with the bot.
  Player x = connectGuest(), y = connectGuest();
  // No time passes between the two requests, so x is still waiting when y asks. The match
  // therefore lists x as qvid and y as fqvid.
  EXPECT_EQ(send("POST", "rest/game/random", {}, &x).status, 204);
  EXPECT_EQ(send("POST", "rest/game/random", {}, &y).status, 204);
  Json paired = send("GET", path("rest/game/actives/", y.id), {}, &y).json()["games"];
  ASSERT_EQ(paired.size(), 1u);
  EXPECT_EQ(paired[0].value("qvid", std::int64_t{0}), x.id);
  EXPECT_EQ(paired[0].value("fqvid", std::int64_t{0}), y.id);
}

TEST_F(GameServerTest, ARestartKeepsAccountsMatchesAndTheAuthority) {
  Player a = connectGuest(), b = connectGuest();
  std::int64_t g =
      send("POST", "rest/game/create", {{"fqvid", std::to_string(b.id)}}, &a).json().value("gameid", std::int64_t{0});
  // The turn starts before the restart, so that the attempt saved afterwards proves a round under
  // way can be played on, not merely listed.
  ASSERT_EQ(send("POST", path("rest/game/startturn/", g, a.id), {{"powerup", "[0]"}}, &a).status, 204);
  std::string ca = readAll(server->http().caFile());
  std::string key = readAll(stateDir() + "/server-key.pem");
  stopServer();
  startServer();
  EXPECT_EQ(readAll(server->http().caFile()), ca) << "the game keeps trusting the server";
  EXPECT_EQ(readAll(stateDir() + "/server-key.pem"), key);
  EXPECT_EQ(fs::status(stateDir() + "/server-key.pem").permissions() & fs::perms::group_read, fs::perms::none);
  EXPECT_EQ(send("GET", "rest/game/profile", {}, &a).json().value("tokens", 0), 15) << "the same keys still work";
  Json r = myRound(send("GET", path("rest/game/turns/", g, a.id), {}, &a).json(), a.id, 0);
  // The hunted word is read from the restarted server's own reply, and the guess below repeats it.
  std::string hunted = r["words"][0].value("word", "");
  EXPECT_EQ(send("POST", path("rest/game/attempts/save/", g, a.id),
                 {{"gameid", std::to_string(g)}, {"roundid", "0"}, {"qvid", std::to_string(a.id)},
                  {"attemptid", "0"}, {"pallix", hunted}, {"wordattempt", hunted}},
                 &a)
                .status,
            200);
  Player c = connectGuest();
  // A counter that began again after the restart could hand out an id already in use.
  EXPECT_GT(c.id, b.id) << "ids go on";
}

TEST_F(GameServerTest, ADatabaseThatIsNotOursStopsTheStartAndIsLeftAsItWas) {
  // The fixture's server must let go of the database before the test edits the file directly.
  stopServer();
  std::string file = stateDir() + "/tindral.sqlite";
  auto expectRefused = [&](const std::string& why) {
    // The bytes are read before the start and again after it, so a refused start that wrote to the
    // file would show. An exception of another type is not caught here and fails the test.
    std::string before = readAll(file);
    try {
      devserver::GameServer s(serverOptions());
      ADD_FAILURE() << "started";
    } catch (const devserver::DatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
    }
    EXPECT_EQ(readAll(file), before);
  };
  {
    // An unknown schema version.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Leaving WAL mode folds the log into the main file, so the changed version lies in the bytes
    // that expectRefused compares and not in a side file.
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; UPDATE meta SET value='99' WHERE key='schema'", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
  }
  expectRefused("schema version 99");
  // A page of plain x has no SQLite header. The side files removed next belonged to the former
  // database, so only the overwritten file is left to judge.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
  fs::remove(file + "-wal");
  fs::remove(file + "-shm");
  expectRefused("not a database");
}

}  // namespace
}  // namespace server_test
