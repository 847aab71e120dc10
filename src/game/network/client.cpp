/*
 * Builds the requests of the game-server protocol and hands them to the request queue. A request
 * method turns its arguments into a path and perhaps a body, packs them in a Spec and calls send,
 * which adds the address and headers and gives the queue a function for sending again; the
 * dictionary download alone goes to the queue directly. The headers are read from the login state
 * at each send, so a repeat after a new login carries the new values. Rounds, attempts and
 * power-up types count from 1 in the game and from 0 on the wire. The keystore functions here look
 * up kept login keys and move unusable ones aside.
 */
#include "network/client.h"

#include <set>
#include <stdexcept>

#include "app.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "engine/keystore/protectedStore.h"
#include "engine/net/percentEncode.h"
#include "network/answerDecoder.h"
#include "network/secretMasker.h"
#include "plugins/nativeWrapper.h"
#include "startup/constants.h"
#include "startup/settings.h"
#include "startup/utils.h"
#include "startup/variables.h"

namespace game {

Client& App::client() { return module<Client>(); }

const Client::Methods Client::methods{};

namespace {

// A string is taken as it is, because dump would put quotes around it. Other values use their JSON
// text: 3 gives "3", true gives "true".
std::string scalarText(const engine::Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "null";
  return v.dump();
}

// Runs while the Client is being constructed, so the app's options and, without a named keystore,
// its file system must be ready by then.
std::string keystoreDir(App& app) {
  if (!app.options().keystoreDir.empty()) return app.options().keystoreDir;
  return app.rt().files().dir(engine::BaseDir::documents) + "/.keystore";
}

}  // namespace

Client::Client(App& app) : app_(app), store_(std::make_unique<engine::ProtectedStore>(keystoreDir(app))) {
  // Only this copy writes in the keystore of its own documents folder; one named with
  // --keystore may be shared.
  store_->removeStaleTemporaries(app_.options().keystoreDir.empty() ? 0 : App::kSharedFolderStaleSeconds);
  // A shared folder that is also this store's own gets no second store, since readKey would only
  // look in the same place twice. The two are compared as text.
  const std::string& shared = app_.options().sharedKeystoreDir;
  if (!shared.empty() && shared != store_->directory()) sharedStore_ = std::make_unique<engine::ProtectedStore>(shared);
  // The provider keeps the app and asks it for the client at each call, so it holds no pointer to
  // this Client.
  App* a = &app_;
  // One set before (a test's stand-in server) stays.
  if (!app_.utils().hasServerURLProvider())
    app_.utils().setServerURLProvider([a] { return a->client().getServerURL(); });
}

// Defined here because the header only declares ProtectedStore, and destroying a unique_ptr needs
// the complete type.
Client::~Client() = default;

// The store has three outcomes: a key, no key with an error (held but unusable), and no key
// without an error (not held). `why` is written only when nothing is returned.
std::optional<std::string> Client::readKey(const std::string& name, std::string& why) {
  std::string error;
  auto key = store_->read(name, &error);
  // Only a key this store does not hold at all may come from the shared one: one it holds
  // but cannot use belongs to this folder's account.
  if (!key && error.empty() && sharedStore_) {
    key = sharedStore_->read(name, &error);
    // Copied, not moved: another documents folder may still need the shared one.
    if (key && !key->empty()) store_->write(name, *key);
  }
  // An empty key counts as unusable, and one found in the shared store was not copied above. The
  // reason then reads "its key cannot be used: it is empty", while a key found nowhere gives "its
  // key is missing".
  if (key && key->empty()) error = "it is empty";
  if (key && error.empty()) return key;
  why = error.empty() ? "its key is missing" : "its key cannot be used: " + error;
  return std::nullopt;
}

void Client::setAside(const std::string& fileName, const std::string& why) {
  auto& files = app_.rt().files();
  // The file may end up under another name than the one asked for, if that is taken, so the key is
  // given the name really used. When the rename gives no name, the key is still moved aside, under
  // the plain .bad name.
  auto kept = files.renameToFreeName(fileName, fileName + ".bad", engine::BaseDir::documents);
  // The key goes with its file, under the same name where it is free: the next login's key
  // would replace it.
  auto keptKey = store_->setAside(fileName, kept.value_or(fileName + ".bad"));
  std::string line = "Credentials: " + files.path(fileName, engine::BaseDir::documents) + " cannot be used (" + why + ")";
  if (kept) line += "; it is kept as " + *kept;
  // The wording depends on whether the file was kept as well: "and its key as" continues that part
  // of the sentence, "its key is kept as" stands alone.
  if (keptKey) line += std::string(kept ? " and its key as " : "; its key is kept as ") + store_->directory() + "/" + *keptKey;
  app_.utils().printError(line);
}

std::string Client::escape(const std::string& text) { return engine::percentEncode(text); }

// For example, attemptid 2 with powerup [0, 3] gives "attemptid=2&powerup=[0,3]". An empty map
// gives an empty text.
std::string Client::toServerFormat(const engine::Json& map) {
  if (!map.is_object()) throw std::invalid_argument("Client.toServerFormat cannot convert this type.");
  std::string out;
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (!out.empty()) out += '&';
    out += escape(it.key()) + '=';
    const engine::Json& v = it.value();
    if (v.is_array()) {
      out += '[';
      bool first = true;
      for (auto& e : v) {
        if (!first) out += ',';
        first = false;
        // Each element is encoded by itself, before the commas are added, so the separators stay
        // readable. A list or map inside a list is not refused: it goes out as its encoded JSON
        // text.
        out += escape(scalarText(e));
      }
      out += ']';
    } else if (v.is_object()) {
      // Only a map standing directly as a value is refused, and the text built so far is lost with
      // the exception.
      throw std::invalid_argument("Client.toServerFormat cannot convert this type.");
    } else {
      out += escape(scalarText(v));
    }
  }
  return out;
}

