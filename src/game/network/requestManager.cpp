#include "network/requestManager.h"

#include <algorithm>
#include <ctime>

#include "app.h"
#include "engine/net/httpClient.h"
#include "modules/moduleText.h"
#include "network/activityIndicatorManager.h"
#include "network/answerHandlers.h"
#include "network/connectivityMonitor.h"
#include "network/httpService.h"
#include "network/networkErrorManager.h"
#include "startup/constants.h"
#include "startup/fonts.h"
#include "startup/utils.h"

namespace game {

RequestManager& App::requestManager() { return module<RequestManager>(); }

std::string RequestInfo::toString() const {
  return "{reqType: " + reqType + ", msg: " + msg + ", nbRetries: " + std::to_string(nbRetries) +
         ", isSequential: " + (isSequential ? "true" : "false") + ", isBlocking: " + (isBlocking ? "true" : "false") +
         ", reqId: " + std::to_string(reqId) + "}";
}

namespace {

constexpr engine::Color reconnectTextRim{1.0, 0.97, 0.86, 1.0};  // the tiles' cream

ServerAnswer toAnswer(const engine::net::HttpCompletion& c) {
  ServerAnswer a;
  a.isError = c.isError;
  a.response = c.response;
  a.status = c.status.value_or(0);
  a.url = c.url;
  a.tooLarge = c.tooLarge;
  return a;
}

std::string localTimeText(double wallSeconds) {
  std::time_t t = static_cast<std::time_t>(wallSeconds);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[64] = "";
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

}  // namespace

RequestManager::RequestManager(App& app) : app_(app) {}

RequestManager::~RequestManager() {
  for (auto& [id, r] : pending_)
    for (auto& t : r->timerHandles) t.cancel();
  if (reconnect_) reconnect_->removeSelf();
}

void RequestManager::init() { initialized_ = true; }

RequestPtr RequestManager::pending(int id) const {
  auto it = pending_.find(id);
  return it == pending_.end() ? nullptr : it->second;
}

AnswerFn RequestManager::makeWrapper(const RequestInfo& info, AnswerFn onSuccess, AnswerFn onFailure,
                                     std::weak_ptr<Request> self) {
  App* app = &app_;
  // Before the error manager: its logout must find the caller's mark already cleared.
  auto unanswered = [self] {
    if (auto r = self.lock()) r->endUnanswered();
  };
  return [app, info, onSuccess = std::move(onSuccess), onFailure = std::move(onFailure),
          unanswered](const ServerAnswer& a) {
    if (!a.isError && isSuccessStatus(a.status)) {
      if (onSuccess) onSuccess(a);
    } else if (info.quiet) {
      if (onFailure) {
        onFailure(a);
        return;
      }
      unanswered();
      app->utils().log("NETWORK", "Quiet request ", info.reqType, " failed: ", a.response);
    } else if (a.tooLarge) {
      // The server answered, with more than the answer can hold: no transport failure.
      unanswered();
      app->networkErrorManager().onMalformedAnswer(a, info, a.response);
    } else if (a.isError) {
      // A failure callback never sees a transport failure.
      unanswered();
      app->networkErrorManager().onLowLevelError(a, info);
    } else if (onFailure) {
      onFailure(a);
    } else {
      unanswered();
      app->networkErrorManager().onHighLevelError(a, info);
    }
  };
}

RequestPtr RequestManager::createRequest(RequestInfo info, AnswerFn onSuccess, AnswerFn onFailure,
                                         std::function<void(const RequestPtr&)> retryCmd) {
  if (!initialized_) throw std::logic_error("requestManager: used before init");
  auto r = std::make_shared<Request>();
  info.reqId = nextId_;
  r->id = nextId_;
  r->foundHidden = !app_.activityIndicatorManager().isVisible(ActivityCategory::network);
  r->baseCallback = makeWrapper(info, std::move(onSuccess), std::move(onFailure), r);
  r->info = std::move(info);
  r->retryCmd = std::move(retryCmd);
  std::weak_ptr<Request> weak = r;
  std::weak_ptr<const void> alive = alive_;
  r->cb = [this, weak, alive](const ServerAnswer& a) {
    if (alive.expired()) return;
    if (auto req = weak.lock()) onAnswer(req, a);
  };
  pending_[r->id] = r;
  ++pendingCount_;
  ++nextId_;
  if (r->info.isBlocking) ++blockingCount_;
  if (blockingCount_ >= app_.constants().clientMaxBlockingRequests && r->foundHidden) {
    indicatorFlag_ = true;
    app_.activityIndicatorManager().show(ActivityCategory::network);
  }
  return r;
}

// Sequential requests (the player's moves) go out one at a time in the order they were
// made: one waiting for its retry holds the later ones back as one on the wire does, or a
// later move would reach the server before the one it follows.
bool RequestManager::olderSequentialPending(const Request& r) const {
  for (auto& [id, other] : pending_) {
    if (id >= r.id) break;
    if (other->info.isSequential && !other->cancelled) return true;
  }
  return false;
}

void RequestManager::logSend(const std::map<std::string, std::string>& headers, const std::string& url,
                             const std::string& body) {
  auto& u = app_.utils();
  // Lines nobody reads are not made: every send would copy its headers and body for nothing.
  if (u.isLogging("NETWORK")) {
    std::string h;
    for (auto& [k, v] : headers) h += k + ": " + v + "\n";
    u.log("NETWORK", "Headers:\n", h, "URL: ", url, "\nBody: ", body, "\nPending: ", pendingCount_,
          " next id: ", nextId_);
  }
  if (u.isLogging("LOAD_TEST")) u.log("LOAD_TEST", localTimeText(app_.rt().wallSeconds()), " ", url);
}

void RequestManager::sendRequest(const std::map<std::string, std::string>& headers, const std::string& url,
                                 const std::string& method, const RequestPtr& request, const std::string& body) {
  if (!request || request->cancelled) return;
  logSend(headers, url, body);
  if (request->isSending()) {
    app_.utils().printError("Possible problem when sending request type: " + request->info.reqType +
                            " id: " + std::to_string(request->id));
    return;
  }
  if (request->info.isSequential && olderSequentialPending(*request)) {
    app_.utils().log("NETWORK", "Sequential request postponed");
    request->sendState = Request::SendState::waiting;
    return;
  }
  engine::net::HttpRequest req;
  req.method = method;
  req.url = url;
  req.headers = headers;
  req.body = body;
  req.timeoutSeconds = app_.constants().networkTimeout;
  req.followRedirects = false;
  if (!request->isRetrying()) request->sendState = Request::SendState::sending;
  ++request->sends;
  AnswerFn cb = request->cb;
  app_.http().request(std::move(req), [cb](const engine::net::HttpCompletion& c) { cb(toAnswer(c)); });
}

void RequestManager::startDownload(const std::string& url, const RequestPtr& request, const std::string& directory,
                                   const std::string& fileName, std::size_t maxBytes) {
  if (!request || request->cancelled) return;
  logSend({}, url, "");
  engine::net::HttpRequest req;
  req.url = url;
  req.maxBodyBytes = maxBytes;
  req.timeoutSeconds = app_.constants().networkTimeout;
  req.followRedirects = false;
  request->sendState = Request::SendState::sending;
  ++request->sends;
  AnswerFn cb = request->cb;
  app_.http().download(std::move(req), directory, fileName,
                       [cb](const engine::net::HttpCompletion& c) { cb(toAnswer(c)); });
}

bool RequestManager::isSuccessStatus(int status) { return answers::isSuccessStatus(status); }

bool RequestManager::isRetryableTransportText(const std::string& text) {
  return answers::isRetryableTransportText(text);
}

bool RequestManager::_shouldRetryOnError(const ServerAnswer& a) const {
  auto& m = app_.connectivityMonitor();
  return answers::isRetryable(a, m.isReachable(), m.beforeFirstPoll());
}

void RequestManager::onAnswer(const RequestPtr& r, const ServerAnswer& a) {
  if (r->cancelled) return;  // logout forgot it; its id may belong to a newer request now
  r->sendState = Request::SendState::waiting;
  if (_shouldRetryOnError(a)) {
    if (r->retryCount >= r->info.nbRetries) r->sendState = Request::SendState::aborted;
  } else {
    r->sendState = Request::SendState::done;
    leave(r);
    if (blockingCount_ == 0 && indicatorFlag_) {
      indicatorFlag_ = false;
      auto& ind = app_.activityIndicatorManager();
      if (ind.isVisible(ActivityCategory::network)) ind.hide(ActivityCategory::network);
    }
    r->baseCallback(a);
  }
  if (r->isAborted()) {
    auto& ind = app_.activityIndicatorManager();
    if (r->foundHidden && indicatorFlag_ && ind.isVisible(ActivityCategory::network)) ind.hide(ActivityCategory::network);
    app_.utils().log("NETWORK", "Aborting type: ", r->info.reqType, " id: ", r->id, " retries: ", r->retryCount);
    leave(r);
    r->baseCallback(a);
  }
  // Also after an abort: a sequential request held back behind this one would wait for ever.
  if (pendingCount_ > 0) scheduleNextRetry();
}

void RequestManager::leave(const RequestPtr& r) {
  auto it = pending_.find(r->id);
  if (it == pending_.end() || it->second != r) return;
  if (r->info.isBlocking) --blockingCount_;
  for (auto& t : r->timerHandles) t.cancel();
  r->timerHandles.clear();
  r->retryScheduled = false;
  removeReconnectText();
  pending_.erase(it);
  --pendingCount_;
}

void RequestManager::scheduleNextRetry() {
  for (auto& [id, r] : pending_) {
    if (r->isInTransmission() || r->retryScheduled || r->cancelled) continue;
    // One held back has not gone out yet: its first send keeps the retries for its own failures.
    if (r->sends > 0) ++r->retryCount;
    r->retryScheduled = true;
    std::weak_ptr<Request> weak = r;
    std::weak_ptr<const void> alive = alive_;
    const double delay = retryDelayStepMs * std::max(1, r->retryCount);
    r->timerHandles.push_back(app_.rt().performWithDelay(delay, [this, weak, alive] {
      if (alive.expired()) return;
      if (auto req = weak.lock()) fireRetry(req);
    }));
    return;
  }
}

void RequestManager::fireRetry(const RequestPtr& r) {
  r->retryScheduled = false;
  r->timerHandles.clear();
  if (r->cancelled) return;
  // A request held back until now goes out for the first time: no retry, no reconnect text.
  const bool retry = r->sends > 0;
  const int sendsBefore = r->sends;
  // Marked before the resend, so sendRequest keeps the state; a held-back request is set
  // waiting again there.
  if (retry) r->sendState = Request::SendState::retrying;
  if (r->retryCmd) r->retryCmd(r);
  if (r->cancelled || r->sends == sendsBefore) {
    if (r->isRetrying()) r->sendState = Request::SendState::waiting;
    return;
  }
  if (retry && !r->info.quiet && (indicatorFlag_ || !r->info.isBlocking)) showReconnectText();
}

void RequestManager::showReconnectText() {
  if (reconnect_) return;
  auto& f = app_.fonts();
  engine::Text::Options o;
  o.text = reconnectText;
  o.font = f.hvnFontHeavy;
  o.fontSize = 24;
  reconnect_ = engine::Text::create(&app_.rt().stage(), app_.rt().fontsPtr(), o);
  const auto& screen = app_.rt().screen();
  // The heavy face at 24 is wider than the screen: smaller, every letter stays in view.
  fitTextWidth(*reconnect_, screen.contentWidth - 2 * reconnectTextMargin);
  reconnect_->x = screen.contentWidth / 2;
  reconnect_->y = screen.contentHeight * 0.6;
  app_.utils().setTextColor(reconnect_, f.black);
  // Drawn over whatever the screen shows (the board's red last-try row, its tiles): a light
  // rim keeps the dark letters readable on dark faces too.
  addReadingRim(*reconnect_, reconnectTextRim, 2.0);
  reconnect_->toFront();
}

void RequestManager::removeReconnectText() {
  if (!reconnect_) return;
  reconnect_->removeSelf();
  reconnect_.reset();
}

void RequestManager::logout() {
  nextId_ = 1;
  std::map<int, RequestPtr> cancelled;
  cancelled.swap(pending_);
  for (auto& [id, r] : cancelled) {
    for (auto& t : r->timerHandles) t.cancel();
    r->timerHandles.clear();
    r->retryScheduled = false;
    r->cancelled = true;
    app_.utils().log("NETWORK", "Setting request as loggedOut");
  }
  removeReconnectText();
  app_.activityIndicatorManager().clear(ActivityCategory::network);
  pendingCount_ = 0;
  blockingCount_ = 0;
  // Cleared too: a later answer must not hide a "network" that another module shows.
  indicatorFlag_ = false;
  // Last, on a queue already empty: a caller told of its cancel may send anew.
  for (auto& [id, r] : cancelled) r->endUnanswered();
}

}  // namespace game
