/*
 * Makes the server double fail on purpose and compares what the client sees with what the server
 * stored. The fixture opens a match between two guests and starts a's turn, so the tests can save
 * attempts in round 0 at once. A test then sets a fault by request type or by path, sends a
 * request and counts the stored attempts, which tells a request that took effect from one that was
 * stopped. The last test needs no server: it writes fault files to a temporary directory and reads
 * them back.
 */
#include <fstream>
#include <functional>

#include "devserver/faultsFile.h"
#include "matchHelpers.h"

namespace server_test {
namespace {

using devserver::Fault;

class Faults : public GameServerTest {
 protected:
  // The base SetUp has to run first, because connectGuest needs the server and client it creates.
  // The turn is started here since the tests save attempts straight away; b is just the opponent
  // and plays nothing.
  void SetUp() override {
    GameServerTest::SetUp();
    a = connectGuest();
    b = connectGuest();
    g = send("POST", "rest/game/create", {{"fqvid", std::to_string(b.id)}}, &a).json().value("gameid", std::int64_t{0});
    EXPECT_EQ(send("POST", path("rest/game/startturn/", g, a.id), {{"powerup", "[]"}}, &a).status, 204);
  }
  // Asks the server through the turns request (type 1716), so a fault on saves (1719) neither
  // disturbs this lookup nor is used up by it. The index is the current one and can move once an
  // attempt is stored.
  std::string hunted() {
    Json r = myRound(send("GET", path("rest/game/turns/", g, a.id), {}, &a).json(), a.id, 0);
    return r["words"][r.value("huntedwordindex", 0)].value("word", "");
  }
  // With no `pallix` the word is looked up now. A resend must pass the first word itself, since a
  // lookup after the attempt was stored may give the next one.
  Answer save(int attempt, const std::string& word, double timeout = 10, std::string pallix = {}) {
    if (pallix.empty()) pallix = hunted();
    return send("POST", path("rest/game/attempts/save/", g, a.id),
                {{"gameid", std::to_string(g)}, {"roundid", "0"}, {"qvid", std::to_string(a.id)},
                 {"attemptid", std::to_string(attempt)}, {"pallix", pallix}, {"wordattempt", word}},
                &a, timeout);
  }
  std::size_t storedAttempts() {
    return send("GET", path("rest/game/attempts/", g, a.id), {}, &a).json()["attempts"].size();
  }

  Player a, b;
  std::int64_t g = 0;
};

TEST_F(Faults, ASaveWhoseAnswerIsLostIsStoredOnceWhenSentAgain) {
  // The answer is held for 3 s while the client gives up after 0.8 s, so status 0 is the client's
  // own time-out. With `times` at 1 the resend is served normally.
  Fault lost = Fault::lost(3000);
  lost.times = 1;
  server->setFault("1719", lost);
  std::string word = hunted();
  EXPECT_EQ(save(0, word, 0.8).status, 0) << "the client timed out";
  EXPECT_EQ(storedAttempts(), 1u) << "the save took effect";
  Answer again = save(0, word, 10, word);
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.json(), Json::object());
  EXPECT_EQ(storedAttempts(), 1u);
  Json r = myRound(send("GET", path("rest/game/turns/", g, a.id), {}, &a).json(), a.id, 0);
  EXPECT_EQ(r.value("currentattempt", -1), 1) << "counted once";
  EXPECT_EQ(save(0, otherWord(word), 10, word).status, 409) << "an attempt stored with another word";

