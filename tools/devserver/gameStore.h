#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/database.h"
#include "devserver/devServer.h"
#include "devserver/socialNetwork.h"
#include "devserver/wordBank.h"

namespace devserver {

using Json = nlohmann::json;

// What an operation answers: a JSON body with 200, or a status alone (204 and the errors).
struct Reply {
  int status = 200;
  Json body = Json::object();

  static Reply ok(Json body = Json::object()) { return {200, std::move(body)}; }
  static Reply noContent() { return {204, nullptr}; }
  static Reply error(int status, const std::string& why) { return {status, Json{{"error", why}}}; }
  void to(Response& out) const;
};

struct GameOptions {
  std::string stateDir;
  std::string wordsFile;
  std::string cluesFile;
  std::string minVersion;              // a client below it gets 823; empty: none
  std::string currentVersion = "1.0.0";
  int botJoinMs = 5000;                // a random request waits this long for a person
  int botDelayMs = 1500;               // the bot plays its turn this long after getting it
  std::uint64_t botSeed = 1;
  // A player whose turn has waited this long without a move forfeits the match; 0: never.
  std::int64_t forfeitAfterMs = std::int64_t{7} * 24 * 3600 * 1000;
  std::function<std::int64_t()> nowMs;  // the clock; the system's when empty
  // The developer-id login (connect method "dev": any account by its id alone). Off unless
  // asked for: a real server must never let anyone in by an id.
  bool developerLogins = false;
};

// The server's state in its SQLite database and the rules of accounts, matches and rounds.
// Every operation runs in one transaction of its own, committed before it returns, and may
// be called from any thread.
class GameStore {
 public:
  static constexpr int schemaVersion = 1;
  static constexpr int startTokens = 20;
  static constexpr int roundsPerMatch = WordBank::roundsPerMatch;
  static constexpr int attemptsPerRound = 15;
  static constexpr int attemptsPerWord = 6;
  static constexpr int usesPerSlot = 3;
  static constexpr int maxSlots = 2;
  static constexpr int powerUpCosts[3] = {5, 10, 15};
  // How long after a create or random request its resend is still taken for one: past a
  // client's time-out (30 s) and its retry delay.
  static constexpr std::int64_t resendWindowMs = 2 * 60 * 1000;

  // Opens (or makes) the database and the secrets in the state folder; throws DatabaseError
  // or std::runtime_error with the reason.
  explicit GameStore(GameOptions options);
  ~GameStore();

  const GameOptions& options() const { return options_; }
  const WordBank& words() const { return words_; }
  std::int64_t now() const;
  std::int64_t botId() const { return botId_; }
  // The test accounts as the state folder made them (their first tokens).
  const std::vector<SocialUser>& socialUsers() const { return socialUsers_; }
  SocialNetwork& social() { return *social_; }
  // Whether a player of the game is linked to the social id.
  bool hasSocialPlayer(const std::string& socialId);
  // Whether the id names a guest account (outside an operation).
  bool isGuestAccount(std::int64_t id);

  // The request as the protocol checks it. `me` is the caller once authenticated.
  struct Call {
    const Request& req;
    std::int64_t me = 0;
  };
  using Op = std::function<Reply(Call&)>;
  // Checks the client version, then the caller's keys (401, 822), then runs `op`, all in one
  // transaction.
  Reply authenticated(const Request& req, const Op& op);
  // The same for an operation that only reads: on a reading connection, never waiting for a
  // commit.
  Reply reading(const Request& req, const Op& op);
  // Only the version check: the connect; and its reading form.
  Reply open(const Request& req, const Op& op);
  Reply openRead(const Request& req, const Op& op);

  // Accounts (inside an operation).
  Reply connectQv(Call& c);
  // The developer-id login: the account of that id, when developer logins are on.
  Reply connectDev(Call& c);
  Reply connectSocial(Call& c, const std::string& socialId, const std::string& token);
  Reply link(Call& c, bool checkOnly);
  Reply updatePush(Call& c);
  Json playerJson(std::int64_t id);
  // What another player may see of a player: the id, the name, the social id and when it
  // last played (the friends list shows it).
  Json publicPlayerJson(std::int64_t id);
  // The name a guest account gets: guests have none of their own.
  static std::string guestName(std::int64_t id);
  std::string passwordOf(std::int64_t id) const;
  bool playerExists(std::int64_t id);

