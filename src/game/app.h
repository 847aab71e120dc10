#pragma once
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/runtime.h"

namespace sdk {
class NativeExtension;
class PlatformSdk;
class AdSdk;
class AttributionSdk;
class SocialSdk;
}
namespace engine::net {
class HttpClient;
}

namespace game {

// Modules, one class each (declared in their own headers).
class Constants;
class Boot;
class BootLinks;
class Responder;
class Utils;
class Fonts;
class Variables;
class Settings;
class Hal;
class Audio;
class Profiler;
class ActivityIndicatorManager;
class RequestManager;
class Client;
class Requests;
class NetworkErrorManager;
class ConnectivityMonitor;
class NetUtils;
class SecretMasker;
class OnlineLinks;
class NativeWrapper;
class NotificationController;
class Storyboard;
class AtlasManager;
struct FriendsScrollerState;
class GameStateModule;
class ScreenLinks;
class MainMenuState;
class TovaWrapper;
class TovaCallbacks;
class Tapi;
class TelemetrySpool;
class KestrunWrapper;
class FennalWrapper;
class FacebookManager;
class FacebookImageCache;
class GuestSocialInterface;
class Store;
class Discovery;
namespace data {
class PlayerDataModule;
class MatchDataModule;
class DictionarySingleton;
}  // namespace data

// The game screen's pieces.
class Primitives;

struct AppOptions {
  // Makes the native extension; returning nullptr runs the app without it (every native
  // operation then gives its fixed answer). Unset: the desktop stand-in of src/sdk.
  std::function<std::unique_ptr<sdk::NativeExtension>(engine::Runtime&)> makeNativeExtension;
  // Makes the platform SDK (the native shell's handler on Android, the native module
  // elsewhere); returning nullptr runs the app without it. Unset: the stand-in of src/sdk.
  std::function<std::unique_ptr<sdk::PlatformSdk>(engine::Runtime&)> makePlatformSdk;
  // The ad and attribution SDKs, the same way.
  std::function<std::unique_ptr<sdk::AdSdk>(engine::Runtime&)> makeAdSdk;
  std::function<std::unique_ptr<sdk::AttributionSdk>(engine::Runtime&)> makeAttributionSdk;
  // The social network's SDK, the same way.
  std::function<std::unique_ptr<sdk::SocialSdk>(engine::Runtime&)> makeSocialSdk;
  // The game server, "host[:port]" (`--server`); empty: the Server switch, else the local
  // default.
  std::string serverHost;
  // PEM file of the CAs the HTTP client trusts (`--ca`); empty: the system's.
  std::string caFile;
  // The protected credential store's folder (`--keystore`); empty: ".keystore" in the
  // documents folder.
  std::string keystoreDir;
  // The keystore all copies shared before each documents folder had its own: a key found
  // only there is copied into this copy's own keystore (and left for the others).
  std::string sharedKeystoreDir;
  // Links the start-up and the screens to the online services even without `serverHost`
  // (the desktop game: the Server switch, else the local default). With `serverHost` they
  // are always linked; otherwise the start-up keeps its offline stand-in (tests).
  bool linkOnline = false;
  // False: the connectivity monitor takes no platform status reports (tests drive it).
  bool watchReachability = true;
};

// The game's one object per process: it holds the engine and every game module. Modules are
// made on first use (each with `App&`), so a module that is not built yet blocks nobody,
// and are destroyed in the reverse order of their making. start() makes the global ones in
// the start-up order.
//
// Adding a module: forward-declare it above, declare its accessor in its section below and
// define the accessor in the module's own .cpp:
//     Settings& App::settings() { return module<Settings>(); }
// Module constructors take `App&` and stay light (no calls that could come back to
// themselves); cross-links go through the accessors when needed, not stored pointers.
class App {
 public:
  explicit App(engine::Runtime& rt, AppOptions opts = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  engine::Runtime& rt() { return rt_; }
  const AppOptions& options() const { return opts_; }
  // Seeded from the wall clock by start() (virtual in tests, so runs repeat).
  std::mt19937& random() { return random_; }
  // Held by callbacks that may outlive the app (alerts, timers): lock() fails once it is gone.
  std::weak_ptr<const void> aliveToken() const { return alive_; }

  // The start-up of the entry module: the global modules in their fixed order, then the
  // services that must exist before the boot sequence. Runs once.
  void start();

  // --- start-up and core services
  Constants& constants();
  Utils& utils();
  Fonts& fonts();
  Variables& variables();
  Settings& settings();
  Responder& responder();
  Boot& boot();
  // The online services and the platform SDK as the start-up sequence sees them.
  BootLinks& bootLinks();

  // --- strings, sound effects, profiler
  Hal& hal();
  Audio& audio();
  Profiler& profiler();

  // --- native bridges and notifications
  NativeWrapper& nativeWrapper();
  NotificationController& notificationController();

  // --- network
  ActivityIndicatorManager& activityIndicatorManager();
  engine::net::HttpClient& http();  // the one HTTP client of the online services
  RequestManager& requestManager();
  Client& client();
  Requests& requests();
  NetworkErrorManager& networkErrorManager();
  ConnectivityMonitor& connectivityMonitor();
  NetUtils& netUtils();
  SecretMasker& secretMasker();
  // The social network, the strip and telemetry as the online core sees them.
  OnlineLinks& onlineLinks();

  // --- game model (data/, state/)
  data::PlayerDataModule& playerData();
  data::MatchDataModule& matchData();
  data::DictionarySingleton& dictionarySingleton();
  GameStateModule& gameState();

  // --- scene manager, sprites and UI (storyboard/, spriteVane/, modules/)
  Storyboard& storyboard();
  AtlasManager& atlasManager();
  // What the friends list keeps between its instances (modules/scrollers/friendsScroller).
  FriendsScrollerState& friendsScrollerState();

  // --- game screen (animations/)
  Primitives& primitives();

  // --- online services (network/, plugins/, store/, discovery/)
  // The services the round results and the summary call, as the online layer links them.
  ScreenLinks& screenLinks();
  // The lobby's process-wide flags and new-random-match queue.
  MainMenuState& mainMenuState();
  TovaWrapper& tovaWrapper();
  TovaCallbacks& tovaCallbacks();
  Tapi& tapi();
  TelemetrySpool& telemetrySpool();
  KestrunWrapper& kestrunWrapper();
  FennalWrapper& fennalWrapper();
  FacebookManager& facebookManager();
  FacebookImageCache& facebookImageCache();
  GuestSocialInterface& guestSocialInterface();
  Store& store();
  Discovery& discovery();

  // A temporary file in a folder that copies may share is taken for left behind only after
  // this long: no write or download of a running copy lasts it.
  static constexpr double kSharedFolderStaleSeconds = 3600;

  // The module of type M, made on first use.
  template <class M>
  M& module();
  template <class M>
  bool hasModule() const {
    return byType_.count(std::type_index(typeid(M))) != 0;
  }

 private:
  engine::Runtime& rt_;
  AppOptions opts_;
  std::mt19937 random_;
  std::shared_ptr<const void> alive_;
  struct Slot {
    std::type_index type;
    std::shared_ptr<void> object;
  };
  std::vector<Slot> made_;  // in the order of making
  std::unordered_map<std::type_index, void*> byType_;
  std::vector<std::type_index> making_;  // modules whose constructor is running
  bool dying_ = false;
  bool started_ = false;
  App* previous_ = nullptr;
  // What interrupted writes left behind, removed at start.
  void removeStaleTemporaries();
  void startOnlineServices();
  void linkOnlineServices();
  [[noreturn]] void moduleError(const char* what, std::type_index t) const;
};

// The current app: the latest one made that is still alive. Throws when there is none.
App& app();

template <class M>
M& App::module() {
  std::type_index t(typeid(M));
  if (auto it = byType_.find(t); it != byType_.end()) return *static_cast<M*>(it->second);
  if (dying_) moduleError("is used while the app is being destroyed", t);
  for (auto& m : making_)
    if (m == t) moduleError("needs itself while it is being made", t);
  making_.push_back(t);
  std::shared_ptr<M> obj;
  try {
    obj = std::make_shared<M>(*this);
  } catch (...) {
    making_.pop_back();
    throw;
  }
  making_.pop_back();
  M* raw = obj.get();
  made_.push_back({t, std::move(obj)});
  byType_.emplace(t, raw);
  return *raw;
}

}  // namespace game
