#include "support/turnFakes.h"

#include <algorithm>

namespace testing_support {

namespace {
// Takes the text before the first space: "saveAttempt 3 CRANE CRATE" gives "saveAttempt". A line
// without a space comes back whole, because find then returns npos and substr runs to the end.
std::string opOf(const std::string& line) { return line.substr(0, line.find(' ')); }
}  // namespace

void FakeServer::add(std::string line, Callback cb, FailCallback fail) {
  // The log and the queue are separate: answering a call removes its entry from the queue but
  // leaves its line in the log, and clearCalls empties the log while pending calls stay
  // answerable.
  calls_.push_back(line);
  pending_.push_back({opOf(line), std::move(cb), std::move(fail)});
}

void FakeServer::getGameAsActive(const game::data::MatchPtr& match, Callback cb) {
  asActive.push_back(match);
  add("getGameAsActive", std::move(cb));
}

void FakeServer::getMatchRounds(const game::data::MatchPtr&, Callback cb) { add("getMatchRounds", std::move(cb)); }

// The failure callback is not passed on, so refuse on this operation takes the call off the queue
// and runs nothing.
void FakeServer::getPowerUpsHistory(const game::data::MatchPtr&, int round, Callback cb, FailCallback) {
  add("getPowerUpsHistory " + std::to_string(round), std::move(cb));
}

void FakeServer::getAttempts(const game::data::MatchPtr&, const game::data::PlayerPtr&, Callback cb, FailCallback) {
  add("getAttempts", std::move(cb));
}

void FakeServer::saveAttempt(const game::data::MatchPtr&, const game::data::PlayerPtr&, int attempt,
                             const std::string& hunted, const std::string& guess, Callback cb, FailCallback) {
  add("saveAttempt " + std::to_string(attempt) + " " + hunted + " " + guess, std::move(cb));
}

void FakeServer::getPlayerProfile(Callback cb, FailCallback) { add("getPlayerProfile", std::move(cb)); }

void FakeServer::newMatchAutoJoin(const game::data::PlayerPtr&, const game::data::PlayerPtr& opponent, Callback cb) {
  // An opponent that is null or has no qvId is logged as "?", so the line keeps its second word.
  add("newMatchAutoJoin " + (opponent && opponent->kavoData.qvId ? opponent->kavoData.qvId->text() : std::string("?")),
      std::move(cb));
}

void FakeServer::newFacebookMatchAutoJoin(const game::data::PlayerPtr&, const std::string& socialId, Callback cb) {
  add("newFacebookMatchAutoJoin " + socialId, std::move(cb));
}

void FakeServer::getActiveGames(const game::data::PlayerPtr&, Callback cb, FailCallback) {
  add("getActiveGames", std::move(cb));
}

void FakeServer::getCompletedGames(const game::data::PlayerPtr&, Callback cb, FailCallback) {
  add("getCompletedGames", std::move(cb));
}

void FakeServer::getPlayingFriendsData(const game::data::PlayerPtr&, Callback cb, FailCallback) {
  add("getPlayingFriendsData", std::move(cb));
}

void FakeServer::newRandomMatch(AnswerCallback ok, FailCallback) {
  // The queue stores callbacks that take no argument, so this lambda wraps the caller's callback
  // and supplies the fixed answer when the call is answered.
  add("newRandomMatch", [ok = std::move(ok)] {
    if (ok) ok(game::ServerAnswer{false, "", 200, ""});
  });
}

void FakeServer::sendNudge(const game::data::MatchPtr& match, AnswerCallback cb) {
  add("sendNudge " + (match && match->id ? match->id->text() : std::string("?")), [cb = std::move(cb)] {
    if (cb) cb(game::ServerAnswer{false, "", 200, ""});
  });
}

void FakeServer::startRound(const game::data::MatchPtr&, const game::data::PlayerPtr&, const std::vector<int>& types,
                            Command cb, FailCallback fail) {
  // Types are appended in the order given: {1, 3} logs "startRound 1 3", and an empty list logs
  // the bare word.
  std::string line = "startRound";
  for (int t : types) line += " " + std::to_string(t);
  // The failure callback is queued here, so refuse("startRound", ...) does reach the caller.
  add(line, std::move(cb), std::move(fail));
}

void FakeServer::skipWordUsed(const game::data::MatchPtr&, int attempt, Command cb, FailCallback) {
  // The attempt goes into reportedAttempts and not into the line, so tests that compare log lines
  // need not know the attempt number.
  reportedAttempts.push_back(attempt);
  add("skipWordUsed", std::move(cb));
}

void FakeServer::powerUpClueUsed(const game::data::MatchPtr&, int attempt, const std::string& clue, Command cb,
                                 FailCallback) {
  reportedAttempts.push_back(attempt);
  add("powerUpClueUsed " + clue, std::move(cb));
}

void FakeServer::powerUpHintUsed(const game::data::MatchPtr&, int attempt, const std::string& letter, Command cb,
                                 FailCallback) {
  reportedAttempts.push_back(attempt);
  add("powerUpHintUsed " + letter, std::move(cb));
}

void FakeServer::powerUpSmashUsed(const game::data::MatchPtr&, int attempt, const std::string& letters, Command cb,
                                  FailCallback) {
  reportedAttempts.push_back(attempt);
  add("powerUpSmashUsed " + letters, std::move(cb));
}

bool FakeServer::runAt(std::size_t i) {
  // The entry leaves the queue before anything runs, because the effect or the callback may queue
  // or answer other calls and so shift the positions that i refers to.
  Pending p = std::move(pending_[i]);
  pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
  // The effect runs before the callback, which therefore sees the records already changed. It
  // stays in the map and runs again for each later answer to the operation, until onAnswer
  // replaces it.
  if (auto it = effects_.find(p.op); it != effects_.end() && it->second) {
    try {
      it->second();
    } catch (const game::data::InvalidServerData& e) {
      // Without an `invalid` handler the exception travels on to the test. With one, the handler
      // takes the place of `done`, and the call still counts as answered.
      if (!p.cb.invalid) throw;
      p.cb.invalid(e);
      return true;
    }
  }
  if (p.cb.done) p.cb.done();
  return true;
}

bool FakeServer::answer(const std::string& op) {
  for (std::size_t i = 0; i < pending_.size(); ++i)
    if (pending_[i].op == op) return runAt(i);
  return false;
}

bool FakeServer::refuse(const std::string& op, const game::ServerAnswer& answer) {
  for (std::size_t i = 0; i < pending_.size(); ++i)
    if (pending_[i].op == op) {
      // A refusal skips the scripted effect, so the records stay as they were. The handler is
      // moved out first, since erase destroys the entry that holds it.
      FailCallback fail = std::move(pending_[i].fail);
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
      if (fail) fail(answer);
      return true;
    }
  return false;
}

int FakeServer::answerAll(const std::vector<std::string>& hold) {
  int n = 0;
  for (;;) {
    // The search starts again from the front after each answer, because a callback may have
    // changed the queue. With A, B, C pending and A held, i stops at 1 and B is answered, then C
    // moves to 1 and is answered next.
    std::size_t i = 0;
    while (i < pending_.size() && std::find(hold.begin(), hold.end(), pending_[i].op) != hold.end()) ++i;
    // Only held operations are left, or none. The loop ends only if the answers stop producing new
    // calls outside `hold`.
    if (i == pending_.size()) return n;
    runAt(i);
    ++n;
  }
}

int FakeServer::pendingCount(const std::string& op) const {
  // An empty name counts the whole queue, whatever the operations.
  if (op.empty()) return static_cast<int>(pending_.size());
  return static_cast<int>(std::count_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.op == op; }));
}