  // The last attempt's answer carries the tokens; sent again, it answers the same.
  for (int i = 1; i < 14; ++i) ASSERT_EQ(save(i, hunted()).status, 200);
  // Set again, because the first save used up the single time.
  server->setFault("1719", lost);
  std::string last = hunted();
  EXPECT_EQ(save(14, last, 0.8).status, 0);
  Answer replay = save(14, last, 10, last);
  ASSERT_EQ(replay.status, 200);
  EXPECT_GE(replay.json().value("i", -1), 2);
  // Shows the tokens were paid once: if `i` is 2 the balance must be 22, and paying again on the
  // replay would make it 24.
  EXPECT_EQ(send("GET", "rest/game/profile", {}, &a).json().value("tokens", 0), 20 + replay.json().value("i", 0));
}

// A lost answer is cut whatever its kind: a body, no body (204) or an error status. The
// client waits longer than the hold, so it sees the cut itself, not its own time-out.
TEST_F(Faults, ALostAnswerIsCutWhateverItsKind) {
  std::string word = hunted();
  // The order of the cases matters. The skip takes attempt 1 after the save took 0, and the 409
  // needs attempt 0 already stored with `word`.
  struct Case {
    const char* what;
    const char* type;
    std::function<Answer()> send;
    int statusWhenSentAgain;
  } cases[] = {
      {"a save (200 with a body)", "1719", [&] { return save(0, word, 10, word); }, 200},
      {"a skip (204)", "1722",
       [&] { return send("POST", "rest/game/skipword/" + std::to_string(g), {{"roundid", "0"}, {"attemptid", "1"}}, &a); },
       204},
      {"a refused save (409)", "1719", [&] { return save(0, otherWord(word), 10, word); }, 409},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    Fault lost = Fault::lost(200);
    lost.times = 1;
    server->setFault(k.type, lost);
    Answer cut = k.send();
    EXPECT_EQ(cut.status, 0) << "a transport failure, not a late answer: " << cut.body;
    EXPECT_FALSE(server->http().hasFault(k.type));
    EXPECT_EQ(k.send().status, k.statusWhenSentAgain);
  }
  // Six requests were sent, two per case, yet two attempts are stored: the save's 0 and the skip's
  // 1. The refused save adds none.
  EXPECT_EQ(storedAttempts(), 2u) << "each applied once";
}

TEST_F(Faults, FaultsPerRequestTypeReachTheClientAsSet) {
  struct Case {
    const char* what;
    Fault fault;
    int status;
    // Whether the save is stored despite the fault. Of these faults just the delay lets it
    // through; the others answer in its place.
    bool applied;
  } cases[] = {{"a status", Fault::withStatus(500), 500, false},
               {"the other retried status", Fault::withStatus(825), 825, false},
               {"an empty 200", Fault::empty(), 200, false},
               {"a dropped connection", Fault::drop(), 0, false},
               {"a delay", Fault::delay(50), 200, true}};
  // Moves on when an attempt was really stored. The first four cases store 0 to 3 with their
  // second save; the delay stores 4 with the faulted save and 5 with the next.
  int attempt = 0;
  for (auto& k : cases) {
    SCOPED_TRACE(k.what);
    k.fault.times = 1;
    server->setFault("1719", k.fault);
    std::size_t before = storedAttempts();
    Answer got = save(attempt, hunted());
    EXPECT_EQ(got.status, k.status);
    if (k.status == 200 && !k.applied) {
      EXPECT_EQ(got.body, "");
    }
    EXPECT_EQ(storedAttempts(), before + (k.applied ? 1 : 0));
    if (k.applied) ++attempt;
    EXPECT_EQ(save(attempt, hunted()).status, 200) << "the fault was used up";
    ++attempt;
  }
  // A type's fault leaves other types alone, and a path fault covers every type under it.
  server->setFault("1716", Fault::withStatus(500));
  EXPECT_EQ(send("GET", path("rest/game/attempts/", g, a.id), {}, &a).status, 200);
  EXPECT_EQ(send("GET", path("rest/game/turns/", g, a.id), {}, &a).status, 500);
  // The 1716 fault was set without a `times`, so it is removed by hand before the path fault is
  // tried alone.
  server->http().clearFaults();
  server->setFault("/rest/game/*", Fault::withStatus(503));
  EXPECT_EQ(send("GET", "rest/game/profile", {}, &a).status, 503);
  // This path lies outside /rest/game/, so the pattern must not catch it.
  EXPECT_EQ(send("GET", "rest/connect/qv").status, 200);
}

TEST(FaultsFile, ReadsTypesAndPathsAndRejectsBadEntries) {
  testing_support::TempDir dir;
  // Reuses one file name, so a new text replaces the last. The temporary stream closes at the end
  // of its statement, which puts the text on disk before the reader opens it.
  auto write = [&](const std::string& text) {
    std::string p = dir.path() + "/faults.json";
    std::ofstream(p) << text;
    return p;
  };
  // The third entry gives its type as a number, and it must come out as the string "1716", like
  // the quoted ones. Entries keep the file's order.
  auto faults = devserver::readFaultsFile(write(
      R"([{"type": "1719", "lose": true, "holdMs": 100, "times": 2}, {"path": "/rest/game/*", "status": 825},
          {"type": 1716, "empty": true, "delayMs": 20}, {"path": "/content/dictionary.txt", "drop": true}])"));
  ASSERT_EQ(faults.size(), 4u);
  EXPECT_EQ(faults[0].first, "1719");
  EXPECT_TRUE(faults[0].second.lose);
  EXPECT_EQ(faults[0].second.holdMs, 100);
  EXPECT_EQ(faults[0].second.times, 2);
  EXPECT_EQ(faults[1].second.status, 825);
  EXPECT_EQ(faults[2].first, "1716");
  EXPECT_TRUE(faults[2].second.emptyBody);
  EXPECT_TRUE(faults[3].second.dropConnection);
  // In order: an object instead of a list, an entry with neither type nor path, a status of 5, a
  // path without its leading slash, a `drop` that is not a boolean, and text that is not JSON.
  for (const char* bad : {"{}", "[{\"status\": 500}]", "[{\"type\": \"1719\", \"status\": 5}]",
                          "[{\"path\": \"rest\", \"drop\": true}]", "[{\"type\": \"1\", \"drop\": 1}]", "not json"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(devserver::readFaultsFile(write(bad)), std::runtime_error);
  }
  EXPECT_THROW(devserver::readFaultsFile(dir.path() + "/missing.json"), std::runtime_error);
}

}  // namespace
}  // namespace server_test
