#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace devserver {

class GameStore;

// The built-in opponent. It takes the random requests that waited long enough and plays each
// turn it gets once it has had it for a while, through the same operations as a client's
// requests. Its guesses fit the marks of its earlier guesses of the word, now and then a
// weaker one; they follow from the seed alone.
class Bot {
 public:
  Bot(GameStore& store, std::uint64_t seed);
  ~Bot();  // stops the thread
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  // Runs on a thread of its own, checking every `periodMs`, until stop().
  void start(int periodMs = 20);
  void stop();

  // Ends the matches left too long (forfeitStale), joins waiting random requests and plays
  // every turn that is due; returns the turns played.
  int runDue();
  // Plays the bot's whole turn of the current round of `match`.
  void playTurn(std::int64_t match);
  // The guess the bot makes for `hunted` after `earlier` guesses of it.
  std::string chooseGuess(std::int64_t match, int round, int attempt, const std::string& hunted,
                          const std::vector<std::string>& earlier, int freeColumns) const;

 private:
  GameStore& store_;
  std::uint64_t seed_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool stopping_ = false;
  std::optional<std::int64_t> lastForfeitSweep_;  // only runDue's thread touches it
};

}  // namespace devserver
