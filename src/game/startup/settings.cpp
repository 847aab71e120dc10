/*
 * Keeps the settings as one JSON object in memory and writes it whole to a file in the documents
 * folder. Reading, changing and saving all call load() first, which reads the file once, on first
 * use. set() changes memory only; the change reaches the file with save(), which incrementNumber,
 * clearUpgradeKeys and the application's suspend event also call.
 */
#include "startup/settings.h"

#include "app.h"
#include "startup/settingsFile.h"
#include "startup/utils.h"

namespace game {

namespace {
constexpr const char* kCategory = "SETTINGS";
}  // namespace

engine::Json Settings::defaults() { return {{soundsKey, true}, {showNewAvailableVersionKey, true}}; }

Settings::~Settings() {
  // The listener holds a bare pointer to this object, so it must be gone before the object is.
  if (systemId_) app_.rt().removeSystemListener(systemId_);
}

void Settings::load() {
  if (loaded_) return;
  auto& u = app_.utils();
  u.log(kCategory, "Loading settings.");
  // Set before the rest of the work, so that later calls return at once and the listener is added
  // only once.
  loaded_ = true;
  systemId_ = app_.rt().addSystemListener([this](const engine::SystemEvent& e) { systemListener(e); });

  auto& files = app_.rt().files();
  std::string path = files.path(fileName, engine::BaseDir::documents);
  std::string readError;
  auto text = files.read(fileName, engine::BaseDir::documents, &readError);
  // No text and no error means that there is no file yet, as on a first run. The defaults then
  // stay in memory until something saves; a read error takes the path below instead.
  if (!text && readError.empty()) {
    u.log(kCategory, "Cannot open settings file: ", path);
    u.log(kCategory, "Using defaults.");
    store_ = defaults();
    return;
  }
  u.log(kCategory, "Loading settings from file: ", path);
  std::string why = readError;
  std::optional<engine::Json> j;
  if (text) j = decodeSettings(*text, &why);
  if (j) {
    store_ = std::move(*j);
  } else {
    // Keep what was there for a person to look at, beside any copy kept before; the next save
    // must not destroy it.
    store_ = defaults();
    auto kept = files.renameToFreeName(fileName, badFileName, engine::BaseDir::documents);
    u.printError("settings: " + path + " cannot be used (" + why + "); using defaults" +
                 (kept ? ", the file is kept as " + *kept : std::string()));
  }
  u.log(kCategory, "Settings: ", settingsForLog(store_));
}

std::optional<engine::Json> Settings::get(const std::string& key) {
  load();
  auto it = store_.find(key);
  std::optional<engine::Json> v;
  if (it != store_.end()) v = *it;
  app_.utils().log(kCategory, "Getting: ", key, " value=", settingForLog(key, v));
  return v;
}

bool Settings::isOn(const std::string& key) {
  auto v = get(key);
  // Only a missing key, null and false count as off; a stored 0 or an empty text counts as on.
  return v && !v->is_null() && !(v->is_boolean() && !v->get<bool>());
}

void Settings::set(const std::string& key, std::optional<engine::Json> value) {
  load();
  app_.utils().log(kCategory, "Setting: ", key, " to ", settingForLog(key, value));
  // Null is removed rather than stored, so get() then returns nothing for the key. The default
  // does not come back by itself, which is why clearUpgradeKeys sets its second key to true
  // explicitly.
  if (!value || value->is_null()) store_.erase(key);
  else store_[key] = std::move(*value);
}

bool Settings::save() {
  // Without this, a save before the first read would replace the file with a store that was never
  // filled.
  load();
  auto& u = app_.utils();
  u.log(kCategory, "Saving settings.");
  std::string text = store_.dump();
  u.log(kCategory, "Settings: ", settingsForLog(store_));
  std::string error;
  if (!app_.rt().files().writeAtomic(fileName, text, engine::BaseDir::documents, &error)) {
    u.printError("settings: cannot save: " + error);
    return false;
  }
  return true;
}

// A stored 4 becomes 5; a missing value or one that yields no number starts at 1. The result is
// saved at once, but it is returned even if that save fails.
double Settings::incrementNumber(const std::string& key) {
  auto v = get(key);
  std::optional<double> n = v ? settingNumber(*v) : std::nullopt;
  double result = n ? *n + 1 : 1;
  set(key, storedNumber(result));
  save();
  return result;
}

void Settings::clearUpgradeKeys() {
  set(appRatedKey, std::nullopt);
  set(showNewAvailableVersionKey, true);
  // One save after both changes, so the file gets them together.
  save();
}

void Settings::systemListener(const engine::SystemEvent& e) {
  if (e.type == engine::SystemEventType::applicationSuspend) save();
}

Settings& App::settings() { return module<Settings>(); }

}  // namespace game
