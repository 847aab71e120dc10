/*
 * Decides when an ad is due and runs one interstitial at a time around the ad SDK. The downloaded
 * configuration answers whether a key is due; if not, the caller's continuation runs at once.
 * Otherwise display() stores the continuation, starts a timeout, shows the activity indicator and
 * calls the SDK. Native events or the timeout then lead to end(), which resets the state and lets
 * the game go on. `current_` holds the number of the pending interstitial, 0 for none.
 */
#include "plugins/kestrunWrapper.h"

#include "app.h"
#include "network/activityIndicatorManager.h"
#include "plugins/adConfig.h"
#include "network/requestsInterface.h"
#include "plugins/nativeWrapper.h"
#include "sdk/adSdk.h"
#include "startup/constants.h"
#include "startup/responder.h"
#include "startup/utils.h"
#include "state/gameStateModule.h"

namespace game {

KestrunWrapper& App::kestrunWrapper() { return module<KestrunWrapper>(); }

namespace {
constexpr const char* kLog = "KESTRUN";
}

KestrunWrapper::KestrunWrapper(App& app) : app_(app) {}

KestrunWrapper::~KestrunWrapper() {
  timeoutTimer_.cancel();
  // The indicator belongs to the app, which outlives no module: nothing to give back.
}

// Android ignores the model. Elsewhere a model containing "iPad", such as "iPad7,5", gets 728 by
// 90, and others 320 by 50.
std::pair<int, int> KestrunWrapper::bannerSize(bool android, const std::string& model) {
  if (android) return {640, 100};
  if (model.find("iPad") != std::string::npos) return {728, 90};
  return {320, 50};
}

void KestrunWrapper::init() {
  if (initDone_) return;
  initDone_ = true;
  // Fetched whether or not an SDK object follows; without one, display() just runs the
  // continuation.
  fetchConfig();
  bool android = app_.constants().android;
  // The info value can turn ads off on other platforms only; Android does not ask for it.
  if (android || !app_.nativeWrapper().isInfoValueTrue("DisableKestrun")) {
    try {
      if (app_.options().makeAdSdk) adObject_ = app_.options().makeAdSdk(app_.rt());
      else adObject_ = std::make_unique<sdk::AdSdk>(app_.rt());
    } catch (const std::exception& e) {
      adObject_.reset();
      app_.utils().log(kLog, std::string("the ad SDK cannot be made: ") + e.what());
    }
  }
  if (!adObject_) return;
  App* app = &app_;
  std::weak_ptr<const void> alive = app_.aliveToken();
  adObject_->setServerUrl([app] {
    std::string url = app->utils().replaceURLSwitches("[serverurl]");
    return url == "[serverurl]" ? std::string() : url;
  });
  adObject_->setShellMessageHandler([app, alive](const std::string& name, const engine::Json& data) {
    if (alive.lock()) app->responder().onMessage(name, data);
  });
  auto [w, h] = bannerSize(android, app_.rt().profile().model);
  adObject_->InitBanner(w, h);
}

void KestrunWrapper::onReachability(bool reachable) {
  // Retries on each such update until a configuration has been decoded.
  if (reachable && !adConfig_) fetchConfig();
}

void KestrunWrapper::fetchConfig() {
  RequestsInterface* requests = app_.gameState().links().requests;
  // Leaves `fetching_` false when there is no requests object yet, so a later call can still start
  // the download.
  if (!requests || fetching_) return;
  // Set before the request, so a callback that ran at once could clear it. All three outcomes must
  // clear it, or no further fetch would start.
  fetching_ = true;
  std::weak_ptr<const void> alive = app_.aliveToken();
  requests->getKestrunConfigFile(
      [this, alive](const std::string& body) {
        if (!alive.lock()) return;
        fetching_ = false;
        if (auto config = decodeAdConfig(body)) adConfig_ = std::move(config);
        else app_.utils().log(kLog, "the ad configuration is not a JSON object; no in-game ads");
      },
      [this, alive](const ServerAnswer&) {
        if (alive.lock()) fetching_ = false;
      },
      // Dropped or cancelled by a logout: the next reachability update fetches again.
      [this, alive] {
        if (alive.lock()) fetching_ = false;
      });
}

// A configuration that has not arrived counts as not due, so the game does not wait for it. A
// count of 3 asks for "AfterAttempt3".
void KestrunWrapper::showIfSet(const std::string& key, Command continuation) {
  if (isAdDue(adConfig_, key)) displayInGameInterstitial(std::move(continuation));
  else if (continuation) continuation();
}

void KestrunWrapper::showAdAfterAttemptIfNeeded(int count, Command continuation) {
  showIfSet("AfterAttempt" + std::to_string(count), std::move(continuation));
}

void KestrunWrapper::showAdAfterWordIfNeeded(int index, Command continuation) {
  showIfSet("AfterWord" + std::to_string(index), std::move(continuation));
}

void KestrunWrapper::displayInGameInterstitial(Command continuation) { display(false, std::move(continuation)); }

void KestrunWrapper::displayPostGameInterstitial(Command continuation) { display(true, std::move(continuation)); }

void KestrunWrapper::display(bool postGame, Command continuation) {
  if (!adObject_) {
    if (continuation) continuation();
    return;
  }
  if (current_) {
    // One interstitial at a time: the later request goes on at once.
    app_.utils().log(kLog, "an interstitial is already pending; going on without another");
    if (continuation) continuation();
    return;
  }
  int request = ++lastRequest_;
  // The number, continuation, timer and indicator are in place before the SDK is called, so even
  // an event raised during that call finds its request.
  current_ = request;
  pendingCompletion_ = std::move(continuation);
  std::weak_ptr<const void> alive = app_.aliveToken();
  // The timer keeps its own number: one left from request 1 cannot end request 2.
  timeoutTimer_ = app_.rt().performWithDelay(INTERSTITIAL_TIMEOUT_MS, [this, alive, request] {
    if (alive.lock() && request == current_) end();
  });
  app_.activityIndicatorManager().show(ActivityCategory::transition);
  indicatorShown_ = true;
  if (postGame) adObject_->displayPostGameInterstitial(request);
  else adObject_->displayInGameInterstitial(request);
}

void KestrunWrapper::nativeEvent(const std::string& name, const engine::Json& data) {
  // An event without a whole-number "request" is taken to mean the pending one. With 2 pending, an
  // event for 1 is only logged.
  int request = current_;
  if (data.is_object())
    if (auto it = data.find("request"); it != data.end() && it->is_number_integer()) request = it->get<int>();
  if (!current_ || request != current_) {
    app_.utils().log(kLog, name + " of an interstitial that is over; nothing to do");
    return;
  }
  hideIndicator();
  // Once the ad is on screen the timeout no longer applies, and the continuation waits for
  // "dismissAd".
  if (name == "dismissAd") end();
  else if (name == "presentAd") timeoutTimer_.cancel();
}

void KestrunWrapper::end() {
  timeoutTimer_.cancel();
  hideIndicator();
  // Taken out and reset before it runs, because the continuation may ask for the next
  // interstitial, which display() would skip while `current_` is set. A moved-from command need
  // not be empty, hence the explicit reset.
  Command c = std::move(pendingCompletion_);
  pendingCompletion_ = {};
  current_ = 0;
  if (c) c();
}

void KestrunWrapper::hideIndicator() {
  // Both "presentAd" and the end of the ad come through here; the flag matches one hide to each
  // show.
  if (!indicatorShown_) return;
  indicatorShown_ = false;
  app_.activityIndicatorManager().hide(ActivityCategory::transition);
}

// Banner calls do nothing when no SDK object was made.
void KestrunWrapper::showBannerAd() {
  if (adObject_) adObject_->showBannerAd();
}

void KestrunWrapper::hideBannerAd() {
  if (adObject_) adObject_->hideBannerAd();
}

}  // namespace game
