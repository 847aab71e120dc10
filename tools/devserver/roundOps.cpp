// Rounds: starting a turn, saving attempts with the game's own marking and scoring, skips,
// power-ups, the end of a round and of the match.
#include <algorithm>

#include "devserver/gameRows.h"
#include "state/guessRules.h"

namespace devserver {

namespace rules = game::guessRules;

namespace {

// Indexed by round - 1, then by guess row - 1. Each later row is worth 50 less and each later
// round 100 more: the third guess of round 2 reads letterChart[1][2], which is 300.
constexpr int letterChart[3][6] = {{300, 250, 200, 150, 100, 50}, {400, 350, 300, 250, 200, 150},
                                   {500, 450, 400, 350, 300, 250}};
// The bonus for finding the whole word, indexed by round - 1 and the same on whichever row the
// word is found.
constexpr int wordChart[3] = {100, 200, 300};

// The length is checked on both ends. With min 0 an empty string would pass, since all_of holds
// for an empty range; both callers ask for at least one letter.
bool isLetters(const std::string& s, std::size_t min, std::size_t max) {
  return s.size() >= min && s.size() <= max && std::all_of(s.begin(), s.end(), rules::isLetter);
}

}  // namespace

// Round and row count from 1 here, while the rounds stored in the tables count from 0, so callers
// add one. A pair outside the chart scores 0 instead of reading past the array.
std::int64_t letterPoints(int round, int row) {
  if (round < 1 || round > 3 || row < 1 || row > 6) return 0;
  return letterChart[round - 1][row - 1];
}

std::int64_t wordPoints(int round) { return round >= 1 && round <= 3 ? wordChart[round - 1] : 0; }

// Pure scoring: it reads no tables, so the caller must pass exactly the earlier guesses at this
// same hunted word, oldest first. Round counts from 1. Hunted must reach to the last free column,
// since its letters are read by position.
std::int64_t scoreGuess(int round, const std::vector<std::string>& earlierGuesses, const std::string& guess,
                        const std::string& hunted) {
  rules::FreeColumns free{};
  // The first letter is free in every round, the fifth only in round 1.
  free[0] = true;
  if (round == 1) free[4] = true;
  std::vector<std::shared_ptr<game::GuessData>> history;
  // The free letters are put in the history as a record of their own, marked in place, ahead of
  // the real guesses. It takes no row: the row number below comes from earlierGuesses alone.
  auto freeRecord = std::make_shared<game::GuessData>();
  for (int col = 1; col <= rules::lettersPerWord; ++col)
    if (free[static_cast<std::size_t>(col - 1)]) {
      game::LetterMark m;
      m.letter = hunted[static_cast<std::size_t>(col - 1)];
      m.isInPlace = true;
      freeRecord->at(col) = m;
    }
  history.push_back(freeRecord);
  // Earlier guesses are marked again from their text, so the attempts table needs to keep only the
  // words, not their marks.
  for (const auto& g : earlierGuesses) history.push_back(std::make_shared<game::GuessData>(rules::markGuess(g, hunted)));
  history.push_back(std::make_shared<game::GuessData>(rules::markGuess(guess, hunted)));
  // Two earlier guesses make this row 3; in round 1 the letter value handed on is then 200, and a
  // correct word adds 100 on top.
  int row = static_cast<int>(earlierGuesses.size()) + 1;
  std::int64_t points = rules::scoreNewestRow(history, free, letterPoints(round, row));
  if (guess == hunted) points += wordPoints(round);
  return points;
}

// Gives nullopt when the player has not started this round; startTurn is what inserts the row. Of
// the three counters, currentattempt runs through the whole round, attemptcounter restarts with
// each hunted word, and huntedwordindex says which word is being hunted.
std::optional<GameStore::RoundRow> GameStore::roundRow(std::int64_t match, int round, std::int64_t player) {
  auto r = db_->one(
      "SELECT score, currentattempt, attemptcounter, huntedwordindex, found, slots, awarded FROM rounds"
      " WHERE match=? AND round=? AND player=?",
      {match, round, player});
  if (!r) return std::nullopt;
  RoundRow out;
  out.match = match;
  out.round = round;
  out.player = player;
  out.score = r->integer(0);
  out.currentattempt = static_cast<int>(r->integer(1));
  out.attemptcounter = static_cast<int>(r->integer(2));
  out.huntedwordindex = static_cast<int>(r->integer(3));
  out.found = static_cast<int>(r->integer(4));
  out.slots = r->text(5);
  // Awarded stays empty until endRound has paid the tokens, so a set value, even 0, means that the
  // round was finished.
  if (!r->isNull(6)) out.awarded = r->integer(6);
  return out;
}

// The words and yellow lists are filled in the same loop and must stay parallel: entry i of
// yellowletter belongs to entry i of words. Both are empty if matchWords finds no such round.
Json GameStore::roundJson(const RoundRow& r) {
  Json words = Json::array(), yellow = Json::array(), slots = Json::array();
  for (const auto& w : matchWords(r.match, r.round)) {
    words.push_back({{"word", w.word}, {"hint", w.clue}});
    yellow.push_back(w.yellow);
  }
  // Slots are stored as a list of pairs of type and uses left: [[0,2]] would be sent as one entry
  // with typeid 0 and charge 2.
  for (const auto& s : Json::parse(r.slots)) slots.push_back({{"typeid", s.at(0)}, {"charge", s.at(1)}});
  return {{"roundid", r.round},
          {"qvid", r.player},
          {"score", r.score},
          {"attemptcounter", r.attemptcounter},
          {"currentattempt", r.currentattempt},
          {"huntedwordindex", r.huntedwordindex},
          {"words", words},
          {"poweruplist", slots},
          {"yellowletter", yellow}};
}

// The player id only has to be the caller's own; the answer holds the started rounds of both
// players, ordered by round and then player.
Reply GameStore::rounds(Call& c, std::int64_t matchId, std::int64_t playerId) {
  if (playerId != c.me) return Reply::error(403, "only your own rounds");
  auto m = matchRow(matchId);
  if (!m) return Reply::error(404, "no such match");
  if (!m->has(c.me)) return Reply::error(403, "not a player of this match");
  Json list = Json::array();
  for (const auto& r : db_->query("SELECT round, player FROM rounds WHERE match=? ORDER BY round, player", {matchId}))
    list.push_back(roundJson(*roundRow(matchId, static_cast<int>(r.integer(0)), r.integer(1))));
  return Reply::ok({{"rounds", list}});
}

// Unlike rounds, this takes the id of either player of the match, so a player can fetch the
// opponent's attempts as well. Skips are in the list too, with specialaction 0.
Reply GameStore::attempts(Call& c, std::int64_t matchId, std::int64_t playerId) {
  auto m = matchRow(matchId);
  if (!m) return Reply::error(404, "no such match");
  if (!m->has(c.me)) return Reply::error(403, "not a player of this match");
  if (!m->has(playerId)) return Reply::error(404, "that player is not in this match");
  Json list = Json::array();
  for (const auto& a : db_->query("SELECT round, attemptid, pallix, huntedwordindex, score, specialaction, word,"
                                  " lastupdate FROM attempts WHERE match=? AND player=? ORDER BY round, attemptid",
                                  {matchId, playerId}))
    list.push_back({{"roundid", a.integer(0)},
                    {"attemptid", a.integer(1)},
                    {"pallix", a.text(2)},
                    {"huntedwordindex", a.integer(3)},
                    {"score", a.integer(4)},
                    {"specialaction", a.integer(5)},
                    {"wordattempt", a.text(6)},
                    {"lastupdate", a.integer(7)}});
  return Reply::ok({{"attempts", list}});
}

// Status 0 means the move may go on, so callers test the status of the reply and return it if it
// is not 0. Only after such a pass may they rely on the round being filled. It is loaded for the
// match's current round, not for one the request names.
Reply GameStore::turnCheck(const MatchRow& m, std::int64_t player, std::optional<RoundRow>& round) {
  if (m.over() || m.next != player) return Reply::error(409, "not your turn");
  round = roundRow(m.id, m.round, player);
  if (!round) return Reply::error(409, "the round has not started");
  if (round->currentattempt >= attemptsPerRound) return Reply::error(409, "the round is over");
  return Reply{0, nullptr};
}

// The key to answering resends: nullopt means nothing is saved at this place, while a skip gives a
// stored but empty word. Callers must tell these two apart.
std::optional<std::string> GameStore::storedWord(std::int64_t match, std::int64_t player, const TurnPlace& at) {
  auto stored = db_->one("SELECT word FROM attempts WHERE match=? AND round=? AND player=? AND attemptid=?",
                         {match, at.round, player, at.attempt});
  if (!stored) return std::nullopt;
  return stored->text(0);
}

// A new move must land exactly on the next free attempt, so none can be left out or written twice.
// Callers look for a stored move first, because a resend names an attempt already passed and would
// fail here.
Reply GameStore::placeCheck(const MatchRow& m, const RoundRow& r, const TurnPlace& at) {
  if (at.round != m.round || at.attempt != r.currentattempt) return Reply::error(409, "not the next attempt");
  return Reply{0, nullptr};
}

namespace {

// The place a skip or a power-up report names (`roundid`, `attemptid`). A report that names
// none is taken at the turn's next attempt, and a resend of it cannot be told from a new one.
std::optional<GameStore::TurnPlace> namedPlace(const Request& req, bool& malformed) {
  // Nullopt is returned both for no place and for an unreadable one. Callers must look at this
  // flag before they take the report as one without a place.
  malformed = false;
  if (!req.params.count("roundid") && !req.params.count("attemptid")) return std::nullopt;
  auto round = parseIndex(req.param("roundid")), attempt = parseIndex(req.param("attemptid"));
  if (!round || !attempt) {
    malformed = true;
    return std::nullopt;
  }
  return GameStore::TurnPlace{*round, *attempt};
}

}  // namespace

// Checks and parsing all come before the first write, so a refused start takes no tokens and
// leaves no round behind.
Reply GameStore::startTurn(Call& c, std::int64_t matchId, std::int64_t playerId) {
  if (playerId != c.me) return Reply::error(403, "only your own turn");
  auto m = matchRow(matchId);
  if (!m) return Reply::error(404, "no such match");
  if (!m->has(c.me)) return Reply::error(403, "not a player of this match");
  if (m->over() || m->next != c.me) return Reply::error(409, "not your turn");
  // `powerup`: the list form "[0,2]" of the chosen types.
  std::string list = c.req.param("powerup");
  std::vector<int> types;
  if (list.size() < 2 || list.front() != '[' || list.back() != ']') return Reply::error(400, "powerup must be a list");
  std::string inner = list.substr(1, list.size() - 2);
  // For "[0,2]" the inner text is "0,2": the first pass takes "0" and moves to position 2, the
  // second takes "2" and finds no further comma. "[]" skips the loop and starts the turn without
  // power-ups. The same type may be picked twice, and each pick gets its own slot.
  std::size_t at = 0;
  while (at < inner.size()) {
    std::size_t comma = inner.find(',', at);
    std::string item = inner.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    if (item.size() != 1 || item[0] < '0' || item[0] > '2') return Reply::error(400, "unknown power-up " + item);
    types.push_back(item[0] - '0');
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  // This must stay ahead of the cost loop, which uses the position of each pick as an index into
  // powerUpCosts.
  if (types.size() > static_cast<std::size_t>(maxSlots)) return Reply::error(400, "too many power-ups");
  // A resent start finds its turn started with the same picks and answers as the first time.
  if (auto started = roundRow(matchId, m->round, c.me)) {
    // Only types are compared, since uses may have been spent by now. Order counts: "[0,2]" and
    // "[2,0]" are different picks.
    std::vector<int> picked;
    for (const auto& s : Json::parse(started->slots)) picked.push_back(s.at(0).get<int>());
    if (picked != types) return Reply::error(409, "the round has started already");
    return Reply::noContent();
  }
  // The price goes by how many are picked, not by which: two picks cost powerUpCosts[0] +
  // powerUpCosts[1], whatever their types.
  int cost = 0;
  for (std::size_t i = 0; i < types.size(); ++i) cost += powerUpCosts[i];
  auto tokens = db_->one("SELECT tokens FROM players WHERE id=?", {c.me})->integer(0);
  if (tokens < cost) return Reply::error(402, "not enough tokens");
  Json slots = Json::array();
  for (int t : types) slots.push_back({t, usesPerSlot});
  db_->run("UPDATE players SET tokens=tokens-?, lastupdate=? WHERE id=?", {cost, now(), c.me});
  // Once this row exists, freshMatch no longer takes the match for an unplayed one, so a new
  // create request makes another match.
  db_->run("INSERT INTO rounds(match, round, player, slots) VALUES(?, ?, ?, ?)", {matchId, m->round, c.me, slots.dump()});
  // Each move renews lastupdate, which forfeitStale measures from. The turnsince column is left
  // alone, as it holds the time the turn passed.
  db_->run("UPDATE matches SET lastupdate=? WHERE id=?", {now(), matchId});
  return Reply::noContent();
}

// The resend is looked for first, then turn, place, hunted word and dictionary are checked, and
// only then is anything written: a refused save changes nothing. The last attempt of the round
// also runs endRound and answers with the tokens earned.
Reply GameStore::saveAttempt(Call& c, std::int64_t matchId, std::int64_t playerId) {
  if (playerId != c.me) return Reply::error(403, "only your own attempts");
  auto m = matchRow(matchId);
  if (!m) return Reply::error(404, "no such match");
  if (!m->has(c.me)) return Reply::error(403, "not a player of this match");
  auto gameid = parseId(c.req.param("gameid")), qvid = parseId(c.req.param("qvid"));
  auto roundid = parseIndex(c.req.param("roundid")), attemptid = parseIndex(c.req.param("attemptid"));
  // An id that did not parse is an empty optional, which compares unequal to a number, so it is
  // refused here as well.
  if (gameid != matchId || qvid != c.me || !roundid || !attemptid)
    return Reply::error(400, "gameid, qvid, roundid and attemptid must name this attempt");
  int round = *roundid, attempt = *attemptid;
  std::string hunted = c.req.param("pallix"), guess = c.req.param("wordattempt");
  // A resent save finds its attempt stored and answers as the first time.
  if (auto stored = storedWord(matchId, c.me, {round, attempt})) {
    if (*stored != guess) return Reply::error(409, "that attempt was saved with another word");
    auto r = roundRow(matchId, round, c.me);
    // Attempts count from 0, so this is the one that closed the round; its resend gets the same
    // award again without a second payment.
    if (attempt == attemptsPerRound - 1 && r && r->awarded) return Reply::ok({{"i", *r->awarded}});
    return Reply::ok();
  }
  std::optional<RoundRow> r;
  if (Reply bad = turnCheck(*m, c.me, r); bad.status) return bad;
  if (Reply bad = placeCheck(*m, *r, {round, attempt}); bad.status) return bad;
  auto words = matchWords(matchId, round);
  const std::string& word = words.at(static_cast<std::size_t>(r->huntedwordindex)).word;
  if (hunted != word) return Reply::error(400, "not the hunted word");
  if (!words_.isWord(guess)) return Reply::error(400, "not a word");
  // Only guesses at the current hunted word count, so the row, and with it the letter value,
  // starts over at each new word.
  std::vector<std::string> earlier;
  for (const auto& a : db_->query("SELECT word FROM attempts WHERE match=? AND round=? AND player=? AND"
                                  " huntedwordindex=? AND specialaction=1 ORDER BY attemptid",
                                  {matchId, round, c.me, r->huntedwordindex}))
    earlier.push_back(a.text(0));
  std::int64_t points = scoreGuess(round + 1, earlier, guess, word);
  bool found = guess == word;
  db_->run("INSERT INTO attempts(match, round, player, attemptid, huntedwordindex, pallix, word, specialaction,"
           " score, lastupdate) VALUES(?, ?, ?, ?, ?, ?, ?, 1, ?, ?)",
           {matchId, round, c.me, attempt, r->huntedwordindex, word, guess, points, now()});
  r->score += points;
  r->currentattempt += 1;
  // A word ends when it is found or its last row is used, and only a find raises the found count.
  // After a miss that leaves rows, attemptcounter 1 becomes 2; after a find it becomes 0 and the
  // next word is up.
  if (found || r->attemptcounter + 1 >= attemptsPerWord) {
    r->found += found ? 1 : 0;
    r->huntedwordindex += 1;
    r->attemptcounter = 0;
  } else {
    r->attemptcounter += 1;
  }
  // The score must be stored before endRound runs, since the final totals are summed from the
  // rounds table.
  db_->run("UPDATE rounds SET score=?, currentattempt=?, attemptcounter=?, huntedwordindex=?, found=?"
           " WHERE match=? AND round=? AND player=?",
           {r->score, r->currentattempt, r->attemptcounter, r->huntedwordindex, r->found, matchId, round, c.me});
  db_->run("UPDATE matches SET lastupdate=? WHERE id=?", {now(), matchId});
  if (r->currentattempt < attemptsPerRound) return Reply::ok();
  endRound(*m, *r);
  // The row is read again because endRound writes the award to the table only; the copy held here
  // still has none.
  return Reply::ok({{"i", *roundRow(matchId, round, c.me)->awarded}});
}

// Tokens are two for each word found plus one for each full 500 points, times the boost, which
// counts as at least 1. Three words and 2750 points give 6 + 5 = 11, or 22 with a boost of 2.
// Calling it twice for one round would pay twice; saveAttempt calls it only when the last attempt
// is newly stored.
void GameStore::endRound(const MatchRow& m, const RoundRow& r) {
  auto boost = db_->one("SELECT boost FROM players WHERE id=?", {r.player})->integer(0);
  std::int64_t tokens = (2 * r.found + r.score / 500) * std::max<std::int64_t>(1, boost);
  db_->run("UPDATE rounds SET awarded=? WHERE match=? AND round=? AND player=?", {tokens, m.id, m.round, r.player});
  db_->run("UPDATE players SET tokens=tokens+?, lastupdate=? WHERE id=?", {tokens, now(), r.player});
  std::int64_t t = now();
  // The first player opens each round, so their end only hands the turn over and the round number
  // stays. The second player's end closes the round.
  if (r.player == m.p1) {
    db_->run("UPDATE matches SET next=?, turnsince=? WHERE id=?", {m.p2, t, m.id});
    return;
  }
  // After round 0 the match moves to round 1 and back to the first player. A fresh turnsince lets
  // the waits on a turn count from the handover.
  int next = m.round + 1;
  if (next < roundsPerMatch) {
    db_->run("UPDATE matches SET round=?, next=?, turnsince=? WHERE id=?", {next, m.p1, t, m.id});
    return;
  }
  auto total = [&](std::int64_t p) {
    return db_->one("SELECT COALESCE(SUM(score), 0) FROM rounds WHERE match=? AND player=?", {m.id, p})->integer(0);
  };
  // A finished match is one whose round equals roundsPerMatch: completed lists it by that and
  // actives leaves it out. With next at 0 it is nobody's turn.
  db_->run("UPDATE matches SET round=?, next=0, score1=?, score2=?, turnsince=? WHERE id=?",
           {roundsPerMatch, total(m.p1), total(m.p2), t, m.id});
}

// Gives up the current word at the price of one attempt. It scores nothing and leaves the found
// count alone.
Reply GameStore::skipWord(Call& c, std::int64_t matchId) {
  auto m = matchRow(matchId);
  if (!m) return Reply::error(404, "no such match");
  if (!m->has(c.me)) return Reply::error(403, "not a player of this match");
  bool malformed = false;
  auto place = namedPlace(c.req, malformed);
  if (malformed) return Reply::error(400, "roundid and attemptid must name an attempt");
  // A resent skip finds itself stored at its place and answers as the first time.
  if (place)
    if (auto stored = storedWord(matchId, c.me, *place))
      return stored->empty() ? Reply::noContent() : Reply::error(409, "that attempt was saved as a guess");
  std::optional<RoundRow> r;
  if (Reply bad = turnCheck(*m, c.me, r); bad.status) return bad;
  if (place)
    if (Reply bad = placeCheck(*m, *r, *place); bad.status) return bad;
  // The last attempt can therefore only be a guess, which is why endRound is called from
  // saveAttempt alone. A skip taken as the last attempt would leave the round full with the turn
  // never passed on.
  if (attemptsPerRound - r->currentattempt < 2) return Reply::error(409, "a skip needs two attempts left");
  auto words = matchWords(matchId, m->round);
  // The empty word and specialaction 0 mark the row as a skip: storedWord's callers go by the
  // first, the search for earlier guesses by the second.
  db_->run("INSERT INTO attempts(match, round, player, attemptid, huntedwordindex, pallix, word, specialaction,"
           " score, lastupdate) VALUES(?, ?, ?, ?, ?, ?, '', 0, 0, ?)",
           {matchId, m->round, c.me, r->currentattempt, r->huntedwordindex,
            words.at(static_cast<std::size_t>(r->huntedwordindex)).word, now()});
  db_->run("UPDATE rounds SET currentattempt=currentattempt+1, huntedwordindex=huntedwordindex+1, attemptcounter=0"
           " WHERE match=? AND round=? AND player=?",
           {matchId, m->round, c.me});
  db_->run("UPDATE matches SET lastupdate=? WHERE id=?", {now(), matchId});
  return Reply::noContent();
}

// Spends one use and records it, without touching the attempt counters. A type that was not picked
// at the start of the turn has no slot and ends in the 409 below.
Reply GameStore::powerUp(Call& c, std::int64_t matchId, int type) {
  auto m = matchRow(matchId);
  if (!m) return Reply::error(404, "no such match");
  if (!m->has(c.me)) return Reply::error(403, "not a player of this match");
  // Type 1 fills only the hint and type 2 only the smashed letters; the other stays empty. Both
  // are part of the resend lookup, so they must be read before it.
  std::string hint, smash;
  if (type == 1) {
    hint = c.req.param("letter");
    if (!isLetters(hint, 1, 1)) return Reply::error(400, "letter must be one letter A to Z");
  } else if (type == 2) {
    smash = c.req.param("letters");
    if (!isLetters(smash, 1, rules::smashedLettersPerUse)) return Reply::error(400, "letters must be 1 to 5 letters");
  }
  bool malformed = false;
  auto place = namedPlace(c.req, malformed);
  if (malformed) return Reply::error(400, "roundid and attemptid must name an attempt");
  // A resent use finds itself stored at its place (one attempt never has two alike: each use
  // names other letters) and answers as the first time.
  if (place && db_->one("SELECT 1 FROM powerups WHERE match=? AND round=? AND player=? AND typeid=? AND"
                        " currentattempt=? AND hintletter=? AND smashletters=?",
                        {matchId, place->round, c.me, type, place->attempt, hint, smash}))
    return Reply::noContent();
  std::optional<RoundRow> r;
  if (Reply bad = turnCheck(*m, c.me, r); bad.status) return bad;
  // A use moves nothing on in the turn: one the queue sent ahead of a save still waiting for
  // its retry, or behind a save sent ahead of it, is taken at the attempt it names.
  if (place && (place->round != m->round || place->attempt >= attemptsPerRound))
    return Reply::error(409, "not an attempt of this turn");
  Json slots = Json::parse(r->slots);
  bool used = false;
  // One use is taken from the first slot of this type that has any left: with [[1,0],[1,2]] the
  // second slot goes down to 1. The loop holds references, so the change lands in the list that is
  // written back.
  for (auto& s : slots)
    if (!used && s.at(0) == type && s.at(1).get<int>() > 0) {
      s[1] = s.at(1).get<int>() - 1;
      used = true;
    }
  if (!used) return Reply::error(409, "no use of that power-up left");
  db_->run("UPDATE rounds SET slots=? WHERE match=? AND round=? AND player=?", {slots.dump(), matchId, m->round, c.me});
  // The attempt recorded is the one the report names, even if the turn stands at another; only a
  // report without a place gets the current one. The resend lookup above depends on this.
  db_->run("INSERT INTO powerups(match, round, player, typeid, currentattempt, huntedwordindex, hintletter,"
           " smashletters, lastupdate) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {matchId, m->round, c.me, type, place ? place->attempt : r->currentattempt, r->huntedwordindex, hint, smash,
            now()});
  db_->run("UPDATE matches SET lastupdate=? WHERE id=?", {now(), matchId});
  return Reply::noContent();
}

// Lists the uses of both players in the order they were stored. The round counts from 0, so
// roundsPerMatch, the round number of a finished match, is refused.
Reply GameStore::powerUpHistory(Call& c, std::int64_t matchId, int round) {
  auto m = matchRow(matchId);
  if (!m || round < 0 || round >= roundsPerMatch) return Reply::error(404, "no such match or round");
  if (!m->has(c.me)) return Reply::error(403, "not a player of this match");
  Json list = Json::array();
  for (const auto& p : db_->query("SELECT typeid, player, currentattempt, huntedwordindex, hintletter, smashletters"
                                  " FROM powerups WHERE match=? AND round=? ORDER BY id",
                                  {matchId, round}))
    list.push_back({{"typeid", p.integer(0)},
                    {"qvid", p.integer(1)},
                    {"turnindex", round},
                    {"currentattempt", p.integer(2)},
                    {"huntedwordindex", p.integer(3)},
                    {"hintletter", p.text(4)},
                    {"smashletters", p.text(5)}});
  return Reply::ok({{"powerups", list}});
}

// Matches where the bot has been on turn for at least botDelayMs. It goes by turnsince, which
// moves when the turn passes, and not by lastupdate, which moves with each action. With a delay of
// 5000, a turn passed at 10000 is due from 15000 on. The ids are a snapshot taken in a read, so a
// match may have changed by the time it is played.
std::vector<std::int64_t> GameStore::botTurnsDue() {
  return db_->read([&] {
    std::vector<std::int64_t> out;
    for (const auto& r : db_->query("SELECT id FROM matches WHERE next=? AND round<? AND forfeit=0 AND turnsince<=?"
                                    " ORDER BY id",
                                    {botId_, roundsPerMatch, now() - options_.botDelayMs}))
      out.push_back(r.integer(0));
    return out;
  });
}

}  // namespace devserver
