// Matches, rounds, attempts, power-ups, the profile and nudges.
#include "devserver/gameRows.h"
#include "devserver/routes/routes.h"

namespace devserver {

namespace {

// An operation on the match (and player) the path names; a path id that is no id is 404.
GameStore::Op onMatch(std::function<Reply(GameStore::Call&, std::int64_t)> op) {
  // The returned operation owns its copy of op, since it runs long after onMatch has returned.
  // Group 1 of the route's pattern must be the match id.
  return [op](GameStore::Call& c) {
    auto g = capturedId(c.req, 1);
    // The patterns accept digit runs of any length, so matching one does not prove that the number
    // fits 64 bits. When no id comes out, op is not called.
    return g ? op(c, *g) : Reply::error(404, "no such match");
  };
}

GameStore::Op onMatchAndPlayer(std::function<Reply(GameStore::Call&, std::int64_t, std::int64_t)> op) {
  return [op](GameStore::Call& c) {
    // Group 1 is the match and group 2 the player. Both are plain 64-bit numbers, so the compiler
    // would not notice a pattern or a lambda that swapped them.
    auto g = capturedId(c.req, 1), p = capturedId(c.req, 2);
    return g && p ? op(c, *g, *p) : Reply::error(404, "no such match or player");
  };
}

}  // namespace

void addGameRoutes(Routes& r) {
  // The lambdas below keep this reference, so the store must live as long as the server can call
  // them.
  GameStore& s = r.store;
  r.authenticated("1710", "POST", "/rest/game/create", [&s](GameStore::Call& c) {
    // The id may come from the query or from a form body, which Routes::authenticated unpacks
    // before the operation runs.
    auto id = parseId(c.req.param("fqvid"));
    return id ? s.createMatch(c, *id) : Reply::error(404, "no such player");
  });
  r.authenticated("1711", "POST", "/rest/game/random", [&s](GameStore::Call& c) { return s.requestRandom(c); });
  r.authenticated("1712", "POST", "/rest/game/facebookcreate",
                  [&s](GameStore::Call& c) { return s.createSocialMatch(c, c.req.param("friendfacebookid")); });
  r.reading("1714", "GET", "/rest/game/actives/([0-9]+)", [&s](GameStore::Call& c) {
    auto p = capturedId(c.req, 1);
    // An id that does not parse gets the 403 of a foreign player's list here, not the 404 that
    // onMatch gives.
    return p ? s.actives(c, *p) : Reply::error(403, "only your own games");
  });
  r.reading("1717", "GET", "/rest/game/completed/([0-9]+)", [&s](GameStore::Call& c) {
    auto p = capturedId(c.req, 1);
    return p ? s.completed(c, *p) : Reply::error(403, "only your own games");
  });
  r.reading("1715", "POST", "/rest/game/qvlist/facebook", [&s](GameStore::Call& c) { return s.playingFriends(c); });
  r.reading("1716", "GET", "/rest/game/turns/([0-9]+)/([0-9]+)",
                  onMatchAndPlayer([&s](GameStore::Call& c, std::int64_t g, std::int64_t p) { return s.rounds(c, g, p); }));
  r.authenticated("1719", "POST", "/rest/game/attempts/save/([0-9]+)/([0-9]+)",
                  onMatchAndPlayer([&s](GameStore::Call& c, std::int64_t g, std::int64_t p) {
                    return s.saveAttempt(c, g, p);
                  }));
  r.reading("1718", "GET", "/rest/game/attempts/([0-9]+)/([0-9]+)",
                  onMatchAndPlayer([&s](GameStore::Call& c, std::int64_t g, std::int64_t p) {
                    return s.attempts(c, g, p);
                  }));
  r.authenticated("1720", "POST", "/rest/game/startturn/([0-9]+)/([0-9]+)",
                  onMatchAndPlayer([&s](GameStore::Call& c, std::int64_t g, std::int64_t p) {
                    return s.startTurn(c, g, p);
                  }));
  r.authenticated("1722", "POST", "/rest/game/skipword/([0-9]+)",
                  onMatch([&s](GameStore::Call& c, std::int64_t g) { return s.skipWord(c, g); }));
  // The last argument of powerUp picks the kind: 1 for hint, 2 for smash and, further down, 0 for
  // clue. The numbers do not follow the order of the routes.
  r.authenticated("1723", "POST", "/rest/game/powerups/hint/([0-9]+)",
                  onMatch([&s](GameStore::Call& c, std::int64_t g) { return s.powerUp(c, g, 1); }));
  r.authenticated("1724", "POST", "/rest/game/powerups/smash/([0-9]+)",
                  onMatch([&s](GameStore::Call& c, std::int64_t g) { return s.powerUp(c, g, 2); }));
  r.authenticated("1725", "POST", "/rest/game/powerups/clue/([0-9]+)",
                  onMatch([&s](GameStore::Call& c, std::int64_t g) { return s.powerUp(c, g, 0); }));
  // onMatch reads only group 1, so the round in group 2 is parsed inside the lambda and has its
  // own 404.
  r.reading("1726", "GET", "/rest/game/powerups/history/([0-9]+)/([0-9]+)",
                  onMatch([&s](GameStore::Call& c, std::int64_t g) {
                    auto round = parseIndex(c.req.matches.at(2));
                    return round ? s.powerUpHistory(c, g, *round) : Reply::error(404, "no such round");
                  }));
  // No id in the path: the profile is that of the player the call was made as.
  r.reading("1729", "GET", "/rest/game/profile", [&s](GameStore::Call& c) { return Reply::ok(s.playerJson(c.me)); });
  r.authenticated("1734", "POST", "/rest/game/nudge/([0-9]+)",
                  onMatch([&s](GameStore::Call& c, std::int64_t g) { return s.nudge(c, g); }));
  // The digits-only group keeps this pattern off sibling paths such as /rest/game/profile.
  r.reading("1713", "GET", "/rest/game/([0-9]+)",
                  onMatch([&s](GameStore::Call& c, std::int64_t g) { return s.game(c, g); }));
}

}  // namespace devserver
