/*
 * Keeps the accounts, logins and purchases in SQLite and puts the shared checks in front of
 * operations. A request with keys enters through authenticated or reading: its keys are hashed
 * first, then come the version check, the transaction, the comparison with the newest login and at
 * last the operation. The connect operations have no login yet, so they check what the caller
 * shows themselves and end in connected, which records a new login and thereby outdates the
 * earlier one. Operations tell failure by returning an error Reply, so they do their checks before
 * their first write.
 */
#include "devserver/gameStore.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include "devserver/gameRows.h"
#include "devserver/secrets.h"

namespace devserver {

namespace fs = std::filesystem;

namespace {

// Tables come before the indexes on them. The UNIQUE facebookid still allows many guests, as
// SQLite counts NULLs as distinct. The keys of rounds and attempts hold one row per player and
// place, and the txid key of purchases lets a receipt be recorded once.
const std::vector<std::string> schema = {
    "CREATE TABLE players(id INTEGER PRIMARY KEY, kind TEXT NOT NULL, facebookid TEXT UNIQUE, name TEXT,"
    " tokens INTEGER NOT NULL, adsremoved INTEGER NOT NULL DEFAULT 0, boost INTEGER NOT NULL DEFAULT 1,"
    " velkauid TEXT, sellid TEXT, pushtoken TEXT, lastupdate INTEGER NOT NULL)",
    // Only a hash of each double-login token; the newest per player is the valid one.
    "CREATE TABLE logins(id INTEGER PRIMARY KEY, player INTEGER NOT NULL REFERENCES players(id),"
    " tokenhash TEXT NOT NULL)",
    "CREATE INDEX logins_player ON logins(player, id)",
    "CREATE TABLE matches(id INTEGER PRIMARY KEY, p1 INTEGER NOT NULL REFERENCES players(id),"
    " p2 INTEGER NOT NULL REFERENCES players(id), next INTEGER NOT NULL, round INTEGER NOT NULL DEFAULT 0,"
    " israndom INTEGER NOT NULL, popup1 INTEGER NOT NULL DEFAULT 0, popup2 INTEGER NOT NULL DEFAULT 0,"
    " forfeit INTEGER NOT NULL DEFAULT 0, forfeitqvid INTEGER NOT NULL DEFAULT 0, score1 INTEGER, score2 INTEGER,"
    " words TEXT NOT NULL, lastupdate INTEGER NOT NULL, turnsince INTEGER NOT NULL)",
    "CREATE INDEX matches_p1 ON matches(p1)",
    "CREATE INDEX matches_p2 ON matches(p2)",
    "CREATE TABLE randoms(id INTEGER PRIMARY KEY, player INTEGER NOT NULL REFERENCES players(id),"
    " since INTEGER NOT NULL)",
    "CREATE TABLE rounds(match INTEGER NOT NULL REFERENCES matches(id), round INTEGER NOT NULL,"
    " player INTEGER NOT NULL, score INTEGER NOT NULL DEFAULT 0, currentattempt INTEGER NOT NULL DEFAULT 0,"
    " attemptcounter INTEGER NOT NULL DEFAULT 0, huntedwordindex INTEGER NOT NULL DEFAULT 0,"
    " found INTEGER NOT NULL DEFAULT 0, slots TEXT NOT NULL, awarded INTEGER, PRIMARY KEY(match, round, player))",
    "CREATE TABLE attempts(match INTEGER NOT NULL, round INTEGER NOT NULL, player INTEGER NOT NULL,"
    " attemptid INTEGER NOT NULL, huntedwordindex INTEGER NOT NULL, pallix TEXT NOT NULL, word TEXT NOT NULL,"
    " specialaction INTEGER NOT NULL, score INTEGER NOT NULL, lastupdate INTEGER NOT NULL,"
    " PRIMARY KEY(match, round, player, attemptid))",
    "CREATE TABLE powerups(id INTEGER PRIMARY KEY, match INTEGER NOT NULL, round INTEGER NOT NULL,"
    " player INTEGER NOT NULL, typeid INTEGER NOT NULL, currentattempt INTEGER NOT NULL,"
    " huntedwordindex INTEGER NOT NULL, hintletter TEXT NOT NULL, smashletters TEXT NOT NULL,"
    " lastupdate INTEGER NOT NULL)",
    "CREATE TABLE nudges(match INTEGER NOT NULL, player INTEGER NOT NULL, at INTEGER NOT NULL,"
    " PRIMARY KEY(match, player))",
    "CREATE TABLE purchases(txid TEXT PRIMARY KEY, player INTEGER NOT NULL, product TEXT NOT NULL,"
    " at INTEGER NOT NULL)",
};

// The social network's test users; their access tokens are made once per state folder.
const std::vector<std::pair<std::string, std::string>> testUsers = {
    {"100001", "Alice Archer"}, {"100002", "Bram Brook"}, {"100003", "Cora Cole"}, {"100004", "Dan Drake"}};

// A file that opens is the authority, and the built-in test users serve only when none does. A
// damaged file throws instead of being replaced, which would change the tokens already given out.
std::vector<SocialUser> loadOrMakeSocialUsers(const std::string& path) {
  std::vector<SocialUser> users;
  std::ifstream in(path);
  if (in) {
    Json j = Json::parse(in, nullptr, false);
    if (!j.is_array()) throw std::runtime_error("devserver: " + path + " is not a list of users");
    for (const auto& u : j) {
      // A missing field reads as a null here, which is no string, so absent and mistyped values
      // fail alike. The name may be absent.
      if (!u.is_object() || !u.value("id", Json()).is_string() || !u.value("token", Json()).is_string())
        throw std::runtime_error("devserver: a user in " + path + " lacks its id or token");
      users.push_back({u["id"].get<std::string>(), u.value("name", std::string()), u["token"].get<std::string>()});
    }
    return users;
  }
  Json out = Json::array();
  for (const auto& [id, name] : testUsers) {
    users.push_back({id, name, randomHex(20)});
    out.push_back({{"id", id}, {"name", name}, {"token", users.back().token}});
  }
  // Saved before the users are returned, so the next start loads the same tokens instead of making
  // new ones.
  writeFileAtomically(path, out.dump(2) + "\n", true);
  return users;
}

// "1.2.3" -> {1, 2, 3}; nothing when the text does not start with three numbers.
std::optional<std::array<long, 3>> versionOf(const std::string& v) {
  // Text after the third number is ignored: "1.2.3-beta" gives {1, 2, 3}, while "1.2" ends too
  // early and gives nothing.
  std::array<long, 3> out{};
  std::size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    std::size_t start = at;
    while (at < v.size() && std::isdigit(static_cast<unsigned char>(v[at]))) ++at;
    // At most nine digits a number, which fits a 32-bit long, so stol below cannot overflow.
    if (at == start || at - start > 9) return std::nullopt;
    out[static_cast<std::size_t>(i)] = std::stol(v.substr(start, at - start));
    // One character of whatever kind is skipped as the separator; the digits after it are what the
    // next round checks.
    if (i < 2) {
      if (at >= v.size()) return std::nullopt;
      ++at;
    }
  }
  return out;
}

}  // namespace

