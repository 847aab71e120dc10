/*
 * Fills player records from server data, works out the name to show, and keeps the registry of
 * players by id. The module and the players it creates share one PlayerContext, through which
 * getName reaches the string table, the local player and the friend lists. Friend lookups read the
 * lists of the local player, so clearing that player empties their results too.
 */
#include "data/playerData.h"

#include "data/rules.h"

namespace game::data {

// What a player's getName needs of its module; players hold it weakly, so a record that
// outlives its module still answers.
struct PlayerContext {
  // Owning the local player here is no cycle, because the player refers back to the context only
  // weakly.
  PlayerPtr local;
  StringsFn strings;
  const PlayerDataModule* module = nullptr;
};

namespace {

// The result points into `list`, so copy what is needed before the list changes.
const FacebookFriend* findFriend(const std::vector<FacebookFriend>& list, const std::string& id) {
  for (const auto& f : list)
    if (f.id == id) return &f;
  return nullptr;
}

}  // namespace

// Tries the record's own name, then the friend lists by Facebook id. A guest's name is passed over
// even when known. Without a context or string table the answer is the id's text, or an empty
// string.
std::string PlayerData::getName() const {
  auto ctx = ctx_.lock();
  std::optional<std::string> name = facebookData.name;
  if (!name && ctx && kavoData.fbId) name = ctx->module->getFriendName(*kavoData.fbId);
  if (name && !kavoData.isGuest) return *name;
  std::string id = kavoData.qvId ? kavoData.qvId->text() : std::string();
  if (!ctx || !ctx->strings) return id;
  // Compares objects, not ids: another record with the local player's id gets the anonymous name.
  if (ctx->local.get() == this) return ctx->strings("Guest_Name", {});
  return ctx->strings("Anonymous_Name", {id});
}

// Absent members clear their fields, except lastupdate, which keeps the earlier time. The registry
// key does not follow a changed id.
void PlayerData::updateServerData(const JsonView& obj) {
  // Must keep the same order as `keys` below.
  enum Key : std::size_t { adsremoved, devid, facebookid, lastupdate, name, qvid, tokens, count };
  static constexpr std::array<std::string_view, count> keys{"adsremoved", "devid",  "facebookid", "lastupdate",
                                                            "name",       "qvid",   "tokens"};
  const auto v = membersOf(obj, keys);
  kavoData.qvId = idOf(v[qvid]);
  kavoData.devId = textOf(v[devid]);
  kavoData.fbId = textOf(v[facebookid]);
  kavoData.tokens = integerOf(v[tokens]);
  if (auto ms = realOf(v[lastupdate])) kavoData.lastUpdate = *ms / 1000.0;
  // True only when the flag is present and false; an absent flag turns ads off.
  hasAds = flagOf(v[adsremoved]) == false;
  facebookData.name = textOf(v[name]);
}

std::string PlayerData::toString() const {
  return "Name: " + getName() + " - KavoId: " + (kavoData.qvId ? kavoData.qvId->text() : std::string("nil")) +
         " - DevId: " + kavoData.devId.value_or("NoDevID");
}

PlayerDataModule::PlayerDataModule(StringsFn strings) : ctx_(std::make_shared<PlayerContext>()) {
  ctx_->strings = std::move(strings);
  ctx_->module = this;
  // Needs ctx_ in place, since create() hands it to the new player.
  clearLocalPlayer1Data();
}

PlayerPtr PlayerDataModule::create(std::optional<Id> qvId, std::optional<std::string> fbId,
                                   std::optional<std::string> name) const {
  auto p = std::make_shared<PlayerData>();
  p->kavoData.qvId = std::move(qvId);
  p->kavoData.fbId = std::move(fbId);
  p->facebookData.name = std::move(name);
  p->hasAds = useAds;
  p->ctx_ = ctx_;
  return p;
}

const PlayerPtr& PlayerDataModule::localPlayer1() const { return ctx_->local; }

// Makes a new object, so pointers taken earlier still show the old player.
void PlayerDataModule::clearLocalPlayer1Data() { ctx_->local = create(); }

void PlayerDataModule::registerPlayer(const PlayerPtr& player) {
  if (!player || !player->kavoData.qvId) return;
  // emplace keeps the first player registered under an id; a later one is ignored.
  players_.emplace(*player->kavoData.qvId, player);
}

PlayerPtr PlayerDataModule::getRegPlayer(const Id& id) const {
  auto it = players_.find(id);
  return it == players_.end() ? nullptr : it->second;
}

PlayerPtr PlayerDataModule::getRegPlayerByFbId(const std::string& fbId) const {
  // Scans the whole registry; players without a Facebook id never match.
  for (const auto& [id, p] : players_)
    if (p->kavoData.fbId == fbId) return p;
  return nullptr;
}

bool PlayerDataModule::isFbPlayerPlaying(const std::string& fbId) const {
  return findFriend(ctx_->local->facebookData.playingFriends, fbId) != nullptr;
}

std::optional<std::string> PlayerDataModule::getPlayingFriendName(const std::string& fbId) const {
  if (auto f = findFriend(ctx_->local->facebookData.playingFriends, fbId)) return f->name;
  return std::nullopt;
}

std::optional<std::string> PlayerDataModule::getFriendName(const std::string& fbId) const {
  // Playing friends come first, so their entry wins if an id is in both lists.
  if (auto n = getPlayingFriendName(fbId)) return n;
  if (auto f = findFriend(ctx_->local->facebookData.nonPlayingFriends, fbId)) return f->name;
  return std::nullopt;
}

}  // namespace game::data
