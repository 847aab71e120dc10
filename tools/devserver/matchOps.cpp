// Matches: friend and random creation, the bot joining, the game object, the match lists.
#include "devserver/gameRows.h"

namespace devserver {

namespace {

const char* matchColumns =
    "SELECT id, p1, p2, next, round, israndom, popup1, popup2, forfeit, forfeitqvid, score1, score2, words,"
    " lastupdate, turnsince FROM matches";

}  // namespace

std::optional<GameStore::MatchRow> GameStore::matchRow(std::int64_t id) {
  auto r = db_->one(std::string(matchColumns) + " WHERE id=?", {id});
  if (!r) return std::nullopt;
  MatchRow m;
  m.id = r->integer(0);
  m.p1 = r->integer(1);
  m.p2 = r->integer(2);
  m.next = r->integer(3);
  m.round = static_cast<int>(r->integer(4));
  m.random = r->integer(5) != 0;
  m.popup1 = r->integer(6) != 0;
  m.popup2 = r->integer(7) != 0;
  m.forfeit = r->integer(8) != 0;
  m.forfeitqvid = r->integer(9);
  if (!r->isNull(10)) m.score1 = r->integer(10);
  if (!r->isNull(11)) m.score2 = r->integer(11);
  m.words = r->text(12);
  m.lastupdate = r->integer(13);
  m.turnsince = r->integer(14);
  return m;
}

std::int64_t GameStore::newMatch(std::int64_t p1, std::int64_t p2, bool random) {
  auto next = db_->one("SELECT COALESCE(MAX(id) + 1, 1000) FROM matches");
  std::int64_t id = std::max<std::int64_t>(1000, next->integer(0));
  Json words = Json::array();
  for (int round = 0; round < roundsPerMatch; ++round) {
    Json list = Json::array();
    for (const auto& w : words_.roundWords(id, round))
      list.push_back({{"word", w.word}, {"hint", w.clue}, {"yellow", w.yellow}});
    words.push_back(list);
  }
  std::int64_t t = now();
  // The waiting side of a random match is told of its new opponent once.
  db_->run("INSERT INTO matches(id, p1, p2, next, israndom, popup1, words, lastupdate, turnsince)"
           " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {id, p1, p2, p1, random, random, words.dump(), t, t});
  return id;
}

std::vector<HuntedWord> GameStore::matchWords(std::int64_t match, int round) {
  if (round < 0 || round >= roundsPerMatch) return {};
  auto pick = [&](const std::vector<std::vector<HuntedWord>>& rounds) {
    return static_cast<std::size_t>(round) < rounds.size() ? rounds[static_cast<std::size_t>(round)]
                                                           : std::vector<HuntedWord>{};
  };
  {
    std::lock_guard lock(wordsMutex_);
    if (auto cached = wordsCache_.find(match); cached != wordsCache_.end()) return pick(cached->second);
  }
  // A match's words never change: whoever reads them first fills the cache.
  auto m = matchRow(match);
  if (!m) return {};
  std::vector<std::vector<HuntedWord>> rounds;
  for (const auto& list : Json::parse(m->words)) {
    rounds.emplace_back();
    for (const auto& w : list)
      rounds.back().push_back(
          {w.at("word").get<std::string>(), w.at("hint").get<std::string>(), w.at("yellow").get<int>()});
  }
  std::vector<HuntedWord> out = pick(rounds);
  std::lock_guard lock(wordsMutex_);
  if (wordsCache_.size() > 10000) wordsCache_.clear();
  wordsCache_.emplace(match, std::move(rounds));
  return out;
}

Json scoringChart() {
  Json chart = Json::array();
  for (int round = 1; round <= GameStore::roundsPerMatch; ++round) {
    Json e{{"turnindex", round - 1}, {"word", wordPoints(round)}};
    for (int row = 1; row <= GameStore::attemptsPerWord; ++row)
      e["attempt" + std::to_string(row)] = letterPoints(round, row);
    chart.push_back(e);
  }
  return chart;
}

Json GameStore::matchJson(std::int64_t matchId, std::int64_t viewer) {
  auto m = matchRow(matchId);
  if (!m) return nullptr;
  auto name = [&](std::int64_t id) {
    auto r = db_->one("SELECT name, facebookid FROM players WHERE id=?", {id});
    return r;
  };
  auto a = name(m->p1), b = name(m->p2);
  auto shown = [](const std::optional<SqlRow>& r, std::int64_t id) {
    return r && !r->isNull(0) ? r->text(0) : guestName(id);
  };
  Json g{{"gameid", m->id},
         {"qvid", m->p1},
         {"fqvid", m->p2},
         {"nextqvid", m->next},
         {"currentround", m->round},
         {"name", shown(a, m->p1) + " vs " + shown(b, m->p2)},
         {"forfeit", m->forfeit},
         {"forfeitqvid", m->forfeitqvid},
         {"lastupdate", m->lastupdate},
         {"randompopup", viewer == m->p1 ? m->popup1 : viewer == m->p2 ? m->popup2 : false},
         {"israndom", m->random},
         {"scoringchart", scoringChart()},
         {"onepowerupcost", powerUpCosts[0]},
         {"twopowerupcost", powerUpCosts[1]},
         {"threepowerupcost", powerUpCosts[2]}};
  if (a && !a->isNull(1)) g["facebookid"] = a->text(1);
  if (b && !b->isNull(1)) g["friendfacebookid"] = b->text(1);
  if (m->score1) g["scoreqvid"] = *m->score1;
  if (m->score2) g["scorefqvid"] = *m->score2;
  return g;
}

std::optional<std::int64_t> GameStore::freshMatch(const std::string& where, std::vector<SqlValue> args) {
  args.push_back(now() - resendWindowMs);
  auto r = db_->one("SELECT id FROM matches WHERE " + where +
                        " AND round=0 AND forfeit=0 AND turnsince>=?"
                        " AND NOT EXISTS(SELECT 1 FROM rounds WHERE rounds.match=matches.id) ORDER BY id DESC LIMIT 1",
                    args);
  if (!r) return std::nullopt;
  return r->integer(0);
}

Reply GameStore::createMatch(Call& c, std::int64_t friendId) {
  if (friendId == c.me) return Reply::error(409, "a match needs another player");
  auto kind = db_->one("SELECT kind FROM players WHERE id=?", {friendId});
  if (!kind) return Reply::error(404, "no such player");
  // A resent create finds the match it made, not yet played, and answers it again.
  if (auto made = freshMatch("p1=? AND p2=? AND israndom=0", {c.me, friendId})) return Reply::ok(matchJson(*made, c.me));
  return Reply::ok(matchJson(newMatch(c.me, friendId, false), c.me));
}

Reply GameStore::createSocialMatch(Call& c, const std::string& socialId) {
  if (socialId.empty()) return Reply::error(404, "no player with that social id");
  auto row = db_->one("SELECT id FROM players WHERE facebookid=?", {socialId});
  if (row) return createMatch(c, row->integer(0));
  // A friend who has not played yet is invited: the match waits for them under a player
  // made for their social account, as a first login of theirs will find it.
  auto user = social_->account(socialId);
  if (!user) return Reply::error(404, "no player with that social id");
  return createMatch(c, newPlayer("social", socialId, user->name));
}

Reply GameStore::requestRandom(Call& c) {
  // A resent request finds its player waiting, or just paired by the first one: it answers
  // as the first time and asks for nothing more.
  if (db_->one("SELECT 1 FROM randoms WHERE player=?", {c.me}) || freshMatch("(p1=? OR p2=?) AND israndom=1", {c.me, c.me}))
    return Reply::noContent();
  // The oldest request of someone else pairs with this one; its player plays first.
  auto waiting = db_->one("SELECT id, player FROM randoms WHERE player<>? ORDER BY id LIMIT 1", {c.me});
  if (waiting) {
    db_->run("DELETE FROM randoms WHERE id=?", {waiting->integer(0)});
    newMatch(waiting->integer(1), c.me, true);
  } else {
    db_->run("INSERT INTO randoms(player, since) VALUES(?, ?)", {c.me, now()});
  }
  return Reply::noContent();
}

int GameStore::botJoins() {
  // Most looks find no one waiting long enough: they stay off the writer.
  if (!db_->read([&] { return db_->one("SELECT 1 FROM randoms WHERE since<=? LIMIT 1", {now() - options_.botJoinMs}); }))
    return 0;
  return db_->transaction([&] {
    auto due = db_->query("SELECT id, player FROM randoms WHERE since<=? ORDER BY id", {now() - options_.botJoinMs});
    for (const auto& r : due) {
      db_->run("DELETE FROM randoms WHERE id=?", {r.integer(0)});
      newMatch(r.integer(1), botId_, true);
    }
    return static_cast<int>(due.size());
  });
}

int GameStore::forfeitStale() {
  if (options_.forfeitAfterMs <= 0) return 0;
  return db_->transaction([&] {
    // `lastupdate` is the time of the last move in the match: once the turn has passed, the
    // opponent's; after that, the next player's own.
    auto stale = db_->query("SELECT id, p1, p2 FROM matches WHERE round<? AND forfeit=0 AND next<>0 AND lastupdate<=?"
                            " ORDER BY id",
                            {roundsPerMatch, now() - options_.forfeitAfterMs});
    for (const auto& r : stale) {
      std::int64_t id = r.integer(0);
      auto total = [&](std::int64_t player) {
        return db_->one("SELECT COALESCE(SUM(score), 0) FROM rounds WHERE match=? AND player=?", {id, player})
            ->integer(0);
      };
      std::int64_t t = now();
      db_->run("UPDATE matches SET forfeit=1, forfeitqvid=next, next=0, score1=?, score2=?, lastupdate=?, turnsince=?"
               " WHERE id=?",
               {total(r.integer(1)), total(r.integer(2)), t, t, id});
    }
    return static_cast<int>(stale.size());
  });
}

Reply GameStore::game(Call& c, std::int64_t matchId) {
  auto m = matchRow(matchId);
  if (!m) return Reply::error(404, "no such match");
  if (!m->has(c.me)) return Reply::error(403, "not a player of this match");
  return Reply::ok(matchJson(matchId, c.me));
}

Reply GameStore::actives(Call& c, std::int64_t playerId) {
  if (playerId != c.me) return Reply::error(403, "only your own games");
  Json games = Json::array();
  for (const auto& r : db_->query("SELECT id FROM matches WHERE (p1=? OR p2=?) AND round<? AND forfeit=0 ORDER BY id",
                                  {c.me, c.me, roundsPerMatch}))
    games.push_back(matchJson(r.integer(0), c.me));
  // The lobby has announced the new random opponents now: a write, only when there are any
  // (this runs on a reading connection, so the write is a transaction of its own).
  if (db_->one("SELECT 1 FROM matches WHERE (p1=? AND popup1=1) OR (p2=? AND popup2=1) LIMIT 1", {c.me, c.me}))
    db_->transaction([&] {
      db_->run("UPDATE matches SET popup1=0 WHERE p1=? AND popup1=1", {c.me});
      db_->run("UPDATE matches SET popup2=0 WHERE p2=? AND popup2=1", {c.me});
    });
  Json pending = Json::array();
  for (const auto& r : db_->query("SELECT id FROM randoms WHERE player=? ORDER BY id", {c.me}))
    pending.push_back(r.integer(0));
  return Reply::ok({{"games", games}, {"pendingids", pending}});
}

Reply GameStore::completed(Call& c, std::int64_t playerId) {
  if (playerId != c.me) return Reply::error(403, "only your own games");
  Json games = Json::array();
  for (const auto& r :
       db_->query("SELECT id FROM matches WHERE (p1=? OR p2=?) AND (round>=? OR forfeit=1) ORDER BY id",
                  {c.me, c.me, roundsPerMatch}))
    games.push_back(matchJson(r.integer(0), c.me));
  return Reply::ok({{"games", games}});
}

Reply GameStore::playingFriends(Call& c) {
  Json body = Json::parse(c.req.body, nullptr, false);
  if (!body.is_object() || !body.contains("facebookids") || !body["facebookids"].is_array())
    return Reply::error(400, "a JSON object with facebookids is expected");
  Json credentials = Json::array();
  for (const auto& id : body["facebookids"]) {
    if (!id.is_string() && !id.is_number_integer()) continue;
    std::string text = id.is_string() ? id.get<std::string>() : std::to_string(id.get<std::int64_t>());
    auto r = db_->one("SELECT id FROM players WHERE facebookid=? AND id<>?", {text, c.me});
    if (r) credentials.push_back(publicPlayerJson(r->integer(0)));
  }
  return Reply::ok({{"credentials", credentials}});
}

Reply GameStore::nudge(Call& c, std::int64_t matchId) {
  auto m = matchRow(matchId);
  if (!m || !m->has(c.me)) return Reply::error(403, "not a player of this match");
  // One reminder an hour: a nudge sooner is answered the same and reminds no one.
  auto last = db_->one("SELECT at FROM nudges WHERE match=? AND player=?", {matchId, c.me});
  if (!last || now() - last->integer(0) >= 3600 * 1000)
    db_->run("INSERT OR REPLACE INTO nudges(match, player, at) VALUES(?, ?, ?)", {matchId, c.me, now()});
  return Reply::noContent();
}

}  // namespace devserver