// A null body means a bare status, whatever the status is: this is how the 827 and 828 answers of
// link go out without JSON.
void Reply::to(Response& out) const {
  if (status == 204 || body.is_null()) {
    out.status = status;
    out.body.clear();
    return;
  }
  out.json(body, status);
}

// The member order in the class matters: options_ is declared before words_, which is built from
// it. In the body, the folder is made first, since the database, the secret and the users file all
// live in it.
GameStore::GameStore(GameOptions options)
    : options_(std::move(options)), words_(options_.wordsFile, options_.cluesFile) {
  if (options_.stateDir.empty()) throw std::runtime_error("devserver: no state folder");
  makePrivateDir(options_.stateDir);
  fs::path dir = options_.stateDir;
  db_ = std::make_unique<Database>((dir / "tindral.sqlite").string(), schemaVersion, schema);
  // The journal files SQLite makes later take the database's mode.
  for (const char* suffix : {"", "-wal", "-shm"}) makePrivateFile((dir / "tindral.sqlite").string() + suffix);
  secret_ = loadOrMakeSecret((dir / "server-secret").string());
  socialUsers_ = loadOrMakeSocialUsers((dir / "social-users.json").string());
  social_ = std::make_unique<SocialNetwork>(socialUsers_);
  // Later starts find the bot by its kind, so it keeps its id and its matches. In a fresh database
  // it is the first player and gets id 1000.
  botId_ = db_->transaction([&] {
    if (auto row = db_->one("SELECT id FROM players WHERE kind='bot'")) return row->integer(0);
    return newPlayer("bot", std::nullopt, std::string("Tindral Bot"));
  });
}

GameStore::~GameStore() = default;