// Callers append paths that have no leading slash, so each result must end in one: "host:8443"
// becomes "host:8443/". An address that already ends in a slash is kept as it is.
std::string Client::serverHost() const {
  if (!app_.options().serverHost.empty()) {
    std::string h = app_.options().serverHost;
    if (h.back() != '/') h += '/';
    return h;
  }
  // A switch that is absent, not a string or empty is passed over and the default is used.
  if (auto* s = app_.variables().get("Server"); s && s->is_string() && !s->get<std::string>().empty()) {
    std::string h = s->get<std::string>();
    if (h.back() != '/') h += '/';
    return h;
  }
  return defaultHost;
}

std::string Client::getServerURL() const { return "https://" + serverHost(); }

// The names in brackets are placeholders that replaceURLSwitches fills in. Android's address ends
// in the platform, the other one in the purchase type.
std::string Client::getUpdateURL() {
  std::string tail = app_.constants().android ? "[platform]" : "[purchaseType]";
  return app_.utils().replaceURLSwitches("[serverurl]redirector/update" + tail);
}

void Client::rememberSecret(const std::string& secret) const {
  // One mask for every log line and for the platform SDK's lines and tracking values.
  app_.secretMasker().remember(secret);
}

std::map<std::string, std::string> Client::plainHeaders(bool json) const {
  std::map<std::string, std::string> h;
  h["clientversion"] = app_.utils().getVersion();
  h["Client-Platform"] = app_.constants().android ? "android" : "ios";
  if (json) h["Content-Type"] = "application/json";
  return h;
}

