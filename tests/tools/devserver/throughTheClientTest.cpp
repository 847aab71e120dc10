// The double as the game meets it: through the game's own client, request queue and request
// facade, over TLS to the whole double in-process, and what the double stored afterwards.
#include <gtest/gtest.h>

#include "app.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "devserver/server.h"
#include "engine/net/httpClient.h"
#include "network/client.h"
#include "network/requestManager.h"
#include "network/requests.h"
#include "startup/constants.h"
#include "support/liveClient.h"
#include "support/onlineHarness.h"

namespace {

using devserver::Fault;
using engine::Json;
using game::ServerAnswer;
using game::data::Id;
using testing_support::Live;
using testing_support::OnlineHarness;
using testing_support::otherWord;

TEST(ThroughTheClient, AGuestPlaysARandomMatchWithTheBotToTheEnd) {
  Live live;
  live.connectGuest();
  EXPECT_EQ(live.me()->kavoData.tokens, 20);
  auto m = live.matchWithTheBot();
  ASSERT_TRUE(m && m->isValid());
  EXPECT_TRUE(m->showPopup.value_or(false)) << "the waiting side hears of its opponent";
  EXPECT_TRUE(m->isPlayerTurn(*live.me()));
  const int maxAttempts = live.app().constants().maxAttempts;

  std::int64_t awarded = 0;
  // Rounds count from 1 here and the power-ups are 1 and 2; the same match in wholeMatchTest.cpp
  // sends the double rounds from 0 and "[0,1]".
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Round 1 with the clue and the hint (5 + 10 tokens), the others without.
    live.startTurn(m, round == 1 ? std::vector<int>{1, 2} : std::vector<int>{});
    ASSERT_EQ(m->getCurrentRound(), round);
    std::vector<std::string> words = m->getCurrentWords(*live.me());
    ASSERT_EQ(words.size(), 15u);
    // The index moves on only after a right guess or the skip, so a wrong guess leaves the same
    // word hunted on the next attempt.
    std::size_t word = 0;
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
      const std::string& hunted = words.at(word);
      if (round == 1 && attempt == 2) {
        ASSERT_TRUE(live.call([&] { live.client().powerUpClueUsed(m, attempt, "", live.step(), live.failed()); }));
        ASSERT_TRUE(live.call([&] { live.client().powerUpHintUsed(m, attempt, hunted.substr(2, 1), live.step(), live.failed()); }));
      }
      if (attempt == 3) {
        // The skip uses up attempt 3 itself, hence no saveAttempt for it, and the hunt moves to
        // the next word.
        ASSERT_TRUE(live.call([&] { live.client().skipWordUsed(m, attempt, live.step(), live.failed()); }));
        ++word;
        continue;
      }
      // Attempts 1, 5, 9 and 13 guess wrong. Over fifteen attempts that leaves ten right guesses
      // and one skip, so word ends at 11, within the fifteen words.
      bool right = attempt % 4 != 1;
      ASSERT_TRUE(live.call([&] {
        live.rq().saveAttempt(m, live.me(), attempt, hunted, right ? hunted : otherWord(hunted), live.next(),
                              live.failed());
      })) << attempt;
      if (right) ++word;
    }
    EXPECT_EQ(live.failures, 0);
    // The award is read before the match is refreshed and the bot plays: these getters look at the
    // current round, and awarded has to hold all three rounds for the token sum at the end.
    EXPECT_TRUE(m->hasCurrentRoundBeenAwardedTokens(*live.me()));
    EXPECT_GE(m->getAwardedTokensForCurrentRound(*live.me()), 2);
    awarded += m->getAwardedTokensForCurrentRound(*live.me());
    // The bot plays its turn once its delay is up.
    ASSERT_TRUE(live.call([&] { live.rq().getGameAsActive(m, live.next()); }));
    EXPECT_FALSE(m->isPlayerTurn(*live.me()));
    live.h.advanceServerClock(1000);
    // One due job is expected per round: the bot's turn, which lets the next round start or, after
    // round 3, completes the match.
    EXPECT_EQ(live.server().bot().runDue(), 1);
  }

  ASSERT_TRUE(live.call([&] { live.rq().getCompletedGames(live.me(), live.next()); }));
  EXPECT_EQ(live.md().activeMatchesLength(), 0);
  ASSERT_EQ(live.md().completedMatchesLength(), 1);
  auto done = live.md().getCompletedMatchAt(1);
  EXPECT_EQ(done->id, m->id);
  EXPECT_TRUE(done->hasMatchEnded());
  EXPECT_FALSE(done->hasBeenForfeited());
  // The final scores are the rounds' sums, on both sides.
  ASSERT_TRUE(live.call([&] { live.rq().getMatchRounds(done, live.next()); }));
  for (const auto& player : {live.me(), done->getPlayerEntry(done->getOtherPlayerQvid(Id(live.myId())))}) {
    ASSERT_TRUE(player);
    std::int64_t sum = 0;
    for (int round = 1; round <= 3; ++round) sum += done->getPlayerRoundScore(*player, round);
    EXPECT_EQ(done->finalScores->at(*player->kavoData.qvId), sum);
    EXPECT_GT(sum, 0);
  }
  ASSERT_TRUE(live.call([&] { live.rq().getAttempts(done, live.me(), live.next()); }));
  // Fifteen counts the skip as well: fourteen saved guesses and one skipped word.
  for (int round = 1; round <= 3; ++round) EXPECT_EQ(done->getRoundAttemptCount(round, *live.me()), 15);
  ASSERT_TRUE(live.call([&] { live.rq().getPowerUpsHistory(done, 1, live.next()); }));
  // The clue and the hint make the two entries; the skipped word is not listed here.
  EXPECT_EQ(done->getPowerUpHistory(1, *live.me()).size(), 2u);

  // Tokens: 20 at the start, 15 for the two power-ups, plus what each round awarded.
  ASSERT_TRUE(live.call([&] { live.rq().getPlayerProfile(live.next()); }));
  EXPECT_EQ(live.me()->kavoData.tokens, 20 - 15 + awarded);
  EXPECT_TRUE(live.h.alertTitles().empty());
  // front() is evaluated only when the expectation fails, that is when the list has an entry.
  EXPECT_TRUE(live.h.tracked().empty()) << live.h.tracked().front();
  EXPECT_EQ(live.h.crashes(), 0);
}

