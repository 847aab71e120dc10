/*
 * Turns failures into user-visible outcomes along three paths: transport failure, HTTP error and
 * unreadable answer. Each path first takes down the network indicator and writes a log line, and
 * ends in a logout unless failures are held or the no-connection scene already shows. Telemetry
 * goes through track, which masks the answer's text and URL.
 */
#include "network/networkErrorManager.h"

#include "app.h"
#include "lang/hal.h"
#include "network/activityIndicatorManager.h"
#include "network/client.h"
#include "network/connectivityMonitor.h"
#include "network/netUtils.h"
#include "network/onlineLinks.h"
#include "network/secretMasker.h"
#include "startup/utils.h"
#include "storyboard/storyboard.h"

namespace game {

NetworkErrorManager& App::networkErrorManager() { return module<NetworkErrorManager>(); }

// Works on a copy, so the caller's answer keeps its unmasked text for later use. An absent info is
// passed on as null.
void NetworkErrorManager::track(const std::string& description, const std::optional<RequestInfo>& info,
                                const ServerAnswer& answer) {
  // Telemetry leaves the device: what it carries of the answer is masked like a log line.
  ServerAnswer masked = answer;
  masked.response = app_.secretMasker().mask(answer.response);
  masked.url = app_.secretMasker().mask(answer.url);
  app_.onlineLinks().tapi().trackError(description, info ? &*info : nullptr, masked);
}

void NetworkErrorManager::hideNetwork() {
  auto& ind = app_.activityIndicatorManager();
  if (ind.isVisible(ActivityCategory::network)) ind.hide(ActivityCategory::network);
}

// The monitor is told before the held_ test, so connectivity tracking goes on while failures are
// held.
void NetworkErrorManager::onLowLevelError(const ServerAnswer& answer, const std::optional<RequestInfo>& info) {
  hideNetwork();
  app_.utils().log("NETWORK", "Got a low level error ", answer.response);
  track("Low level error", info, answer);
  app_.connectivityMonitor().onConnectivityError();
  if (held_) return;
  // The server out of reach says nothing about the login: it is kept, and the no-connection
  // screen connects the same player again once the server answers.
  if (app_.storyboard().getCurrentSceneName() != "scenes.noConnection")
    app_.netUtils().logout("scenes.noConnection", true);
}

void NetworkErrorManager::genericAlert(const ServerAnswer& answer) {
  auto& hal = app_.hal();
  std::string message = hal.text("Error_Network_NoConnection_Message");
  // A transport failure has no HTTP status to show; an answer with status 500 adds "(500)" on its
  // own line.
  if (!answer.isError) message += "\n(" + std::to_string(answer.status) + ")";
  app_.utils().showAlert(hal.text("Error_Client_Generic_Title"), message, {hal.text("Popup_Ok_Button")}, {}, true);
}

void NetworkErrorManager::onHighLevelError(const ServerAnswer& answer, const std::optional<RequestInfo>& info) {
  hideNetwork();
  auto& u = app_.utils();
  auto& hal = app_.hal();
  u.log("NETWORK", "Got an error ", info ? info->reqType : std::string("NIL"), " ", answer.response);
  // Held failures are tracked whatever their status, while below only the generic branch tracks.
  if (held_) {
    track("High level error", info, answer);
    return;
  }
  // Tested before the statuses, so a development build shows the raw details even for 822 and 823.
  if (u.isDevBuild()) {
    // The body can hold anything the server echoed: the alert shows it masked.
    auto& mask = app_.secretMasker();
    std::string text = "Exception Client info: \"" + (info ? info->toString() : std::string("NIL")) +
                       "\" server code: \"" + (answer.isError ? std::string("NIL") : std::to_string(answer.status)) +
                       "\" event response: \"" + (answer.response.empty() ? std::string("NIL") : answer.response) + "\"";
    u.showAlert(hal.text("Error_Client_Generic_Title"), mask.mask(text), {hal.text("Popup_Ok_Button")}, {}, true);
  } else if (answer.status == 822) {
    u.showAlert(hal.text("PopUp_DoubleLogin_Title"), hal.text("PopUp_DoubleLogin_Message"),
                {hal.text("PopUp_DoubleLogin_Button")}, {}, true);
  } else if (answer.status == 823) {
    App* app = &app_;
    u.showAlert(hal.text("PopUp_Update_Mandatory_Title"), hal.text("PopUp_Update_Mandatory_Message"),
                {hal.text("PopUp_Update_Mandatory_Install_Button")},
                [app](const engine::AlertResult& r) {
                  // Only a press of the button opens the page; an alert closed in another way does
                  // nothing. The URL is asked of the client at that moment, not when the alert is
                  // made.
                  if (r.action == "clicked") app->rt().native().openURL(app->client().getUpdateURL());
                },
                true);
  } else {
    track("High level error", info, answer);
    genericAlert(answer);
  }
  // Reached from all the branches above, development build included. With the default arguments it
  // goes to "scenes.login" and does not keep the login.
  app_.netUtils().logout();
}

void NetworkErrorManager::onMalformedAnswer(const ServerAnswer& answer, const RequestInfo& info,
                                            const std::string& reason) {
  hideNetwork();
  app_.utils().log("NETWORK", "Malformed answer type: ", info.reqType, " reason: ", reason);
  ServerAnswer tracked = answer;
  tracked.response = reason;  // the body never leaves for telemetry
  track("Malformed answer", info, tracked);
  if (held_) return;
  // Gets the original answer, since only its status is used: an unreadable 200 adds "(200)" to the
  // message.
  genericAlert(answer);
  app_.netUtils().logout();
}

}  // namespace game