std::map<std::string, std::string> Client::buildHeaders(bool rest, bool json) const {
  std::map<std::string, std::string> h = plainHeaders(json);
  // The two ids, unlike the secrets, go with static files too. Each is left out while it is
  // unknown, as before the first login.
  if (playerId_) h["qvid"] = *playerId_;
  const auto& fb = app_.playerData().localPlayer1()->facebookData;
  if (fb.fbId) h["facebookid"] = *fb.fbId;
  // The secrets travel on REST calls only.
  if (!rest) return h;
  if (token_) h["doublelogintoken"] = *token_;
  if (password_) h["password"] = *password_;
  // This token belongs to the player data and not to this class, so it is given to the mask here,
  // right before it travels.
  if (fb.token) {
    rememberSecret(*fb.token);
    h["facebookaccesstoken"] = *fb.token;
  }
  return h;
}

// The common path of the requests built from a Spec. The callbacks move into the queue's request
// object, and that same object is used again for each repeat.
void Client::send(Spec spec, Ok ok, Fail fail, Unanswered unanswered) {
  RequestInfo info;
  info.reqType = spec.type;
  info.msg = spec.msg;
  info.nbRetries = spec.retries;
  // A sequential request is also a blocking one; the Spec has a single flag for both.
  info.isSequential = info.isBlocking = spec.sequential;
  info.quiet = spec.quiet;
  std::string url = (spec.rest ? getServerURL() : getStaticURL()) + spec.path;
  // The queue may call the resend function after this Client is gone. The weak pointer expires
  // with `alive_`, and the function then returns before it touches `this`.
  std::weak_ptr<const void> alive = alive_;
  // The address and the Spec are copied in, so a repeat goes to the same host with the same body
  // even if the server setting has changed since. Only the headers are built again.
  auto resend = [this, alive, url, spec](const RequestPtr& r) {
    if (alive.expired()) return;
    app_.requestManager().sendRequest(buildHeaders(spec.rest, spec.json), url, spec.method, r, spec.body);
  };
  auto& rm = app_.requestManager();
  auto request = rm.createRequest(std::move(info), std::move(ok), std::move(fail), resend);
  // Set before the first send, so that it is in place however soon the request ends.
  request->unanswered = std::move(unanswered);
  rm.sendRequest(buildHeaders(spec.rest, spec.json), url, spec.method, request, spec.body);
}

// Adapts a callback without arguments to the answer type. An empty one is accepted and does
// nothing when the answer comes.
Client::Ok Client::ignoreAnswer(Callback cb) {
  return [cb = std::move(cb)](const ServerAnswer&) {
    if (cb) cb();
  };
}

// Throws before anything is sent, so no request goes out with a gap in its path. The id is
// returned already encoded for use in an address.
std::string Client::idOf(const data::MatchPtr& match) const {
  if (!match || !match->id) throw std::invalid_argument("Client: a request needs a match with an id");
  return escape(match->id->text());
}

// The same rule as idOf, for a player: a null player or one without an id throws.
std::string Client::playerIdOf(const data::PlayerPtr& player) {
  if (!player || !player->kavoData.qvId) throw std::invalid_argument("Client: a request needs a player with an id");
  return escape(player->kavoData.qvId->text());
}

// --- the request table

void Client::getKestrunConfigFile(Ok ok, Fail fail, Unanswered unanswered) {
  // The bare values are, in order: type, name, retries, sequential, method, REST call, path, then
  // optionally body and JSON. The second false makes this a static file, sent without the secrets.
  send({"1706", "getKestrunConfigFile", app_.constants().commonGetRequestRetries, false, "GET", false,
        "content/kestrun.json"},
       std::move(ok), std::move(fail), std::move(unanswered));
}

void Client::getAboutPage(Ok ok, Fail fail) {
  // Quiet: the start-up fetches it in the background, and a failure keeps the earlier page.
  Spec spec{"1707", "getAboutPage", app_.constants().commonGetRequestRetries, false, "GET", false,
            "content/web/about.html"};
  // Set separately because the constructor of Spec does not take it.
  spec.quiet = true;
  send(std::move(spec), std::move(ok), std::move(fail));
}

