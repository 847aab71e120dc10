#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/serverJson.h"

namespace game {
class App;
}

namespace game::data {

// A social-network friend as the social layer lists it.
struct FacebookFriend {
  std::string id;
  std::string name;
  bool installed = false;
};

struct KavoData {
  std::optional<Id> qvId;
  std::optional<std::string> fbId;  // the social id the game server holds
  std::optional<std::int64_t> tokens = 0;
  std::optional<std::string> devId;
  std::optional<double> lastUpdate;  // seconds
  bool isGuest = false;
};

struct FacebookData {
  std::optional<std::string> name;
  bool loggedIn = false;
  std::vector<FacebookFriend> playingFriends;
  std::vector<FacebookFriend> nonPlayingFriends;
  std::optional<std::string> fbId;  // the local player's id at the social network
  std::optional<std::string> token;
};

class PlayerDataModule;
struct PlayerContext;

// A player: the game server's view, the social-network side and the ads flag. Made by
// PlayerDataModule::create; the local player is told apart by object identity.
struct PlayerData {
  KavoData kavoData;
  FacebookData facebookData;
  bool hasAds = true;

  // The name to show: the social name, else a friend's name for the social id, else the
  // guest name (the local player) or the anonymous name with the id.
  std::string getName() const;
  void setName(std::optional<std::string> name) { facebookData.name = std::move(name); }
  void setGuest(bool flag) { kavoData.isGuest = flag; }
  void updateServerData(const JsonView& obj);
  std::string toString() const;

 private:
  friend class PlayerDataModule;
  std::weak_ptr<const PlayerContext> ctx_;
};

using PlayerPtr = std::shared_ptr<PlayerData>;

// The string-table text of a key in the current language, its "%s" filled with the values.
using StringsFn = std::function<std::string(const std::string& key, const std::vector<std::string>& values)>;

// The module data/playerData: the local player and the registry of the other players met.
class PlayerDataModule {
 public:
  explicit PlayerDataModule(StringsFn strings = {});
  explicit PlayerDataModule(App& app);
  PlayerDataModule(const PlayerDataModule&) = delete;
  PlayerDataModule& operator=(const PlayerDataModule&) = delete;

  PlayerPtr create(std::optional<Id> qvId = std::nullopt, std::optional<std::string> fbId = std::nullopt,
                   std::optional<std::string> name = std::nullopt) const;
  const PlayerPtr& localPlayer1() const;
  void clearLocalPlayer1Data();
  // Empties the registry.
  void clean() { players_.clear(); }
  // Keeps the first record registered under an id.
  void registerPlayer(const PlayerPtr& player);
  PlayerPtr getRegPlayer(const Id& id) const;
  bool isPlayerPlaying(const Id& id) const { return players_.count(id) != 0; }
  PlayerPtr getRegPlayerByFbId(const std::string& fbId) const;
  bool isFbPlayerPlaying(const std::string& fbId) const;
  std::optional<std::string> getPlayingFriendName(const std::string& fbId) const;
  std::optional<std::string> getFriendName(const std::string& fbId) const;
  const std::map<Id, PlayerPtr>& players() const { return players_; }

 private:
  std::shared_ptr<PlayerContext> ctx_;
  std::map<Id, PlayerPtr> players_;
};

}  // namespace game::data