// Each refusal of the double, provoked as a player would, on the client's path for it: the
// failure callback where the call has one, else the error manager's popup and the logout.
struct Refusal {
  const char* what;
  // Compared with the callback's status, or looked up in the form "(401)" in the text of an
  // "Oops!" popup. It also names the test, so no two rows may share one.
  int status;
  const char* popup;  // empty: the failure callback gets the status
  // Handed to Live's constructor, so it is in place before provoke runs; empty where a row needs
  // no special options.
  std::function<void(devserver::ServerOptions&)> server;
  std::function<void(Live&)> provoke;
};

class Refusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refusals, ReachTheClientOnItsPath) {
  const Refusal& r = GetParam();
  Live live(r.server);
  r.provoke(live);
  // A refusal shows up on one of two paths. Waiting for either keeps a wrong path from looking
  // like a timeout, and the branches below tell which one it had to be.
  ASSERT_TRUE(live.runOut([&] { return live.failures > 0 || !live.h.alertTitles().empty(); }));
  if (*r.popup) {
    ASSERT_EQ(live.h.alertTitles().size(), 1u);
    EXPECT_EQ(live.h.alertTitles().back(), r.popup);
    // Only this popup is checked for the status; the others are told apart by title alone.
    if (std::string(r.popup) == "Oops!") {
      EXPECT_NE(live.app().rt().native().openAlerts().back()->message.find("(" + std::to_string(r.status) + ")"),
                std::string::npos);
    }
    EXPECT_EQ(live.h.scene(), "scenes.login");
    EXPECT_FALSE(live.client().isConnected());
  } else {
    EXPECT_EQ(live.failures, 1);
    EXPECT_EQ(live.last.status, r.status);
    EXPECT_TRUE(live.h.alertTitles().empty());
    EXPECT_EQ(live.h.scene(), "");
  }
  EXPECT_EQ(live.h.crashes(), 0);
}