void Client::createMatch(const data::MatchPtr& match, Ok ok, Fail fail) {
  if (!match) throw std::invalid_argument("Client: createMatch needs a match");
  // Each field is sent only when the match has it, so a match with neither gives an empty body.
  // The match needs no id here, unlike in the requests that go through idOf.
  engine::Json form = engine::Json::object();
  if (match->player2) form["fqvid"] = match->player2->text();
  if (match->friendfacebookid) form["friendFacebookId"] = *match->friendfacebookid;
  send({"1710", "createMatch", app_.constants().postRequestRetries, false, "POST", true, "rest/game/create",
        toServerFormat(form)},
       std::move(ok), std::move(fail));
}

void Client::playRandom(Ok ok, Fail fail) {
  send({"1711", "playRandom", app_.constants().postRequestRetries, false, "POST", true, "rest/game/random"},
       std::move(ok), std::move(fail));
}

void Client::createFacebookMatch(const std::string& socialId, Ok ok, Fail fail) {
  send({"1712", "createFacebookMatch", app_.constants().postRequestRetries, false, "POST", true,
        "rest/game/facebookcreate", toServerFormat({{"friendfacebookid", socialId}})},
       std::move(ok), std::move(fail));
}

void Client::getGame(const data::MatchPtr& match, Ok ok, Fail fail) {
  std::string path = "rest/game/" + idOf(match);
  const auto& local = app_.playerData().localPlayer1();
  // The opponent: player2 when the local player is player1, else player1, which is also the choice
  // while the local id is unknown. Without an opponent the parameter stays in the path with an
  // empty value.
  std::optional<data::Id> other =
      (local->kavoData.qvId && match->player1 == local->kavoData.qvId) ? match->player2 : match->player1;
  path += "?fqvid=" + (other ? escape(other->text()) : std::string());
  send({"1713", "getGame", app_.constants().commonGetRequestRetries, false, "GET", true, path}, std::move(ok),
       std::move(fail));
}

void Client::getActiveGames(const data::PlayerPtr& player, Ok ok, Fail fail) {
  send({"1714", "getActiveGames", app_.constants().commonGetRequestRetries, false, "GET", true,
        "rest/game/actives/" + playerIdOf(player)},
       std::move(ok), std::move(fail));
}

// Asks about the listed playing friends and the opponents of all non-random matches, each id once.
// The queue gets a JSON body here, where the other POST requests with a body send form text.
void Client::getPlayingFriendsData(Ok ok, Fail fail) {
  const auto& local = app_.playerData().localPlayer1();
  std::vector<std::string> ids;
  std::set<std::string> seen;
  auto add = [&](const std::optional<std::string>& id) {
    // The set only tells whether an id is new; the vector keeps the order of finding. Friends a
    // and b followed by opponents b, an empty id and c give a, b, c.
    if (id && !id->empty() && seen.insert(*id).second) ids.push_back(*id);
  };
  for (auto& f : local->facebookData.playingFriends) add(f.id);
  auto opponents = [&](const std::vector<std::pair<int, data::MatchPtr>>& list) {
    for (auto& [pos, m] : list) {
      // Opponents of random matches are left out; a match without the flag counts as not random.
      if (!m || m->isRandom.value_or(false)) continue;
      // The id of the other side is wanted: `friendfacebookid` when the local player is player1,
      // `facebookid` otherwise.
      bool first = local->kavoData.qvId && m->player1 == local->kavoData.qvId;
      add(first ? m->friendfacebookid : m->facebookid);
    }
  };
  opponents(app_.matchData().activeMatchesIter());
  opponents(app_.matchData().completedMatchesIter());
  // With no ids at all the list is empty and the request is still sent.
  std::string body = engine::Json{{"facebookids", ids}}.dump();
  app_.utils().log("JSON", body);
  Spec spec{"1715", "getPlayingFriendsData", app_.constants().commonGetRequestRetries, false, "POST", true,
            "rest/game/qvlist/facebook", body, true};
  send(std::move(spec), std::move(ok), std::move(fail));
}