  // Matches.
  Reply createMatch(Call& c, std::int64_t friendId);
  Reply createSocialMatch(Call& c, const std::string& socialId);
  Reply requestRandom(Call& c);
  Reply game(Call& c, std::int64_t matchId);
  Reply actives(Call& c, std::int64_t playerId);
  Reply completed(Call& c, std::int64_t playerId);
  Reply playingFriends(Call& c);
  Reply nudge(Call& c, std::int64_t matchId);
  // Pairs random requests that waited `botJoinMs` with the bot; returns how many.
  int botJoins();
  // Ends the matches whose next player has made no move in them for `forfeitAfterMs`: that
  // player forfeits. Returns how many.
  int forfeitStale();
  Json matchJson(std::int64_t matchId, std::int64_t viewer);

  // Rounds.
  // Where a turn's report (a save, a skip, a power-up) says it belongs: zero-based.
  struct TurnPlace {
    int round = 0, attempt = 0;
  };
  Reply rounds(Call& c, std::int64_t matchId, std::int64_t playerId);
  Reply attempts(Call& c, std::int64_t matchId, std::int64_t playerId);
  Reply startTurn(Call& c, std::int64_t matchId, std::int64_t playerId);
  Reply saveAttempt(Call& c, std::int64_t matchId, std::int64_t playerId);
  Reply skipWord(Call& c, std::int64_t matchId);
  Reply powerUp(Call& c, std::int64_t matchId, int type);
  Reply powerUpHistory(Call& c, std::int64_t matchId, int round);

  // Store: credits a verified purchase once.
  Reply creditPurchase(Call& c, const std::string& transaction, const std::string& product);

  // The bot's view of its turns: matches where it is next and has had the turn `botDelayMs`.
  std::vector<std::int64_t> botTurnsDue();

  Database& db() { return *db_; }

 private:
  struct MatchRow;
  struct RoundRow;
  std::optional<MatchRow> matchRow(std::int64_t id);
  std::optional<RoundRow> roundRow(std::int64_t match, int round, std::int64_t player);
  std::int64_t newPlayer(const std::string& kind, const std::optional<std::string>& socialId,
                         const std::optional<std::string>& name);
  std::int64_t newMatch(std::int64_t p1, std::int64_t p2, bool random);
  // A new login of the account: its token, and the answer. `ownDevice`: the caller is the
  // account's own device, whose ids and push token it records.
  Reply connected(Call& c, std::int64_t id, bool ownDevice = true);
  // The caller's keys: 401, 822, or nothing with `c.me` set.
  // What the keys of a request say before the database is asked: worked out beside the
  // database's one writer thread, never on it.
  struct Keys {
    std::optional<std::int64_t> id;
    bool passwordOk = false;
    std::string tokenHash;  // empty without a token
  };
  Keys keysOf(const Request& req) const;
  std::optional<Reply> checkKeys(Call& c, const Keys& keys);
  std::optional<Reply> versionCheck(const Request& req) const;
  Reply turnCheck(const MatchRow& m, std::int64_t player, std::optional<RoundRow>& round);
  // The word stored at a place of the player's turn ("" for a skip), when one is.
  std::optional<std::string> storedWord(std::int64_t match, std::int64_t player, const TurnPlace& at);
  // A report at a place not yet stored must be at the turn's next attempt: 409 otherwise.
  static Reply placeCheck(const MatchRow& m, const RoundRow& r, const TurnPlace& at);
  // A match made lately that no one has started a round of, by what `where` says of it: what
  // a resent create or random request made the first time.
  std::optional<std::int64_t> freshMatch(const std::string& where, std::vector<SqlValue> args);
  void endRound(const MatchRow& m, const RoundRow& r);
  Json roundJson(const RoundRow& r);
  std::vector<HuntedWord> matchWords(std::int64_t match, int round);

  GameOptions options_;
  WordBank words_;
  std::unique_ptr<Database> db_;
  std::string secret_;
  std::int64_t botId_ = 0;
  std::vector<SocialUser> socialUsers_;
  std::unique_ptr<SocialNetwork> social_;
  // The hunted words of the matches met lately, by match; reads and the writer share it.
  std::mutex wordsMutex_;
  std::map<std::int64_t, std::vector<std::vector<HuntedWord>>> wordsCache_;
};

// The player's turn score of a guess against the round's earlier guesses of the word.
std::int64_t scoreGuess(int round, const std::vector<std::string>& earlierGuesses, const std::string& guess,
                        const std::string& hunted);
// The scoring chart the matches send (`scoringchart`), one entry per round.
Json scoringChart();
// Letter points of round `round` (1..3) at row `row` (1..6), and the points of a found word.
std::int64_t letterPoints(int round, int row);
std::int64_t wordPoints(int round);

}  // namespace devserver
