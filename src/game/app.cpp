#include "app.h"

#include <cstdio>
#include <cstdlib>

#include "audio/audio.h"
#include "lang/hal.h"
#include "data/dictionarySingleton.h"
#include "discovery/discovery.h"
#include "network/activityIndicatorManager.h"
#include "network/client.h"
#include "network/connectivityMonitor.h"
#include "network/facebookManager.h"
#include "network/onlineLinks.h"
#include "network/requestManager.h"
#include "network/requests.h"
#include "network/screenLinks.h"
#include "network/secretMasker.h"
#include "state/gameStateModule.h"
#include "notifications/notificationController.h"
#include "plugins/nativeWrapper.h"
#include "network/webPageLoader.h"
#include "plugins/kestrunWrapper.h"
#include "plugins/tovaWrapper.h"
#include "startup/constants.h"
#include "startup/bootLinks.h"
#include "startup/fonts.h"
#include "startup/responder.h"
#include "startup/tapi.h"
#include "startup/utils.h"
#include "state/gameStateModule.h"

namespace game {

namespace {
App* current = nullptr;
}

App& app() {
  if (!current) throw std::logic_error("no App exists");
  return *current;
}

App::App(engine::Runtime& rt, AppOptions opts)
    : rt_(rt), opts_(std::move(opts)), alive_(std::make_shared<int>(0)), previous_(current) {
  current = this;
}

App::~App() {
  alive_.reset();
  dying_ = true;
  while (!made_.empty()) {
    byType_.erase(made_.back().type);
    made_.pop_back();
  }
  if (current == this) current = previous_;
}

void App::moduleError(const char* what, std::type_index t) const {
  std::string msg = std::string("App: module ") + t.name() + " " + what;
  if (dying_) {
    // Destructors cannot throw: this is a programming error to fix at once.
    std::fprintf(stderr, "%s\n", msg.c_str());
    std::abort();
  }
  throw std::logic_error(msg);
}

void App::start() {
  if (started_) return;
  started_ = true;
  removeStaleTemporaries();
  // The global modules, in the start-up order (the network utilities join here before the
  // busy indicator once they exist).
  responder();
  constants();
  utils();
  fonts();
  activityIndicatorManager();
  // Every line that leaves the app is masked from the first one on.
  SecretMasker* masker = &secretMasker();
  utils().setLogFilter([masker](const std::string& line) { return masker->mask(line); });
  // The scene manager sees every key first (it sounds each release and then leaves the
  // volume keys to the audio module, which handles them from its loading on).
  storyboard();
  audio();
  // Loading the notification controller loads the platform SDK bridge.
  tovaWrapper().load();
  notificationController().init();
  nativeWrapper().init();
  tapi().init();
  GameStateModule::Links links = gameState().links();
  links.tapi = &tapi();
  links.ads = &kestrunWrapper();
  gameState().link(links);
  installWebPageLoader(*this);
  hal().init();
  // Log lines reach a pipe or a file whole and at once.
  if (!constants().windows) std::setvbuf(stdout, nullptr, _IOLBF, 0);
  random_.seed(static_cast<std::mt19937::result_type>(rt_.wallSeconds()));
  startOnlineServices();
}

void App::removeStaleTemporaries() {
  auto& files = rt_.files();
  // No other copy writes in this documents folder (main holds its lock): whatever a write
  // left there is from a copy that was killed.
  files.removeStaleTemporaries(engine::BaseDir::documents, 0);
  // Copies on other documents folders may share the temporary folder: only what no running
  // write or download can still be busy with.
  files.removeStaleTemporaries(engine::BaseDir::temporary, kSharedFolderStaleSeconds);
}

void App::startOnlineServices() {
  // The request queue, the dictionary and the connectivity monitor start at their place in
  // the boot: a start stopped for want of space downloads nothing.
  // The live turn talks to the real server; the ad hooks stay as linked (a stand-in without).
  GameStateModule::Links links = gameState().links();
  links.requests = &requests();
  links.client = &client();
  if (!links.ads) links.ads = &onlineLinks().noAds();
  gameState().link(links);
  // The social network: the online core's logins and logouts, and the screens' pictures,
  // invites and shares.
  onlineLinks().setFacebook(&facebookManager());
  ScreenLinks::Links screens = screenLinks().links();
  if (!screens.social) screens.social = &facebookManager().socialInterface();
  // The cross-promotion strip: the lobby's icons, and the logout that clears them.
  if (!screens.discovery) screens.discovery = &discovery().stripInterface();
  screenLinks().link(screens);
  if (opts_.serverHost.empty() && !opts_.linkOnline) return;
  linkOnlineServices();
}

void App::linkOnlineServices() {
  bootLinks().linkOnlineServices();
  ConnectivityMonitor* monitor = &connectivityMonitor();
  // The platform SDK logs in only once the monitor's first reading is in.
  tovaWrapper().setBeforeFirstPoll([monitor] { return monitor->beforeFirstPoll(); });
  ScreenLinks::Links screens;
  screens.requests = &requests();
  screens.ads = &kestrunWrapper();
  screens.tapi = &tapi();
  screens.social = screenLinks().links().social;  // the social network links its own
  screens.discovery = screenLinks().links().discovery;  // and the strip its own
  screenLinks().link(screens);
}

}  // namespace game