void Client::getMatchRounds(const data::MatchPtr& match, Ok ok, Fail fail) {
  send({"1716", "getMatchRounds", app_.constants().commonGetRequestRetries, false, "GET", true,
        "rest/game/turns/" + idOf(match) + "/" + playerIdOf(app_.playerData().localPlayer1())},
       std::move(ok), std::move(fail));
}

void Client::getCompletedGames(const data::PlayerPtr& player, Ok ok, Fail fail) {
  send({"1717", "getCompletedGames", app_.constants().commonGetRequestRetries, false, "GET", true,
        "rest/game/completed/" + playerIdOf(player)},
       std::move(ok), std::move(fail));
}

void Client::getAtt(const data::MatchPtr& match, const data::PlayerPtr& player, Ok ok, Fail fail) {
  send({"1718", "getAtt", app_.constants().commonGetRequestRetries, false, "GET", true,
        "rest/game/attempts/" + idOf(match) + "/" + playerIdOf(player)},
       std::move(ok), std::move(fail));
}

void Client::saveAtt(const data::MatchPtr& match, const data::PlayerPtr& player, int attempt,
                     const std::string& hunted, const std::string& guess, Ok ok, Fail fail) {
  // Taken first because both calls check their argument: the lines below dereference the match,
  // the player and their ids without another test.
  std::string mid = idOf(match), pid = playerIdOf(player);
  // In round 2, a first attempt goes out as roundid 1 and attemptid 0. The ids are read again as
  // plain text instead of using `mid` and `pid`, which are already encoded and would be encoded
  // twice by toServerFormat.
  engine::Json form = {{"gameid", match->id->text()},
                       {"roundid", match->getCurrentRound() - 1},
                       {"qvid", player->kavoData.qvId->text()},
                       {"attemptid", attempt - 1},
                       {"pallix", hunted},
                       {"wordattempt", guess}};
  // Sent as sequential, like the skip and power-up reports of the same turn.
  send({"1719", "saveAtt", app_.constants().gameSilentRequestRetries, true, "POST", true,
        "rest/game/attempts/save/" + mid + "/" + pid, toServerFormat(form)},
       std::move(ok), std::move(fail));
}

void Client::startRound(const data::MatchPtr& match, const data::PlayerPtr& player, const std::vector<int>& types,
                        Ok ok, Fail fail) {
  // Resolved before the list is built, so a match or player without an id throws at once.
  std::string mid = idOf(match), pid = playerIdOf(player);
  engine::Json list = engine::Json::array();
  // Types 1 and 4 go out as "powerup=[0,3]"; no types at all as "powerup=[]".
  for (int t : types) list.push_back(t - 1);
  send({"1720", "startround", app_.constants().postRequestRetries, false, "POST", true,
        "rest/game/startturn/" + mid + "/" + pid, toServerFormat({{"powerup", list}})},
       std::move(ok), std::move(fail));
}

// Does not use send, because the answer goes to a file through startDownload and not through a
// normal request. No retry count is set, so the default of RequestInfo holds.
void Client::getDictionary(const std::string& directory, const std::string& fileName, Ok ok, Fail fail,
                           Unanswered unanswered) {
  RequestInfo info;
  info.reqType = "1721";
  info.msg = "getDictionary";
  App* app = &app_;
  auto& rm = app_.requestManager();
  // The queue asks for a resend function, but this one cannot start the download again: it only
  // logs that. It captures the app and not this Client, so it needs no check of `alive_`.
  auto request = rm.createRequest(std::move(info), std::move(ok), std::move(fail), [app](const RequestPtr&) {
    app->utils().printError("getDictionary retry Command not available.");
  });
  request->unanswered = std::move(unanswered);
  // The last argument passes the size limit for the dictionary, which is kept with the decoder.
  rm.startDownload(getStaticURL() + "content/dictionary.txt", request, directory, fileName,
                   AnswerDecoder::maxDictionaryBytes);
}