const Refusal kRefusals[] = {
    {"a cached key the double does not know", 401, "Oops!", {},
     [](Live& l) {
       // The cached login has to be written before tryAutoConnect, and no guest connects first.
       l.app().rt().files().writeAtomic("qvid", R"({"id": 4242, "key": "not the key"})", engine::BaseDir::documents);
       l.client().tryAutoConnect();
     }},
    {"the same account logged in elsewhere", 822, "Logged in elsewhere", {},
     [](Live& l) {
       l.connectGuest();
       l.connectElsewhere();
       l.rq().getPlayerProfile(l.next());
     }},
    {"a version below the double's minimum", 823, "Update needed",
     [](devserver::ServerOptions& s) { s.game.minVersion = "1.2.0"; },
     [](Live& l) {
       game::Client::ConnectOptions o;
       o.method = game::Client::methods.kavo;
       l.client().userConnect(std::nullopt, o);
     }},
    {"a guess that is not a word", 400, "", {},
     [](Live& l) {
       l.connectGuest();
       auto m = l.matchWithTheBot();
       l.startTurn(m);
       l.rq().saveAttempt(m, l.me(), 1, m->getCurrentWords(*l.me()).at(0), "QQQQQ", l.next(), l.failed());
     }},
    {"a receipt that does not verify", 402, "", {},
     [](Live& l) {
       l.connectGuest();
       game::Client::Receipt receipt;
       receipt.receipt = "<7b7d>";
       l.client().verifyMTX(receipt, l.answered(), l.failed());
     }},
    {"a nudge in someone else's match", 403, "Oops!", {},
     [](Live& l) {
       l.connectGuest();
       auto m = l.matchWithTheBot();
       l.client().clearGuest();
       l.connectGuest();  // a new guest: the match is not its own
       // sendNudge gets no failure callback, which is why this refusal ends in the popup and the
       // logout.
       l.rq().sendNudge(m, l.answered());
     }},
    {"a friend who does not exist", 404, "", {},
     [](Live& l) {
       l.connectGuest();
       // The friend's record is made only on the client, so the match can be built locally and it
       // is the double that refuses it.
       auto nobody = l.app().playerData().create(Id(std::int64_t{999999}));
       l.client().createMatch(l.md().createFriendMatch(l.me(), nobody), l.answered(), l.failed());
     }},
    {"a turn started in a match the player forfeited", 409, "", {},
     [](Live& l) {
       l.connectGuest();
       auto m = l.matchWithTheBot();
       // Eight days in milliseconds, 691,200,000, pass with the turn still the player's, so the
       // match ends with forfeitqvid set to the player.
       l.h.advanceServerClock(std::int64_t{8} * 24 * 3600 * 1000);
       l.server().bot().runDue();
       // A failed ASSERT leaves just this lambda; the test body then still waits for a refusal.
       ASSERT_TRUE(l.call([&] { l.rq().getCompletedGames(l.me(), l.next()); }));
       auto over = l.md().getCompletedMatch(*m->id);
       ASSERT_TRUE(over);
       EXPECT_EQ(l.md().activeMatchesLength(), 0);
       EXPECT_TRUE(over->hasBeenForfeited());
       EXPECT_EQ(over->forfeitqvid, Id(l.myId()));
       l.client().startRound(over, l.me(), std::vector<int>{}, l.step(), l.failed());
     }},
};

