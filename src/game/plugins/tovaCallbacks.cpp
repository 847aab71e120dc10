/*
 * Reacts to the platform SDK's events by name: connectivity errors are tracked, ids are stored in
 * the settings, and an in-app message is shown as an alert. TovaWrapper asks has() first and then
 * calls run(), which picks the handler. The handlers act back on the wrapper, so an event can
 * start a new login, enable it again or request the ids. sdkLoggedIn_ links two of them: one
 * server report sets it, and an unavailable server clears it so that the next report counts as a
 * new login.
 */
#include "plugins/tovaCallbacks.h"

#include <cmath>

#include "app.h"
#include "plugins/tovaWrapper.h"
#include "startup/constants.h"
#include "startup/settings.h"
#include "startup/utils.h"

namespace game {

TovaCallbacks& App::tovaCallbacks() { return module<TovaCallbacks>(); }

namespace {

constexpr const char* kTova = "TOVA";
// Keep this list in step with the branches of run(): a name absent here is logged by the wrapper
// as unknown and does not reach run().
constexpr const char* kHandled[] = {"ServerError",      "ServerUnavailable",   "GetVelkaMobileIdDone", "GetAppSellIdDone",
                                    "ServerURLsRetrieved", "ServersURLsReceived", "GetMessageDone"};

std::string text(const engine::Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool isWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

}  // namespace

bool TovaCallbacks::has(const std::string& name) const {
  for (const char* h : kHandled)
    if (name == h) return true;
  return false;
}

void TovaCallbacks::run(const std::string& name, int, int requestId, const engine::Json& data) {
  if (name == "ServerError") serverError(requestId);
  else if (name == "ServerUnavailable") serverUnavailable(requestId);
  else if (name == "GetVelkaMobileIdDone") storeId(Settings::velkauidKey, data);
  else if (name == "GetAppSellIdDone") storeId(Settings::sellIDKey, data);
  else if (name == "ServerURLsRetrieved" || name == "ServersURLsReceived") serversURLsReceived();
  else if (name == "GetMessageDone") getMessageDone(data);
}

void TovaCallbacks::serverError(int requestId) {
  auto& tova = app_.tovaWrapper();
  tova.log(kTova, "ServerError, RequestId: " + std::to_string(requestId));
  tova.sendTrackingEvent("GAME_ERROR_CONNECTIVITY", "ENUMERATION", "Unkown Server Error Occurred");
}

void TovaCallbacks::serverUnavailable(int requestId) {
  auto& tova = app_.tovaWrapper();
  tova.log(kTova, "ServerUnavailable, RequestId: " + std::to_string(requestId));
  tova.sendTrackingEvent("GAME_ERROR_CONNECTIVITY", "ENUMERATION", "Server Unavailable");
  // Cleared before the delayed login, so that the server addresses reported afterwards request the
  // ids again on iOS.
  sdkLoggedIn_ = false;
  std::weak_ptr<const void> alive = app_.aliveToken();
  App* app = &app_;
  app_.rt().performWithDelay(1000, [app, alive] {
    if (alive.lock()) app->tovaWrapper().login();
  });
}

void TovaCallbacks::storeId(const char* key, const engine::Json& data) {
  // Absent data keeps the id stored before: "nil" would reach the server as the device's id.
  if (data.is_null()) {
    app_.tovaWrapper().log(kTova, std::string("No data for ") + key + "; the stored value stays");
    return;
  }
  // The wrapper's toString() gives an empty text when it has no handler; the check below then
  // keeps the stored id.
  std::string value = data.is_string() ? data.get<std::string>() : app_.tovaWrapper().toString(data);
  if (value.empty()) {
    app_.tovaWrapper().log(kTova, std::string("Empty data for ") + key + "; the stored value stays");
    return;
  }
  app_.settings().set(key, value);
}

void TovaCallbacks::serversURLsReceived() {
  auto& tova = app_.tovaWrapper();
  // Enabling comes before the early return because it also has to undo an earlier disable() on
  // Android, or when already logged in.
  tova.enable();
  if (app_.constants().android || sdkLoggedIn_) return;
  sdkLoggedIn_ = true;
  tova.log(kTova, "Logged In Successfully");
  tova.requestTovaParams();
}

void TovaCallbacks::getMessageDone(const engine::Json& data) {
  // TovaWrapper::checkMessage() measures its waiting time from this value, so it is written on
  // both platforms and even when the message record is unusable.
  app_.settings().set(Settings::iamTime, std::floor(app_.rt().wallSeconds()));
  if (!app_.constants().android) return;
  if (!data.is_object()) {
    app_.tovaWrapper().log(kTova, "GetMessageDone without a message record; nothing shown");
    return;
  }
  std::string url = text(data, "url");
  App* app = &app_;
  std::weak_ptr<const void> alive = app_.aliveToken();
  // The button order fixes the indexes tested below: cancel is 1 and ok is 2. Another index
  // reports no click to the SDK. The url is captured by value because `data` need not live until
  // the alert is answered.
  app_.utils().showAlert(text(data, "title"), text(data, "message"), {text(data, "cancel"), text(data, "ok")},
                         [app, alive, url](const engine::AlertResult& r) {
                           if (!alive.lock()) return;
                           auto& tova = app->tovaWrapper();
                           if (r.index == 1) {
                             tova.messageCancelClicked();
                           } else if (r.index == 2) {
                             tova.messageOKClicked();
                             // Only a web page: a message must not start other apps or read files.
                             if (isWebAddress(url)) app->rt().native().openURL(url);
                             else tova.log(kTova, "In-app message address not opened: " + url);
                           }
                         },
                         true);
}

}  // namespace game