engine::Json Client::turnPlace(const data::MatchPtr& match, int attempt) {
  // Checked here as well, because the hint and smash reports call this before idOf has looked at
  // the match. Round 3 with attempt 2 gives roundid 2 and attemptid 1.
  if (!match) throw std::invalid_argument("Client: a turn report needs a match");
  return {{"roundid", match->getCurrentRound() - 1}, {"attemptid", attempt - 1}};
}

void Client::skipWordUsed(const data::MatchPtr& match, int attempt, Ok ok, Fail fail) {
  // A skip needs no more than its place in the turn, so the body is turnPlace alone.
  send({"1722", "skipWordUsed", app_.constants().gameSilentRequestRetries, true, "POST", true,
        "rest/game/skipword/" + idOf(match), toServerFormat(turnPlace(match, attempt))},
       std::move(ok), std::move(fail));
}

void Client::powerUpHintUsed(const data::MatchPtr& match, int attempt, const std::string& letter, Ok ok, Fail fail) {
  engine::Json form = turnPlace(match, attempt);
  // Added to the fields of the place, so the report tells both when the hint was used and which
  // letter it gave.
  form["letter"] = letter;
  send({"1723", "powerUpHintUsed", app_.constants().gameSilentRequestRetries, true, "POST", true,
        "rest/game/powerups/hint/" + idOf(match), toServerFormat(form)},
       std::move(ok), std::move(fail));
}

void Client::powerUpSmashUsed(const data::MatchPtr& match, int attempt, const std::string& letters, Ok ok,
                              Fail fail) {
  engine::Json form = turnPlace(match, attempt);
  // The letters travel as one string in a single field, not as a list.
  form["letters"] = letters;
  send({"1724", "powerUpSmashUsed", app_.constants().gameSilentRequestRetries, true, "POST", true,
        "rest/game/powerups/smash/" + idOf(match), toServerFormat(form)},
       std::move(ok), std::move(fail));
}

// The clue has no parameter name because its text is not sent; the server is told only where in
// the turn it was used.
void Client::powerUpClueUsed(const data::MatchPtr& match, int attempt, const std::string&, Ok ok, Fail fail) {
  send({"1725", "powerUpClueUsed", app_.constants().gameSilentRequestRetries, true, "POST", true,
        "rest/game/powerups/clue/" + idOf(match), toServerFormat(turnPlace(match, attempt))},
       std::move(ok), std::move(fail));
}

// Round 1 is asked for as 0 at the end of the path. Here too the match must have an id.
void Client::getPowerUpsHistory(const data::MatchPtr& match, int round, Ok ok, Fail fail) {
  send({"1726", "getPowerUpsHistory", app_.constants().commonGetRequestRetries, false, "GET", true,
        "rest/game/powerups/history/" + idOf(match) + "/" + std::to_string(round - 1)},
       std::move(ok), std::move(fail));
}

void Client::getDiscoveryInfo(Ok ok, Fail fail) {
  // The placeholders are filled in here because send adds the path to the address as it stands.
  std::string path = app_.utils().replaceURLSwitches("content/discovery/discovery-[platform]-[purchaseType].json");
  send({"1727", "getDiscoveryInfo", app_.constants().commonGetRequestRetries, false, "GET", false, path},
       std::move(ok), std::move(fail));
}

void Client::verifyMTX(const Receipt& receipt, Ok ok, Fail fail, Unanswered unanswered) {
  bool android = app_.constants().android;
  // Android sends two form fields, the signed data and its signature. Otherwise the receipt is a
  // single field put together by hand, so its encoding is entirely up to encodeReceipt and
  // toServerFormat does not see it.
  std::string body = android ? toServerFormat({{"signeddata", receipt.signedData}, {"signature", receipt.signature}})
                             : "receipt=" + Utils::encodeReceipt(receipt.receipt);
  send({"1728", "verifyMTX", app_.constants().postRequestRetries, false, "POST", true,
        std::string("rest/mtx/") + (android ? "android" : "apple"), body},
       std::move(ok), std::move(fail), std::move(unanswered));
}

