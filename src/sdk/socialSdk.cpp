/*
 * Signs a player in through a web view and posts requests or shares in their name. The page's
 * redirect brings back a code, which is traded over HTTP for the access token that a confirmed
 * dialog's post needs, so hosts must be set and a login completed before a post can succeed. One
 * sign-in view and one dialog are tracked at a time. Callbacks hold a weak pointer to a member and
 * do nothing once the object is gone.
 */
#include "sdk/socialSdk.h"

#include "engine/net/httpClient.h"
#include "engine/net/percentEncode.h"

namespace sdk {

namespace {

// Cuts at whichever of "?" and "#" comes first, so "login-success?code=abc" gives "login-success".
std::string pathOf(const std::string& url) {
  std::size_t q = url.find_first_of("?#");
  return q == std::string::npos ? url : url.substr(0, q);
}

std::string formBody(const SocialSdk::Params& params) {
  std::string out;
  // After the first pair the text holds at least "=", so testing for empty places "&" correctly:
  // a=1 and b=2 give "a=1&b=2".
  for (const auto& [k, v] : params) out += (out.empty() ? "" : "&") + formEscape(k) + "=" + formEscape(v);
  return out;
}

// The first match wins when a key is repeated; a missing key reads the same as an empty value.
std::string paramOf(const SocialSdk::Params& params, const std::string& key) {
  for (const auto& [k, v] : params)
    if (k == key) return v;
  return "";
}

}  // namespace

std::string formEscape(const std::string& text) { return engine::percentEncode(text); }

SocialSdk::~SocialSdk() {
  *alive_ = false;
  closeView();
  if (dialog_) rt_.native().cancelAlert(dialog_);
}

// Paths are appended directly, so each base must end in a slash. With an empty one, login or post
// answers with an error.
void SocialSdk::setHosts(std::string apiBase, std::string signInBase) {
  apiBase_ = std::move(apiBase);
  signInBase_ = std::move(signInBase);
}

// Goes through a zero-delay timer instead of calling the listener directly; the event is dropped
// if the object is destroyed first.
void SocialSdk::answer(Listener listener, SocialEvent e) {
  if (!listener) return;
  std::weak_ptr<bool> alive = alive_;
  rt_.performWithDelay(0, [alive, listener = std::move(listener), e = std::move(e)] {
    if (alive.lock()) listener(e);
  });
}

// Resetting view_ also makes the view's handlers ignore late events, since they compare their view
// with it.
void SocialSdk::closeView() {
  if (view_) view_->removeSelf();
  view_.reset();
}

void SocialSdk::login(const std::string& appId, Listener listener, const std::vector<std::string>& permissions) {
  closeView();
  appId_ = appId;
  const auto& s = rt_.screen();
  double w = s.viewableContentWidth, h = s.viewableContentHeight;
  auto view = rt_.native().newWebView(s.screenOriginX + w / 2, s.screenOriginY + h / 2, w, h);
  view->name = "socialLogin";
  // Presented over the app as the platform's sign-in sheet is, above the busy indicator that
  // the login shows while it waits for the player.
  view->aboveIndicator = true;
  view_ = view;
  std::weak_ptr<bool> alive = alive_;
  std::weak_ptr<engine::WebView> weak = view;
  // Back closes the sheet: the login is cancelled, as by its Cancel.
  view->onBack = [this, alive, weak, listener] {
    auto v = weak.lock();
    if (!alive.lock() || !v || v != view_) return;
    closeView();
    SocialEvent ev;
    ev.phase = "loginCancelled";
    answer(listener, ev);
  };
  // Attached before any request, so that an immediate load failure is heard too. The weak pointer
  // keeps the view from owning itself through its own handler.
  view->addEventListener([this, alive, weak, listener](const engine::WebViewEvent& e) {
    auto v = weak.lock();
    if (!alive.lock() || !v || v->isRemoved() || v != view_) return;
    onLoginPage(e, listener);
  });
  if (signInBase_.empty()) {
    view->request("about:blank");  // fails: an error event
    return;
  }
  std::string scope;
  for (const auto& p : permissions) scope += (scope.empty() ? "" : ",") + p;
  view->request(signInBase_ + "dialog/oauth?client_id=" + formEscape(appId) +
                "&redirect_uri=" + formEscape(signInBase_ + "login-success") + "&scope=" + formEscape(scope) +
                "&response_type=code");
}

void SocialSdk::onLoginPage(const engine::WebViewEvent& e, const Listener& listener) {
  if (e.errorCode != 0) {
    closeView();
    SocialEvent ev;
    ev.isError = true;
    ev.response = e.errorMessage;
    answer(listener, ev);
    return;
  }
  // Other pages of the sign-in pass by with the sheet left open; only the loaded redirect address
  // ends it.
  if (e.type != "loaded" || pathOf(e.url) != signInBase_ + "login-success") return;
  closeView();
  auto code = queryValue(e.url, "code");
  // A redirect without a code counts as a cancel, not an error.
  if (!code || code->empty()) {
    SocialEvent ev;
    ev.phase = "loginCancelled";
    answer(listener, ev);
    return;
  }
  redeem(*code, appId_, listener);
}

void SocialSdk::redeem(const std::string& code, const std::string& appId, Listener listener) {
  engine::net::HttpClient* http = rt_.http();
  if (!http) {
    SocialEvent ev;
    ev.isError = true;
    ev.response = "no network";
    answer(listener, ev);
    return;
  }
  engine::net::HttpRequest req;
  req.method = "POST";
  req.url = signInBase_ + "signin/token";
  req.body = "code=" + formEscape(code) + "&client_id=" + formEscape(appId);
  req.contentType = "application/x-www-form-urlencoded";
  std::weak_ptr<bool> alive = alive_;
  http->request(req, [this, alive, listener](const engine::net::HttpCompletion& c) {
    if (!alive.lock()) return;
    SocialEvent ev;
    if (c.isError) {
      ev.isError = true;
      ev.response = c.response;
    } else {
      ev.phase = "login";
      // A transport failure sets isError, while a reply other than 200 or without a token gives
      // "loginFailed". Either way a token from an earlier login stays.
      auto token = c.status == 200 ? accessTokenOf(c.response) : std::nullopt;
      if (token) {
        token_ = *token;
        ev.token = token_;
      } else {
        ev.phase = "loginFailed";
        ev.response = "the sign-in did not give a token";
      }
    }
    if (listener) listener(ev);
  });
}

// Forgets the token locally; no request goes to the server.
void SocialSdk::logout(Listener listener) {
  closeView();
  token_.clear();
  SocialEvent ev;
  ev.phase = "logout";
  answer(std::move(listener), ev);
}

void SocialSdk::showDialog(const std::string& kind, const Params& params, Listener listener) {
  if (dialog_) rt_.native().cancelAlert(dialog_);
  std::string title, message;
  if (kind == "apprequests") {
    title = "Send a request";
    message = paramOf(params, "message") + "\n\nTo: " + paramOf(params, "to");
  } else {
    title = "Share";
    message = paramOf(params, "name") + "\n" + paramOf(params, "caption") + "\n" + paramOf(params, "description") +
              "\n\n" + paramOf(params, "link");
  }
  std::weak_ptr<bool> alive = alive_;
  dialog_ = rt_.native().showAlert(
      title, message, {"Send", "Cancel"}, [this, alive, kind, params, listener](const engine::AlertResult& r) {
        if (!alive.lock()) return;
        // Cleared before the listener runs, which may open a new dialog whose handle must be kept.
        dialog_.reset();
        // Button indexes count from 1, so 1 is "Send". Any other result reports a dialog event
        // with neither didComplete nor isError set here.
        if (r.action == "clicked" && r.index == 1) return post(kind, params, listener);
        SocialEvent ev;
        ev.type = "dialog";
        if (listener) listener(ev);
      });
}

void SocialSdk::post(const std::string& kind, const Params& params, Listener listener) {
  SocialEvent ev;
  ev.type = "dialog";
  engine::net::HttpClient* http = rt_.http();
  if (!http || apiBase_.empty() || token_.empty()) {
    ev.isError = true;
    // A missing token is named first, even when the network is missing too.
    ev.response = token_.empty() ? "not logged in" : "no network";
    return answer(listener, ev);
  }
  Params all = params;
  all.emplace_back("access_token", token_);
  engine::net::HttpRequest req;
  req.method = "POST";
  req.url = apiBase_ + kind;
  req.body = formBody(all);
  req.contentType = "application/x-www-form-urlencoded";
  std::weak_ptr<bool> alive = alive_;
  http->request(req, [alive, listener, ev](const engine::net::HttpCompletion& c) mutable {
    if (!alive.lock()) return;
    ev.response = c.response;
    // Only 200 completes; a 204, say, is an error. The response text is passed on in both cases.
    if (c.isError || c.status != 200) ev.isError = true;
    else ev.didComplete = true;
    if (listener) listener(ev);
  });
}

}  // namespace sdk