std::vector<std::string> FakeServer::callsOf(const std::string& op) const {
  std::vector<std::string> out;
  for (const auto& c : calls_)
    if (opOf(c) == op) out.push_back(c);
  return out;
}

void FakeAds::hook(std::string line, Command cmd) {
  // The line is logged before the continuation runs, so hooks called from inside it appear later
  // in the log. While ads are held, an empty command is stored too, so `held` gains one entry per
  // hook and whoever runs an entry must check it first.
  calls.push_back(std::move(line));
  if (holdAds)
    held.push_back(std::move(cmd));
  else if (cmd)
    cmd();
}

void FakeAds::showAdAfterAttemptIfNeeded(int n, Command cmd) { hook("afterAttempt " + std::to_string(n), std::move(cmd)); }

void FakeAds::showAdAfterWordIfNeeded(int n, Command cmd) { hook("afterWord " + std::to_string(n), std::move(cmd)); }
void FakeAds::displayPostGameInterstitial(Command cmd) { hook("postGame", std::move(cmd)); }

void FakeTapi::onFunnelProgression(int step) { events.push_back("onFunnelProgression " + std::to_string(step)); }
void FakeTapi::onGameStarted(const std::string& kind, int n) {
  events.push_back("onGameStarted " + kind + " " + std::to_string(n));
}
void FakeTapi::onGameCont(const std::string& kind, int n) {
  events.push_back("onGameCont " + kind + " " + std::to_string(n));
}
void FakeTapi::onWordFound(const std::string& hunted, int guesses) {
  events.push_back("onWordFound " + hunted + " " + std::to_string(guesses));
}
void FakeTapi::onWordMissed(const std::string& word) { events.push_back("onWordMissed " + word); }
void FakeTapi::onWordSkipped(const std::string& word) { events.push_back("onWordSkipped " + word); }
void FakeTapi::onRoundEnded() { events.push_back("onRoundEnded"); }
void FakeTapi::onGameEnded() { events.push_back("onGameEnded"); }
void FakeTapi::onInvalidWordWarning(const std::string& hunted, const std::string& word) {
  events.push_back("onInvalidWordWarning " + hunted + " " + word);
}
void FakeTapi::onPowerUpUsed(int type, int n, const std::string& hunted) {
  // The order is type, count, word: (2, 1, "LATER") logs "onPowerUpUsed 2 1 LATER".
  events.push_back("onPowerUpUsed " + std::to_string(type) + " " + std::to_string(n) + " " + hunted);
}

}  // namespace testing_support
