#pragma once
#include <optional>
#include <string>

#include "engine/json.h"
#include "engine/events.h"
#include "engine/listeners.h"

namespace game {

class App;

// The persistent key/value store: one JSON object in the documents file "settings", loaded
// on first use and saved at every app suspend. Saving replaces the file atomically.
class Settings {
 public:
  static constexpr const char* fileName = "settings";
  // Where a file that does not decode to a JSON object is kept instead of being overwritten;
  // when that name is taken, the first free one of "settings.bad.2", "settings.bad.3" ...
  static constexpr const char* badFileName = "settings.bad";

  // Key names.
  static constexpr const char* tutorialPlayedKey = "tutorialPlayed";
  static constexpr const char* ppAboutShown = "powerupAboutShown";
  static constexpr const char* lastConnectMethodUsed = "lastConnectMethod";
  static constexpr const char* nbGuestGamesPlayed = "nbGuestGamesPlayed";
  static constexpr const char* logoutOnceKey = "logoutOnceKey";
  static constexpr const char* pushTokenKey = "pushToken";
  static constexpr const char* sellIDKey = "SellID";
  static constexpr const char* velkauidKey = "VelkaUID";
  static constexpr const char* iamTime = "IAMTime";
  static constexpr const char* soundsKey = "sounds";
  static constexpr const char* showNewAvailableVersionKey = "showNewAvailableVersion";
  static constexpr const char* tovaTrackingKey = "tovaTracking";
  static constexpr const char* appRatedKey = "AppRated";

  explicit Settings(App& app) : app_(app) {}
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // The stored value, or nothing.
  std::optional<engine::Json> get(const std::string& key);
  // True when the key holds a value other than false or null (a set switch).
  bool isOn(const std::string& key);
  // Keeps the value in memory; nothing removes the key. The file is not written.
  void set(const std::string& key, std::optional<engine::Json> value);
  // Writes the whole store; false (with the reason on the native error log) when it could
  // not, in which case the file keeps its previous contents.
  bool save();
  // The value read as a number (a number or the text of one) plus 1, or 1 when it is absent
  // or no number; stored and saved at once.
  double incrementNumber(const std::string& key);
  // After an upgrade: forgets "AppRated", lets the optional-update prompt show again, saves.
  void clearUpgradeKeys();
  void systemListener(const engine::SystemEvent& e);

  static engine::Json defaults();

 private:
  void load();
  App& app_;
  bool loaded_ = false;
  engine::Json store_ = engine::Json::object();
  engine::ListenerId systemId_ = 0;
};

}  // namespace game
