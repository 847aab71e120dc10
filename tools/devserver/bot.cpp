/*
 * Plays the computer opponent by polling the store: a background thread calls runDue(), which
 * sweeps stale matches, joins waiting ones and hands each due match to playTurn(). A turn repeats
 * three steps: read the state, pick a word with chooseGuess(), save it through the store's request
 * operations. The mutex guards only the stop flag and is released while the store is used.
 */
#include "devserver/bot.h"

#include <cstdio>
#include <random>

#include "devserver/gameStore.h"
#include "state/guessRules.h"

namespace devserver {

namespace rules = game::guessRules;

namespace {

// The marks of a guess as text: G, Y or R by column.
std::string pattern(const std::string& guess, const std::string& hunted) {
  // Columns count from 1 here, and an absent entry gives R, so the text has lettersPerWord
  // characters and two patterns compare column by column.
  game::GuessData d = rules::markGuess(guess, hunted);
  std::string out;
  for (int col = 1; col <= rules::lettersPerWord; ++col) {
    const auto& e = d.at(col);
    out += e && e->isInPlace ? 'G' : e && e->isNotInPlace ? 'Y' : 'R';
  }
  return out;
}

Request botRequest(std::int64_t botId, std::map<std::string, std::string> params) {
  Request r;
  r.method = "POST";
  r.params = std::move(params);
  r.headers.emplace_back("qvid", std::to_string(botId));
  return r;
}

}  // namespace

Bot::Bot(GameStore& store, std::uint64_t seed) : store_(store), seed_(seed) {}

Bot::~Bot() { stop(); }

void Bot::start(int periodMs) {
  // A second start() while the thread exists does nothing; after stop() has joined it, a new
  // start() works again.
  if (thread_.joinable()) return;
  stopping_ = false;
  thread_ = std::thread([this, periodMs] {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      // The lock is dropped while playing so that stop() can set the flag meanwhile; the catch
      // keeps one failed pass from ending the process.
      lock.unlock();
      try {
        runDue();
      } catch (const std::exception& e) {
        std::fprintf(stderr, "devserver: the bot failed: %s\n", e.what());
      }
      lock.lock();
      // The predicate is tested before sleeping, so a stop() that came during runDue() is not
      // missed.
      cv_.wait_for(lock, std::chrono::milliseconds(periodMs), [this] { return stopping_; });
    }
  });
}

void Bot::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

int Bot::runDue() {
  // Forfeits are counted in days: a look once a second is plenty.
  if (std::int64_t t = store_.now(); !lastForfeitSweep_ || t - *lastForfeitSweep_ >= 1000) {
    // Set before the sweep, so one that throws waits its turn again: after a sweep at 5000, a pass
    // at 5980 skips it and one at 6000 sweeps.
    lastForfeitSweep_ = t;
    store_.forfeitStale();
  }
  store_.botJoins();
  auto due = store_.botTurnsDue();
  for (auto match : due) playTurn(match);
  return static_cast<int>(due.size());
}

std::string Bot::chooseGuess(std::int64_t match, int round, int attempt, const std::string& hunted,
                             const std::vector<std::string>& earlier, int freeColumns) const {
  // Match, round and attempt are shifted apart, so equal inputs over the same word list repeat the
  // same guess: match 3, round 2, attempt 1 give 3145728 + 512 + 1 = 3146241, mixed with the seed.
  std::mt19937_64 rng(seed_ ^ (static_cast<std::uint64_t>(match) << 20) ^ (static_cast<std::uint64_t>(round) << 8) ^
                      static_cast<std::uint64_t>(attempt));
  const auto& words = store_.words().words();
  std::vector<const std::string*> fitting;
  for (const auto& w : words) {
    if (w[0] != hunted[0] || (freeColumns > 1 && w[4] != hunted[4])) continue;
    bool fits = true;
    // A word still fits when it is no earlier guess and each earlier guess would get the same
    // marks against it as it got against the hunted word.
    for (const auto& g : earlier)
      if (g == w || pattern(g, w) != pattern(g, hunted)) {
        fits = false;
        break;
      }
    if (fits) fitting.push_back(&w);
  }
  // Now and then a weaker guess: any word with the free letters.
  if (fitting.empty() || rng() % 5 == 0) {
    std::vector<const std::string*> any;
    for (const auto& w : words)
      if (w[0] == hunted[0]) any.push_back(&w);
    // This pool ignores the last letter and the earlier marks, so it may repeat a guess.
    if (!any.empty()) return *any[rng() % any.size()];
  }
  return *fitting[rng() % fitting.size()];
}

void Bot::playTurn(std::int64_t match) {
  std::int64_t bot = store_.botId();
  auto as = [&](Request req, const GameStore::Op& op) {
    return store_.open(req, [&](GameStore::Call& c) {
      c.me = bot;
      return op(c);
    });
  };
  auto reading = [&](const GameStore::Op& op) {
    return store_.openRead(botRequest(bot, {}), [&](GameStore::Call& c) {
      c.me = bot;
      return op(c);
    });
  };
  // The round starts without power-ups; a round already started goes on where it stands.
  as(botRequest(bot, {{"powerup", "[]"}}), [&](GameStore::Call& c) { return store_.startTurn(c, match, bot); });
  // Reads the state anew for each guess, since a save may move the attempt, the word or the turn
  // on; the bound ends the loop even if no reply does.
  for (int guard = 0; guard < GameStore::attemptsPerRound; ++guard) {
    Reply roundsReply = reading([&](GameStore::Call& c) { return store_.rounds(c, match, bot); });
    Reply gameReply = reading([&](GameStore::Call& c) { return store_.game(c, match); });
    if (roundsReply.status != 200 || gameReply.status != 200) return;
    int round = gameReply.body.value("currentround", 0);
    if (gameReply.body.value("nextqvid", std::int64_t{0}) != bot) return;
    const Json* mine = nullptr;
    for (const auto& r : roundsReply.body["rounds"])
      if (r.value("qvid", std::int64_t{0}) == bot && r.value("roundid", -1) == round) mine = &r;
    if (!mine) return;
    int attempt = mine->value("currentattempt", 0), word = mine->value("huntedwordindex", 0);
    const auto& list = (*mine)["words"];
    if (word < 0 || static_cast<std::size_t>(word) >= list.size()) return;
    std::string hunted = list[static_cast<std::size_t>(word)].value("word", std::string());
    Reply att = reading([&](GameStore::Call& c) { return store_.attempts(c, match, bot); });
    std::vector<std::string> earlier;
    for (const auto& a : att.body["attempts"])
      if (a.value("roundid", -1) == round && a.value("huntedwordindex", -1) == word && a.value("specialaction", 0) == 1)
        earlier.push_back(a.value("wordattempt", std::string()));
    // Round 0 has two free columns, the first and the last letter; later rounds have only the
    // first.
    std::string guess = chooseGuess(match, round, attempt, hunted, earlier, round == 0 ? 2 : 1);
    Reply saved = as(botRequest(bot, {{"gameid", std::to_string(match)},
                                      {"roundid", std::to_string(round)},
                                      {"qvid", std::to_string(bot)},
                                      {"attemptid", std::to_string(attempt)},
                                      {"pallix", hunted},
                                      {"wordattempt", guess}}),
                     [&](GameStore::Call& c) { return store_.saveAttempt(c, match, bot); });
    if (saved.status != 200) {
      std::fprintf(stderr, "devserver: the bot's save was refused (%d)\n", saved.status);
      return;
    }
    if (saved.body.contains("i")) return;
  }
}

}  // namespace devserver