std::int64_t GameStore::now() const {
  // A clock given in the options replaces the system's for the timestamps written here; both count
  // milliseconds.
  if (options_.nowMs) return options_.nowMs();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool GameStore::hasSocialPlayer(const std::string& socialId) {
  return db_->transaction([&] { return db_->one("SELECT id FROM players WHERE facebookid=?", {socialId}).has_value(); });
}

// False for an unknown id too, and for a guest once link has made it a social account.
bool GameStore::isGuestAccount(std::int64_t id) {
  return db_->read([&] { return db_->one("SELECT 1 FROM players WHERE id=? AND kind='guest'", {id}).has_value(); });
}

// The password is derived, not stored: an HMAC of, say, "password:1000" under the server secret,
// cut to 40 characters. It is the same at each login, and a changed secret file changes it for all
// players.
std::string GameStore::passwordOf(std::int64_t id) const {
  return hmacHex(secret_, "password:" + std::to_string(id)).substr(0, 40);
}

// Versions compare number by number, so with a minimum of 1.10.0 a client at 1.9.5 gets 823,
// though as text it would sort higher. If either version cannot be read, the request goes on.
std::optional<Reply> GameStore::versionCheck(const Request& req) const {
  if (options_.minVersion.empty()) return std::nullopt;
  auto min = versionOf(options_.minVersion);
  auto client = versionOf(req.header("clientversion"));
  if (min && client && *client < *min) return Reply::error(823, "update required");
  return std::nullopt;
}

// The version is checked before the transaction starts, so an outdated client costs no database
// work. The Call lives only as long as the operation, which must not keep a reference to it.
Reply GameStore::open(const Request& req, const Op& op) {
  if (auto refused = versionCheck(req)) return *refused;
  return db_->transaction([&] {
    Call c{req};
    return op(c);
  });
}

Reply GameStore::openRead(const Request& req, const Op& op) {
  if (auto refused = versionCheck(req)) return *refused;
  return db_->read([&] {
    Call c{req};
    return op(c);
  });
}

// Reads headers and the secret only, no database, so that the hashing can run before the
// transaction.
GameStore::Keys GameStore::keysOf(const Request& req) const {
  Keys k;
  k.id = parseId(req.header("qvid"));
  std::string password = req.header("password"), token = req.header("doublelogintoken");
  // True only with a readable id, which is what lets checkKeys use the id without testing it
  // again.
  k.passwordOk = k.id && !password.empty() && sameSecret(password, passwordOf(*k.id));
  // Without a token the hash stays empty, and checkKeys refuses that before it looks at the
  // logins.
  if (!token.empty()) k.tokenHash = sha256Hex(token);
  return k;
}

// Only the newest login counts. If a player has logins 7 and 9, the token of 9 passes, that of 7
// gets 822, and one that was not issued to this player gets 401. `c.me` is set on success alone.
std::optional<Reply> GameStore::checkKeys(Call& c, const Keys& k) {
  if (!k.passwordOk || k.tokenHash.empty() || !playerExists(*k.id)) return Reply::error(401, "unknown player or wrong key");
  auto latest = db_->one("SELECT tokenhash FROM logins WHERE player=? ORDER BY id DESC LIMIT 1", {*k.id});
  if (!latest || !sameSecret(latest->text(0), k.tokenHash)) {
    // The token was valid once, so the client learns that another login took over, not that its
    // key is wrong.
    if (db_->one("SELECT 1 FROM logins WHERE player=? AND tokenhash=?", {*k.id, k.tokenHash}))
      return Reply::error(822, "logged in elsewhere");
    return Reply::error(401, "wrong login token");
  }
  c.me = *k.id;
  return std::nullopt;
}

// The version check in open comes before the keys are compared, so an outdated client gets 823
// even when its keys are wrong.
Reply GameStore::authenticated(const Request& req, const Op& op) {
  Keys keys = keysOf(req);
  return open(req, [&](Call& c) {
    if (auto refused = checkKeys(c, keys)) return *refused;
    return op(c);
  });
}

// checkKeys runs on the reading connection here, so it must stay free of writes.
Reply GameStore::reading(const Request& req, const Op& op) {
  Keys keys = keysOf(req);
  return openRead(req, [&](Call& c) {
    if (auto refused = checkKeys(c, keys)) return *refused;
    return op(c);
  });
}

bool GameStore::playerExists(std::int64_t id) { return db_->one("SELECT 1 FROM players WHERE id=?", {id}).has_value(); }

// Must run inside a write transaction: the id is the highest one plus 1, and two callers reading
// the same maximum would choose the same id.
std::int64_t GameStore::newPlayer(const std::string& kind, const std::optional<std::string>& socialId,
                                  const std::optional<std::string>& name) {
  auto next = db_->one("SELECT COALESCE(MAX(id) + 1, 1000) FROM players");
  // Ids start at 1000: an empty table gives 1000, and a highest id of 1041 gives 1042.
  std::int64_t id = std::max<std::int64_t>(1000, next->integer(0));
  std::optional<std::string> shown = name;
  // The name contains the id, so it can be made only now. Other kinds without a name keep a NULL.
  if (!shown && kind == "guest") shown = guestName(id);
  db_->run("INSERT INTO players(id, kind, facebookid, name, tokens, lastupdate) VALUES(?, ?, ?, ?, ?, ?)",
           {id, kind, socialId, shown, startTokens, now()});
  return id;
}

// One word, so that the lobby's "Won vs NAME" tells two guests apart.
std::string GameStore::guestName(std::int64_t id) { return "Player" + std::to_string(id); }

// Gives null for an unknown player. Columns that are NULL are left out of the object, not sent as
// null.
Json GameStore::playerJson(std::int64_t id) {
  auto r = db_->one("SELECT id, facebookid, name, tokens, adsremoved, lastupdate, velkauid FROM players WHERE id=?", {id});
  if (!r) return nullptr;
  // The numbers are positions in the SELECT above, so a column added there must go at the end or
  // these must move with it.
  Json p{{"qvid", r->integer(0)}, {"tokens", r->integer(3)}, {"adsremoved", r->integer(4) != 0},
         {"lastupdate", r->integer(5)}};
  if (!r->isNull(1)) p["facebookid"] = r->text(1);
  if (!r->isNull(2)) p["name"] = r->text(2);
  if (!r->isNull(6)) p["devid"] = r->text(6);
  return p;
}

// Copies a fixed list of fields, so a field added to playerJson does not reach other players
// unless it is named here too.
Json GameStore::publicPlayerJson(std::int64_t id) {
  Json p = playerJson(id);
  if (!p.is_object()) return p;
  Json shown{{"qvid", p["qvid"]}};
  for (const char* key : {"name", "facebookid", "lastupdate"})
    if (p.contains(key)) shown[key] = p[key];
  return shown;
}

Reply GameStore::connected(Call& c, std::int64_t id, bool ownDevice) {
  // An absent value, an empty one or the text "null" becomes an SQL NULL, for which COALESCE below
  // keeps the stored value. Longer values are cut to 200 bytes.
  auto keep = [&](const char* key) -> std::optional<std::string> {
    std::string v = c.req.param(key);
    if (v.empty() || v == "null") return std::nullopt;
    return v.substr(0, 200);
  };
  if (ownDevice)
    db_->run("UPDATE players SET velkauid=COALESCE(?, velkauid), sellid=COALESCE(?, sellid),"
             " pushtoken=COALESCE(?, pushtoken), lastupdate=? WHERE id=?",
             {keep("velkauid"), keep("sellid"), keep("pushtoken"), now(), id});
  // The new row becomes the player's newest login, so a device logged in before gets 822 at its
  // next request. The token itself goes out in the answer only; the table holds its hash.
  std::string token = randomHex(16);
  db_->run("INSERT INTO logins(player, tokenhash) VALUES(?, ?)", {id, sha256Hex(token)});
  Json answer = playerJson(id);
  answer["currentversion"] = options_.currentVersion;
  answer["doublelogintoken"] = token;
  answer["password"] = passwordOf(id);
  c.me = id;
  return Reply::ok(answer);
}

// The parameter goes before the header as the source of the id. With a key, the id must exist and
// match, so an id that is gone gets 401; the same id without a key gets a new guest.
Reply GameStore::connectQv(Call& c) {
  std::string idText = c.req.param("qvid");
  if (idText.empty() || idText == "null") idText = c.req.header("qvid");
  auto id = parseId(idText);
  std::string password = c.req.header("password");
  auto kind = id ? db_->one("SELECT kind FROM players WHERE id=?", {*id}) : std::nullopt;
  if (id && !password.empty()) {
    // The bot is refused even with its right key, since its row is no account to log in to.
    if (!kind || kind->text(0) == "bot" || !sameSecret(password, passwordOf(*id)))
      return Reply::error(401, "unknown player or wrong key");
    return connected(c, *id);
  }
  // No key: a known account, a guest's too, must show its key; it is never handed to a new
  // guest in its place. Only a caller without a known id gets a new guest.
  if (kind) return Reply::error(401, "this account needs its key");
  return connected(c, newPlayer("guest", std::nullopt, std::nullopt));
}

Reply GameStore::connectDev(Call& c) {
  // Has to stay the first step, because nothing after it asks for a key.
  if (!options_.developerLogins) return Reply::error(403, "developer logins are off on this server");
  auto id = parseId(c.req.param("qvid"));
  auto kind = id ? db_->one("SELECT kind FROM players WHERE id=?", {*id}) : std::nullopt;
  if (!kind || kind->text(0) == "bot") return Reply::error(404, "no such player");
  // A developer looks into the account from another device: its own device's ids and push
  // token stay.
  return connected(c, *id, false);
}

// The first login with a social id makes its player, and later ones find that player by the id.
// The name is taken from the network only when the player is made.
Reply GameStore::connectSocial(Call& c, const std::string& socialId, const std::string& token) {
  auto user = social_->account(socialId);
  if (!user || !social_->tokenMatches(socialId, token)) return Reply::error(401, "bad social token");
  auto row = db_->one("SELECT id FROM players WHERE facebookid=?", {socialId});
  std::int64_t id = row ? row->integer(0) : newPlayer("social", socialId, user->name);
  return connected(c, id);
}

Reply GameStore::link(Call& c, bool checkOnly) {
  std::string socialId = c.req.header("facebookid");
  auto user = social_->account(socialId);
  std::string token = c.req.header("facebookaccesstoken");
  if (!user || !social_->tokenMatches(socialId, token)) return Reply::error(401, "bad social token");
  auto owner = db_->one("SELECT id FROM players WHERE facebookid=?", {socialId});
  // A social id that already belongs to the caller does not count as taken.
  bool takenByOther = owner && owner->integer(0) != c.me;
  auto kind = db_->one("SELECT kind FROM players WHERE id=?", {c.me});
  bool guest = kind && kind->text(0) == "guest";
  // A check ends here, before anything is written: 827 for a guest whose social id no other player
  // holds, 828 otherwise.
  if (checkOnly) return Reply{guest && !takenByOther ? 827 : 828, nullptr};
  if (takenByOther) return Reply::error(409, "that social account has a player already");
  // The row keeps its id, so tokens and matches stay with the player, and so does the password,
  // which depends on the id alone.
  db_->run("UPDATE players SET kind='social', facebookid=?, name=?, lastupdate=? WHERE id=?",
           {socialId, user->name, now(), c.me});
  return Reply::noContent();
}

// Unlike connected, this has no COALESCE: a value left out is stored as NULL, so a call replaces
// all three.
Reply GameStore::updatePush(Call& c) {
  auto keep = [&](const char* key) -> std::optional<std::string> {
    std::string v = c.req.param(key);
    if (v.empty() || v == "null") return std::nullopt;
    return v.substr(0, 200);
  };
  db_->run("UPDATE players SET velkauid=?, sellid=?, pushtoken=? WHERE id=?",
           {keep("velkauid"), keep("sellid"), keep("pushtoken"), c.me});
  return Reply::noContent();
}

// The receipt row and the credit are written in the same transaction, so that a resend finds both
// or neither.
Reply GameStore::creditPurchase(Call& c, const std::string& transaction, const std::string& product) {
  // An unknown product is refused before the receipt is recorded, so its transaction id remains
  // unused.
  const Product* p = productById(product);
  if (!p) return Reply::error(402, "unknown product");
  auto done = db_->one("SELECT player FROM purchases WHERE txid=?", {transaction});
  if (done) {
    // A receipt credits once. Its own player sending it again (a resend after a lost answer,
    // a restore) is answered as the first time and credited nothing; anyone else is refused.
    if (done->integer(0) != c.me) return Reply::error(402, "receipt already used");
    return Reply::ok(playerJson(c.me));
  }
  db_->run("INSERT INTO purchases(txid, player, product, at) VALUES(?, ?, ?, ?)", {transaction, c.me, product, now()});
  // Tokens add up, while the other two keep the higher value: a boost of 2 stays 2 after buying a
  // product with boost 1, and removed ads stay removed.
  db_->run("UPDATE players SET tokens=tokens+?, adsremoved=MAX(adsremoved, ?), boost=MAX(boost, ?), lastupdate=?"
           " WHERE id=?",
           {p->tokens, p->removesAds, p->boost, now(), c.me});
  return Reply::ok(playerJson(c.me));
}

}  // namespace devserver
