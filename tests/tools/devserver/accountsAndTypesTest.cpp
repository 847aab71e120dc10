/*
 * Tests the development server's request typing, guest names, file permissions and word draw. The
 * fixture's tests connect players to a running server and send it requests, while typing is
 * checked by handing built requests straight to its routes. The word bank tests need no running
 * server: they load the default word files and walk through many match ids, checking the rules on
 * each draw.
 */
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "devserver/wordBank.h"
#include "gameServerFixture.h"

namespace server_test {
namespace {

namespace fs = std::filesystem;

// Builds a request without sending it, so that typeOf can be asked directly. The paths given here
// start with a slash, unlike those given to send.
devserver::Request requestTo(const std::string& method, const std::string& path,
                             std::map<std::string, std::string> params, devserver::HeaderList headers = {}) {
  devserver::Request r;
  r.method = method;
  r.path = path;
  r.params = std::move(params);
  r.headers = std::move(headers);
  return r;
}

TEST_F(GameServerTest, EveryConnectAndLinkRequestIsTypedAsTheClientSendsIt) {
  Player guest = connectGuest();
  // Connects a social user from the store and makes a Player of the reply. A field the reply lacks
  // becomes 0 or an empty string.
  Player social = [&] {
    const auto& u = server->store().socialUsers()[1];
    Json j = send("GET", "rest/connect/facebook/" + u.id, {{"facebookToken", u.token}}).json();
    return Player{j.value("qvid", std::int64_t{0}), j.value("password", ""), "", j};
  }();
  const std::string g = std::to_string(guest.id), s = std::to_string(social.id);
  struct Case {
    devserver::Request request;
    const char* type;
  };
  // The path alone does not decide the type. The link path splits on checklinkonly, and the qv
  // path gives 1705 to a guest's id only when the matching headers come with it, while the social
  // user's id gives 1702 with or without them.
  const Case cases[] = {
      {requestTo("GET", "/rest/connect/link/facebook", {{"checklinkonly", "true"}}), "1733"},
      {requestTo("GET", "/rest/connect/link/facebook", {{"checklinkonly", "false"}}), "1732"},
      {requestTo("GET", "/rest/connect/qv", {{"velkauid", "null"}}), "1705"},                     // a new guest
      {requestTo("GET", "/rest/connect/qv", {{"qvid", g}}, {{"qvid", g}, {"password", guest.password}}), "1705"},
      {requestTo("GET", "/rest/connect/qv", {{"qvid", s}}, {{"qvid", s}, {"password", social.password}}), "1702"},
      {requestTo("GET", "/rest/connect/qv", {{"qvid", s}}), "1702"},  // an id without its key
      {requestTo("GET", "/rest/connect/qv", {{"qvid", g}}), "1702"},
  };
  for (const Case& c : cases) {
    // Used only in the failure message, to tell apart cases that share a path.
    std::string query;
    for (const auto& [k, v] : c.request.params) query += k + "=" + v + " ";
    EXPECT_EQ(server->routes().typeOf(c.request), c.type) << c.request.path << " " << query;
  }
  // A fault aimed at the link check reaches it alone.
  server->setFault("1733", devserver::Fault::withStatus(500));
  // Both requests use the same path and differ only in the query, so a 500 for one alone shows
  // that the fault is matched by type and not by path.
  auto linkAs = [&](const char* checkOnly) {
    return send("GET", std::string("rest/connect/link/facebook?checklinkonly=") + checkOnly, {}, &guest).status;
  };
  EXPECT_EQ(linkAs("true"), 500);
  EXPECT_NE(linkAs("false"), 500);
}

TEST_F(GameServerTest, GuestsHaveNamesThatTellThemApart) {
  Player a = connectGuest(), b = connectGuest();
  std::string nameA = a.connect.value("name", ""), nameB = b.connect.value("name", "");
  EXPECT_EQ(nameA, "Player" + std::to_string(a.id)) << "as the game names a player without a name";
  EXPECT_NE(nameA, nameB);
  EXPECT_EQ(nameA.find_first_of(" .,-"), std::string::npos) << "one word: its first word is the whole name";
  // The creator's name comes first: if a is 1001 and b is 1002, the match is called "Player1001 vs
  // Player1002".
  Json g = send("POST", "rest/game/create", {{"fqvid", std::to_string(b.id)}}, &a).json();
  EXPECT_EQ(g.value("name", ""), nameA + " vs " + nameB);
}

TEST_F(GameServerTest, WhatTheDoubleKeepsIsItsOwnersAlone) {
  auto mode = [](const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    // Keeps the nine permission bits and drops the file type that st_mode also carries.
    return st.st_mode & 0777;
  };
  connectGuest();  // the database has written
  EXPECT_EQ(mode(stateDir()), 0700u);
  for (const auto& e : fs::directory_iterator(stateDir()))
    if (e.is_regular_file()) {
      // The mask 077 picks the group's and others' bits: a file with 0600 gives 0 and passes, one
      // with 0640 gives 040 and fails.
      EXPECT_EQ(mode(e.path()) & 077, 0u) << e.path();
    }
  // SQLite keeps its write-ahead log beside the open database. Requiring it here shows that the
  // loop above covered that file too, and not just the main one.
  EXPECT_TRUE(fs::exists(fs::path(stateDir()) / "tindral.sqlite-wal"));
}

TEST(WordBank, TheYellowLetterIsOneTheBoardDoesNotShowYet) {
  devserver::WordBank bank(devserver::GameServer::defaultWordsFile(), devserver::GameServer::defaultCluesFile());
  int words = 0;
  for (std::int64_t match = 1000; match < 1200; ++match)
    for (const auto& w : bank.roundWords(match, 1)) {
      ++words;
      // yellow is a zero-based index into a five-letter word, so 1 to 4 are allowed. The fatal
      // checks come first because the next line indexes the word with it.
      ASSERT_GE(w.yellow, 1) << w.word << ": the first letter is shown from the start";
      ASSERT_LT(w.yellow, 5);
      // Another position is not enough, since the letter itself must differ: in EAGLE, index 4
      // holds E again and would fail.
      EXPECT_NE(w.word[static_cast<std::size_t>(w.yellow)], w.word[0]) << w.word << " at " << w.yellow;
    }
  // Without this count, empty rounds would pass the test with nothing checked.
  EXPECT_EQ(words, 200 * devserver::WordBank::wordsPerRound);
}

TEST(WordBank, AMatchNeverHuntsAWordTwiceAndItsDrawStaysFixed) {
  devserver::WordBank bank(devserver::GameServer::defaultWordsFile(), devserver::GameServer::defaultCluesFile());
  // A second bank loaded from the same files must draw the same words, which shows that the draw
  // does not hang on anything random in one object.
  devserver::WordBank again(devserver::GameServer::defaultWordsFile(), devserver::GameServer::defaultCluesFile());
  constexpr int kRounds = devserver::WordBank::roundsPerMatch;
  for (std::int64_t match = 1000; match < 2000; ++match) {
    // The set spans the rounds of one match and starts empty for the next, so a word may come back
    // in another match but not in a later round of this one.
    std::set<std::string> seen;
    for (int round = 0; round < kRounds; ++round) {
      auto words = bank.roundWords(match, round);
      ASSERT_EQ(words.size(), static_cast<std::size_t>(devserver::WordBank::wordsPerRound));
      for (std::size_t i = 0; i < words.size(); ++i)
        ASSERT_TRUE(seen.insert(words[i].word).second)
            << "match " << match << " hunts " << words[i].word << " again as word " << i + 1 << " of round " << round + 1;
      auto replay = again.roundWords(match, round);
      for (std::size_t i = 0; i < words.size(); ++i) {
        ASSERT_EQ(replay[i].word, words[i].word) << "match " << match << " round " << round + 1;
        ASSERT_EQ(replay[i].yellow, words[i].yellow);
      }
    }
    // Rounds run from 0 to kRounds - 1, and a number just outside either end gives an empty list,
    // not an exception.
    EXPECT_TRUE(bank.roundWords(match, kRounds).empty());
    EXPECT_TRUE(bank.roundWords(match, -1).empty());
  }
}

}  // namespace
}  // namespace server_test