void Client::getPlayerProfile(Ok ok, Fail fail) {
  send({"1729", "getPlayerProfile", app_.constants().commonGetRequestRetries, false, "GET", true,
        "rest/game/profile"},
       std::move(ok), std::move(fail));
}

void Client::updatePushData(const std::string& deviceUserId, const std::string& sellId, Ok ok, Fail fail) {
  auto token = app_.settings().get("pushToken");
  // A push token that is missing or not a string is sent as the text "null", so the field is
  // present in each request.
  std::string push = token && token->is_string() ? token->get<std::string>() : "null";
  send({"1730", "updatePushData", app_.constants().postRequestRetries, false, "POST", true, "rest/connect/updatepush",
        toServerFormat({{"velkauid", deviceUserId}, {"sellid", sellId}, {"pushtoken", push}})},
       std::move(ok), std::move(fail));
}

void Client::getStoreInfo(Ok ok, Fail fail, Unanswered unanswered) {
  std::string path = app_.utils().replaceURLSwitches("content/store/items-[platform]-[purchaseType].json");
  send({"1731", "getStoreInfo", app_.constants().commonGetRequestRetries, false, "GET", false, path},
       std::move(ok), std::move(fail), std::move(unanswered));
}

void Client::checkFacebookLink(Ok ok) {
  // No failure callback is passed on, so the caller hears only of an answer that reaches `ok`.
  send({"1733", "checkFacebookLink", app_.constants().commonGetRequestRetries, false, "GET", true,
        "rest/connect/link/facebook?checklinkonly=true"},
       std::move(ok), {});
}

void Client::sendNudge(const data::MatchPtr& match, Ok ok) {
  // The match is named in the path alone and the body stays empty. As with the link check, there
  // is no failure callback.
  send({"1734", "nudge", app_.constants().nudgeGetRequestRetries, false, "POST", true,
        "rest/game/nudge/" + idOf(match)},
       std::move(ok), {});
}

// --- the turn's calls

void Client::startRound(const data::MatchPtr& match, const data::PlayerPtr& player, const std::vector<int>& types,
                        Callback cb, FailCallback fail) {
  // ignoreAnswer gives an Ok, and that type selects the overload that builds the request. Passing
  // `cb` on as it is would call this same function again.
  startRound(match, player, types, ignoreAnswer(std::move(cb)), Fail(std::move(fail)));
}
void Client::skipWordUsed(const data::MatchPtr& match, int attempt, Callback cb, FailCallback fail) {
  skipWordUsed(match, attempt, ignoreAnswer(std::move(cb)), Fail(std::move(fail)));
}
void Client::powerUpClueUsed(const data::MatchPtr& match, int attempt, const std::string& clue, Callback cb,
                             FailCallback fail) {
  // The clue is handed on only to fit the signature; the request leaves it out.
  powerUpClueUsed(match, attempt, clue, ignoreAnswer(std::move(cb)), Fail(std::move(fail)));
}
void Client::powerUpHintUsed(const data::MatchPtr& match, int attempt, const std::string& letter, Callback cb,
                             FailCallback fail) {
  powerUpHintUsed(match, attempt, letter, ignoreAnswer(std::move(cb)), Fail(std::move(fail)));
}
void Client::powerUpSmashUsed(const data::MatchPtr& match, int attempt, const std::string& letters, Callback cb,
                              FailCallback fail) {
  // An empty `cb` does not stop the report: the request is sent all the same, and the callback is
  // tested only when the answer arrives.
  powerUpSmashUsed(match, attempt, letters, ignoreAnswer(std::move(cb)), Fail(std::move(fail)));
}

}  // namespace game
