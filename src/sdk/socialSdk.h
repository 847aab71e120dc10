#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/native.h"
#include "engine/overlays/webView.h"
#include "engine/runtime.h"
#include "sdk/socialSdkData.h"

namespace sdk {

// An event of the social network's SDK as the game's binding hands it on.
struct SocialEvent {
  std::string name = "fbconnect";
  std::string type;   // "dialog" for a dialog's result
  std::string phase;  // "login", "loginCancelled", "logout"
  std::optional<std::string> token;  // the access token of a successful login
  bool isError = false;
  bool didComplete = false;
  std::string response;  // a dialog's answer, or why a login failed
};

// The desktop stand-in of the social network's SDK. The login is the network's own sign-in
// page in an in-window web view: following an account's link reaches the login-success
// page with a one-time code, which is traded for the access token by a POST; its cancel link
// answers "loginCancelled", a page that cannot load an error event. The "apprequests" and
// "feed" dialogs are engine alerts showing what will be sent: Send posts it to the web API
// and answers with its response, Cancel with a dialog that did not complete. Every answer
// comes on a later frame, never inside the call.
class SocialSdk {
 public:
  using Listener = std::function<void(const SocialEvent&)>;
  using Params = std::vector<std::pair<std::string, std::string>>;

  explicit SocialSdk(engine::Runtime& rt) : rt_(rt) {}
  virtual ~SocialSdk();
  SocialSdk(const SocialSdk&) = delete;
  SocialSdk& operator=(const SocialSdk&) = delete;

  // The web API's base address and the sign-in's ("https://host/path/", ending in "/").
  void setHosts(std::string apiBase, std::string signInBase);

  // Virtual so that tests can script the answers.
  virtual void login(const std::string& appId, Listener listener, const std::vector<std::string>& permissions = {});
  // Forgets the session; the listener hears "logout".
  virtual void logout(Listener listener = {});
  virtual void showDialog(const std::string& kind, const Params& params, Listener listener);

  // The sign-in view while it shows, and the dialog alert while it shows.
  const engine::WebViewPtr& loginView() const { return view_; }
  const engine::AlertHandle& dialogAlert() const { return dialog_; }

 private:
  void answer(Listener listener, SocialEvent e);
  void onLoginPage(const engine::WebViewEvent& e, const Listener& listener);
  void redeem(const std::string& code, const std::string& appId, Listener listener);
  void post(const std::string& kind, const Params& params, Listener listener);
  void closeView();
  engine::Runtime& rt_;
  std::string apiBase_, signInBase_;
  std::string token_;  // the session's access token, in memory only
  std::string appId_;
  engine::WebViewPtr view_;
  engine::AlertHandle dialog_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Percent-encoding of one query or form value.
std::string formEscape(const std::string& text);

}  // namespace sdk