INSTANTIATE_TEST_SUITE_P(ThroughTheClient, Refusals, ::testing::ValuesIn(kRefusals), [](const auto& info) {
  return "status" + std::to_string(info.param.status);
});

// Faults on a save (sequential, blocking, one retry) as the queue meets them, and what the
// double holds afterwards: never a save twice, and a save the client was told of is stored.
struct SaveFault {
  const char* what;
  Fault fault;
  int sends;
  enum class End { saved, failed, noConnection } end;
  std::size_t stored;
};

class SaveFaults : public ::testing::TestWithParam<SaveFault> {};

TEST_P(SaveFaults, EndAsTheQueueExpectsAndStoreTheSaveOnceAtMost) {
  const SaveFault& k = GetParam();
  Live live;
  live.connectGuest();
  auto m = live.matchWithTheBot();
  live.startTurn(m);
  const std::string path = "/rest/game/attempts/save/" + m->id->text() + "/" + std::to_string(live.myId());
  // Set only once the turn has started, so that the setup above runs without it.
  live.server().setFault("1719", k.fault);
  // The table leans on this short timeout: a delay of 100 still gets through in one send, while an
  // answer lost for 1500 leads to a second send.
  live.app().constants().networkTimeout = 0.5;
  std::string hunted = m->getCurrentWords(*live.me()).at(0);
  // The setup may already have raised this counter, so success is a rise above the value kept here
  // rather than a nonzero one.
  int before = live.done;
  live.rq().saveAttempt(m, live.me(), 1, hunted, hunted, live.next(), live.failed());
  live.runOut([&] { return live.done > before || live.failures > 0 || live.h.scene() != ""; });
  live.server().http().clearFaults();
  EXPECT_EQ(live.h.hits(path), static_cast<std::size_t>(k.sends));
  switch (k.end) {
    case SaveFault::End::saved:
      EXPECT_EQ(live.failures, 0);
      EXPECT_EQ(live.h.scene(), "");
      break;
    case SaveFault::End::failed:
      EXPECT_EQ(live.failures, 1);
      EXPECT_EQ(live.last.status, k.fault.status.value_or(0));
      break;
    case SaveFault::End::noConnection:
      EXPECT_EQ(live.failures, 0) << "a failure callback never sees a transport failure";
      EXPECT_EQ(live.h.scene(), "scenes.noConnection");
      break;
  }
  // The lost answer is the hard case: the save is stored, the client sends it again, and the count
  // must still be 1.
  EXPECT_EQ(live.stored(m), k.stored);
  EXPECT_EQ(live.h.crashes(), 0);
}

Fault times(Fault f, int n) {
  f.times = n;
  return f;
}

// With one retry a save is sent at most twice. A single 500 fails the first send and the second is
// stored; two of them use up both, so nothing is stored and the callback gets 500. A dropped
// connection is not retried: one hit, then the no-connection scene.
const SaveFault kSaveFaults[] = {
    {"500 once", times(Fault::withStatus(500), 1), 2, SaveFault::End::saved, 1},
    {"500 past the retry", times(Fault::withStatus(500), 2), 2, SaveFault::End::failed, 0},
    {"an empty 200", times(Fault::empty(), 1), 2, SaveFault::End::saved, 1},
    {"a dropped connection", times(Fault::drop(), 1), 1, SaveFault::End::noConnection, 0},
    {"a delay", times(Fault::delay(100), 1), 1, SaveFault::End::saved, 1},
    {"an answer lost after the save", times(Fault::lost(1500), 1), 2, SaveFault::End::saved, 1},
};

INSTANTIATE_TEST_SUITE_P(ThroughTheClient, SaveFaults, ::testing::ValuesIn(kSaveFaults), [](const auto& info) {
  std::string n = info.param.what;
  // Test names may hold only letters, digits and underscores, so "500 once" becomes "500_once";
  // the rows must still differ afterwards.
  for (auto& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

}  // namespace
