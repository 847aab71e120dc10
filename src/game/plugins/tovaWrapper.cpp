/*
 * Connects the game with the platform SDK for tracking, login, messages and purchases. load()
 * creates the SDK object, and init() picks the flavour, registers the callbacks and reads the id
 * tables. Most requests go through handler_, which is null when there is no usable SDK or after
 * disable(), and then give a neutral result; login and push tokens use module_, which is set on
 * iOS only. Answers return through onTovaCallback(), which serves the listeners of that request
 * first and the named handlers of TovaCallbacks after them.
 */
#include "plugins/tovaWrapper.h"

#include <cmath>

#include "app.h"
#include "network/secretMasker.h"
#include "plugins/nativeWrapper.h"
#include "plugins/tovaCallbacks.h"
#include "sdk/platformSdk.h"
#include "startup/constants.h"
#include "startup/settings.h"
#include "startup/telemetrySpool.h"
#include "startup/utils.h"

namespace game {

TovaWrapper& App::tovaWrapper() { return module<TovaWrapper>(); }

namespace {

constexpr const char* kTova = "TOVA";
constexpr int kServersFull = -70002;

}  // namespace

TovaWrapper::TovaWrapper(App& app) : app_(app) {}

// The runtime's listeners capture `this` and must not outlive it; an id of 0 means that none was
// registered.
TovaWrapper::~TovaWrapper() {
  if (orvexLoaded_) app_.rt().removeEventListener("orvexLoaded", orvexLoaded_);
  if (system_) app_.rt().removeSystemListener(system_);
}

bool TovaWrapper::android() const { return app_.constants().android; }

// Text passes through the masker here, so log lines of this class should go through this method
// and not straight to the utils.
void TovaWrapper::log(const std::string& category, const std::string& line) {
  app_.utils().log(category, app_.secretMasker().mask(line));
}

void TovaWrapper::load() {
  if (loaded_) return;
  loaded_ = true;
  try {
    if (app_.options().makePlatformSdk) sdk_ = app_.options().makePlatformSdk(app_.rt());
    else sdk_ = std::make_unique<sdk::PlatformSdk>(app_.rt());
  } catch (const std::exception& e) {
    // A failed creation is not fatal: init() takes the branch without an SDK, and handler_ stays
    // null.
    sdk_.reset();
    app_.utils().printError("TOVA", std::string("the platform SDK cannot be made: ") + e.what());
  }
  if (sdk_) {
    App* app = &app_;
    // The SDK's servers are the game server's host; "[serverurl]" stays as it is while the
    // client does not know it yet.
    sdk_->setServerUrl([app] {
      std::string url = app->utils().replaceURLSwitches("[serverurl]");
      return url == "[serverurl]" ? std::string() : url;
    });
  }
  // On Android the start waits for this event, and init() removes the listener again.
  if (android())
    orvexLoaded_ = app_.rt().addEventListener("orvexLoaded", [this](const engine::RuntimeEvent&) { init(); });
}

void TovaWrapper::registerCallbacks(sdk::PlatformSdk& target) {
  target.registerCallback(
      [this](int eventId, int requestId, const engine::Json& data) { onTovaCallback(eventId, requestId, data); },
      [this](const std::string& error) { onTovaInterfaceError(error); });
}

// Three outcomes: iOS with a Zelk SDK that is not switched off by "DisableZelk", Android with or
// without an Orvex SDK, and otherwise iOS without one. The flavour is set in each of them, because
// the choice of tables below depends on it.
void TovaWrapper::init() {
  if (initialized_) return;
  if (!loaded_) load();
  if (!android() && sdk_ && sdk_->flavour() == sdk::PlatformFlavour::zelk &&
      !app_.nativeWrapper().isInfoValueTrue("DisableZelk")) {
    module_ = sdk_.get();
    module_->login();
    registerCallbacks(*module_);
    handler_ = module_;
    system_ = app_.rt().addSystemListener([this](const engine::SystemEvent& e) {
      if (e.type == engine::SystemEventType::applicationExit) sendTrackingEvent("APPEND_NORMALLY");
      else if (e.type == engine::SystemEventType::applicationResume) syncLogging();
    });
    flavour_ = Flavour::Zelk;
  } else if (android()) {
    flavour_ = Flavour::Orvex;
    if (sdk_ && sdk_->flavour() == sdk::PlatformFlavour::orvex) {
      registerCallbacks(*sdk_);
      handler_ = sdk_.get();
    } else {
      log(kTova, "The Orvex handler cannot be obtained; running without the platform SDK");
    }
  } else {
    flavour_ = Flavour::Zelk;
    // With no handler, getLogging() answers from this toggle, so tracking reads as switched on
    // until setLogging() changes it.
    fakeLoggingToggle_ = true;
  }
  enabled_ = true;
  // A token stored in an earlier run is registered again. On Android module_ is null, so the call
  // just returns -1.
  if (auto token = app_.settings().get(Settings::pushTokenKey); token && token->is_string())
    registerPushToken(token->get<std::string>());
  std::string missing;
  // Must follow the choice of flavour. The purchase type is the edition: "paid" on iOS reads
  // "ZelkEvents" and "tovaCustomEventspaid", for example.
  tables_ = TovaTables::load(app_.rt().files(), flavour_ == Flavour::Orvex ? "Orvex" : "Zelk",
                             app_.nativeWrapper().getPurchaseType(), &missing);
  if (!missing.empty()) app_.utils().printError("TOVA", "cannot read the tables " + missing);
  if (android()) {
    std::weak_ptr<const void> alive = app_.aliveToken();
    app_.rt().performWithDelay(1, [this, alive] {
      if (alive.lock()) requestTovaParams();
    });
  }
  if (orvexLoaded_) app_.rt().removeEventListener("orvexLoaded", orvexLoaded_);
  orvexLoaded_ = 0;
  initialized_ = true;
  log("TRACKING", "Tracking Started");
}

// Picks the handler again by the same flavour test as init(), so a disable() in between is fully
// undone. It stays null if there was no usable SDK.
void TovaWrapper::enable() {
  if (enabled_) return;
  if (android()) handler_ = sdk_ && sdk_->flavour() == sdk::PlatformFlavour::orvex ? sdk_.get() : nullptr;
  else handler_ = module_;
  enabled_ = true;
}

// Only the handler is dropped. sdk_, module_ and the registered callbacks remain, so an event can
// still arrive and lead to enable().
void TovaWrapper::disable() {
  handler_ = nullptr;
  enabled_ = false;
}

// --- ids

int TovaWrapper::lookupId(const engine::Json& value, const std::unordered_map<std::string, int>& first,
                          const std::unordered_map<std::string, int>* second) {
  // Numbers are taken as ids directly, with a fraction cut off (3.7 gives 3). Names are searched
  // in `first` and then in `second`, so `first` wins for a name in both. 0 stands for no id.
  if (value.is_null()) return 0;
  if (value.is_number_integer()) return value.get<int>();
  if (value.is_number()) return static_cast<int>(value.get<double>());
  if (value.is_string()) {
    const auto& name = value.get_ref<const std::string&>();
    if (auto it = first.find(name); it != first.end()) return it->second;
    if (second)
      if (auto it = second->find(name); it != second->end()) return it->second;
    log(kTova, "Cannot find value for = " + name);
    return 0;
  }
  log(kTova, "Cannot find value for = " + value.dump());
  return 0;
}

int TovaWrapper::trackingEventToInt(const engine::Json& event) {
  return lookupId(event, tables_.events, &tables_.customEvents);
}

int TovaWrapper::trackingKeyToInt(const engine::Json& key) { return lookupId(key, tables_.keys, nullptr); }

int TovaWrapper::eventKeyToInt(const std::string& name) {
  int id = tables_.eventId(name);
  if (!id) log(kTova, "No callback event id for " + name);
  return id;
}

// The test for 0 matters: without it, a name missing from the table would match an event with id
// 0.
bool TovaWrapper::isEvent(int eventId, const std::string& name) {
  int id = eventKeyToInt(name);
  return id != 0 && id == eventId;
}

// Null becomes the text "nil". The integer test comes before the general number test, which
// integers pass too. The result is masked, and it is what tracking sends as well as what is
// logged.
std::string TovaWrapper::valueText(const engine::Json& value) {
  std::string t;
  if (value.is_null()) t = "nil";
  else if (value.is_boolean()) t = value.get<bool>() ? "true" : "false";
  else if (value.is_string()) t = value.get<std::string>();
  else if (value.is_number_integer()) t = std::to_string(value.get<std::int64_t>());
  else if (value.is_number()) t = numberText(value.get<double>());
  else t = value.dump();
  return app_.secretMasker().mask(std::move(t));
}

// --- tracking

void TovaWrapper::sendTrackingEvent(const std::string& event, const engine::Json& key1, const engine::Json& value1,
                                    const engine::Json& key2, const engine::Json& value2) {
  // Without a handler the event is only logged. With one, it is added to the telemetry spool
  // before the id is checked, so an event without an id is spooled but not sent. An unknown key
  // does not stop the event; it goes out as 0.
  std::string v1 = valueText(value1), v2 = valueText(value2);
  log(kTova, "sendTrackingEvent " + event + " " + valueText(key1) + "=" + v1 + " " + valueText(key2) + "=" + v2);
  if (!handler_) return;
  int eventId = trackingEventToInt(event);
  app_.telemetrySpool().addEvent(event, eventId);
  int k1 = trackingKeyToInt(key1), k2 = trackingKeyToInt(key2);
  if (!eventId) {
    log(kTova, "Tracking event " + event + " has no id; not sent");
    return;
  }
  handler_->sendTrackingEvent(eventId, k1, v1, k2, v2);
}

int TovaWrapper::flushEvents() { return handler_ ? handler_->flushEvents() : -1; }

void TovaWrapper::syncLogging() {
  // Set first, because getLogging() and setLogging() call back here while the flag is false and
  // would recurse without end.
  loggingSynced_ = true;
  auto stored = app_.settings().get(Settings::tovaTrackingKey);
  bool current = getLogging();
  // The player's stored choice wins over the SDK's state: stored false with the SDK reporting true
  // switches logging off, and equal values change nothing.
  if (stored && stored->is_boolean() && stored->get<bool>() != current) setLogging(stored->get<bool>());
}

bool TovaWrapper::getLogging() {
  if (!loggingSynced_) syncLogging();
  if (handler_) return handler_->getLogging();
  return fakeLoggingToggle_.value_or(false);
}

void TovaWrapper::setLogging(bool value) {
  if (!loggingSynced_) syncLogging();
  if (!handler_) {
    fakeLoggingToggle_ = value;
    return;
  }
  app_.settings().set(Settings::tovaTrackingKey, value);
  // Switching off has a fixed order: the opt-out event is sent and flushed while logging is still
  // on, and only then is it turned off. handler_ is tested again in case a callback disabled the
  // wrapper in between.
  if (handler_->getLogging() && !value) {
    sendTrackingEvent("USER_TRACKING_OPTOUT");
    flushEvents();
    if (handler_) handler_->setLogging(false);
  } else {
    handler_->setLogging(value);
  }
}

// Asks again only when more than 900 seconds have passed since the last answer, whose time
// TovaCallbacks stores. With 1000 stored, 1900 is still too early and 1901 asks. Without a stored
// time, 0 is used.
void TovaWrapper::checkMessage() {
  if (!handler_) return;
  double now = std::floor(app_.rt().wallSeconds());
  double last = 0;
  if (auto t = app_.settings().get(Settings::iamTime); t && t->is_number()) last = t->get<double>();
  if (now - last > 900) handler_->checkMessage();
}

void TovaWrapper::messageOKClicked() {
  if (android() && handler_) handler_->messageOKClicked();
}

void TovaWrapper::messageCancelClicked() {
  if (android() && handler_) handler_->messageCancelClicked();
}

void TovaWrapper::requestTovaParams() {
  if (!handler_) return;
  handler_->requestSellID();
  // Tested again, since an answer to the first request may already have led to disable().
  if (handler_) handler_->getVelkaUID();
}

// The hook can hold back the login by returning true; without a hook the login goes ahead.
void TovaWrapper::login() {
  if (!module_) return;
  if (beforeFirstPoll_ && beforeFirstPoll_()) return;
  module_->login();
}

// -1 means that nothing was requested, as in the store calls below.
int TovaWrapper::registerPushToken(const std::string& token) {
  if (!module_ || token.empty()) return -1;
  return module_->registerPushToken(token);
}

// --- store

int TovaWrapper::getStoreItems() { return handler_ ? handler_->getStoreItems() : -1; }

int TovaWrapper::purchaseItem(const std::string& sellID) { return handler_ ? handler_->purchaseItem(sellID) : -1; }

int TovaWrapper::restoreItems() { return handler_ ? handler_->restoreItems() : -1; }

void TovaWrapper::setPurchaseProcessing(bool flag) {
  if (handler_) handler_->setPurchaseProcessing(flag);
}

// Nothing tells the caller that cancelling does not apply, as distinct from a number returned by
// the SDK.
std::optional<int> TovaWrapper::cancelCurrentPurchase() {
  if (flavour_ != Flavour::Orvex || !handler_) return std::nullopt;
  return handler_->cancelCurrentPurchase();
}

std::vector<MtxProduct> TovaWrapper::toProductList(const engine::Json& list) {
  std::vector<MtxProduct> out;
  if (!handler_) return out;
  // Orvex data already has the expected shape, while Zelk data is first converted by module_.
  // Anything that is no list after that gives an empty result.
  engine::Json items = flavour_ == Flavour::Orvex ? list : module_ ? module_->toProductList(list) : engine::Json();
  if (!items.is_array()) {
    log(kTova, "toProductList: the SDK's data is no list: " + valueText(list));
    return out;
  }
  for (auto& item : items) {
    // One bad item costs only itself; the rest of the list is kept.
    if (auto p = MtxProduct::fromJson(item)) out.push_back(std::move(*p));
    else log(kTova, "toProductList: skipped a store item without sellID: " + valueText(item));
  }
  return out;
}

// Without a handler, or for data that is no record, the receipt comes back empty, so callers need
// to check empty() before using it.
Receipt TovaWrapper::toReceipt(const engine::Json& transaction) {
  Receipt r;
  if (!handler_) return r;
  engine::Json t = flavour_ == Flavour::Orvex ? transaction : module_ ? module_->toReceipt(transaction) : engine::Json();
  if (!t.is_object()) {
    log(kTova, "toReceipt: the SDK's transaction is no record: " + valueText(transaction));
    return r;
  }
  return flavour_ == Flavour::Orvex ? Receipt::fromOrvex(t) : Receipt::fromZelk(t);
}

std::vector<Receipt> TovaWrapper::toRestoreReceipt(const engine::Json& list) {
  std::vector<Receipt> out;
  if (!handler_) return out;
  engine::Json items = flavour_ == Flavour::Orvex ? list : module_ ? module_->toRestoreReceipt(list) : engine::Json();
  if (!items.is_array()) {
    log(kTova, "toRestoreReceipt: the SDK's data is no list: " + valueText(list));
    return out;
  }
  for (auto& t : items) {
    // The flavours filter differently: an Orvex entry is dropped when its receipt is empty, while
    // a Zelk entry is kept whenever it is an object, even with blank fields.
    if (flavour_ == Flavour::Orvex) {
      Receipt r = toReceipt(t);
      if (!r.empty()) out.push_back(std::move(r));
    } else if (t.is_object()) {
      out.push_back(Receipt::fromZelk(t));
    }
  }
  return out;
}

// The empty text without a handler is relied on by TovaCallbacks, which then leaves the stored id
// alone.
std::string TovaWrapper::toString(const engine::Json& value) { return handler_ ? handler_->toString(value) : ""; }

// --- listeners and callbacks

int TovaWrapper::addListener(int requestId, Listener listener) {
  // 0 reports that nothing was registered. Otherwise the token is what removeListener() needs,
  // together with the same request id.
  if (!listener) return 0;
  int token = nextToken_++;
  requestListeners_[requestId].push_back({token, std::move(listener)});
  return token;
}

void TovaWrapper::removeListener(int requestId, int token) {
  auto it = requestListeners_.find(requestId);
  if (it == requestListeners_.end()) return;
  std::erase_if(it->second, [token](const Registration& r) { return r.token == token; });
  if (it->second.empty()) requestListeners_.erase(it);
}

void TovaWrapper::onTovaCallback(int eventId, int requestId, const engine::Json& data) {
  std::string name = tables_.eventName(eventId).value_or(std::to_string(eventId));
  log(kTova, "Callback " + name + ", RequestId: " + std::to_string(requestId) + ", Data: " + valueText(data));
  // The Android SDK's error object; the iOS module reports the same code the same way.
  if (data.is_object()) {
    auto code = data.find("errorCode");
    // Handled before the listeners run, so they already find the wrapper disabled and their new
    // requests get the neutral results.
    if (code != data.end() && code->is_number() && code->get<double>() == kServersFull) {
      app_.utils().printError("TOVA", "Director Servers are full, Temporarily Disabling Orvex");
      disable();
    }
  }
  if (auto it = requestListeners_.find(requestId); it != requestListeners_.end()) {
    // Each registered listener is called once; ones added meanwhile wait for the next event.
    std::vector<Registration> calling = std::move(it->second);
    // The entry is taken out before the calls, so a listener can add another for the same request
    // without disturbing the loop. A listener stays registered by returning true.
    requestListeners_.erase(it);
    std::vector<Registration> kept;
    for (auto& r : calling)
      if (r.fn(eventId, requestId, data)) kept.push_back(std::move(r));
    // Kept listeners go in front of those added during the calls. With A, B and C registered, B
    // returning false and D added meanwhile, the order becomes A, C, D. An empty entry is removed,
    // so finished requests do not pile up.
    auto& now = requestListeners_[requestId];
    now.insert(now.begin(), std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
    if (now.empty()) requestListeners_.erase(requestId);
  }
  // The named handler runs whether or not a listener took the event. An id outside the table has
  // its number as name, finds no handler and is logged as unknown.
  auto& callbacks = app_.tovaCallbacks();
  if (callbacks.has(name)) callbacks.run(name, eventId, requestId, data);
  else
    log(kTova, "Unknown callback occured " + name + ", RequestId: " + std::to_string(requestId) +
                   ", Data: " + valueText(data));
}

// The error text is masked here because printError is called directly and does not pass through
// log().
void TovaWrapper::onTovaInterfaceError(const std::string& error) {
  app_.utils().printError("TOVA interface error: " + app_.secretMasker().mask(error), Utils::getCallstack());
}

}  // namespace game
