#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/shapes.h"
#include "engine/timers.h"
#include "network/serverAnswer.h"

namespace engine::net {
struct HttpRequest;
}

namespace game {

class App;

using AnswerFn = std::function<void(const ServerAnswer&)>;

// One request from its creation until its answer is final. The answer handler `cb` is bound
// to this object, so an answer always reaches the request that sent it, whatever ids the
// queue gives out later.
struct Request {
  enum class SendState { waiting, sending, retrying, aborted, done };
  int id = 0;
  RequestInfo info;
  AnswerFn baseCallback;  // the callback wrapper: success, failure or the error manager
  AnswerFn cb;            // handed to the HTTP layer
  std::function<void(const std::shared_ptr<Request>&)> retryCmd;  // rebuilds headers, sends again
  // Runs once when the request ends without reaching its success or failure callback: a
  // transport failure, a failure status left to the error manager, a cancel by the logout.
  // A caller's in-progress mark that only an answer would clear is cleared here.
  std::function<void()> unanswered;
  SendState sendState = SendState::waiting;
  // Times a failed send was picked to go out again. A sequential request waiting for its
  // turn has failed nothing, so the pick that finally sends it is not counted.
  int retryCount = 0;
  int sends = 0;  // times it went out on the wire
  std::vector<engine::TimerHandle> timerHandles;
  bool retryScheduled = false;
  bool cancelled = false;
  bool foundHidden = false;  // "network" was hidden when the request was made

  bool isSending() const { return sendState == SendState::sending; }
  bool isRetrying() const { return sendState == SendState::retrying; }
  bool isInTransmission() const { return isSending() || isRetrying(); }
  bool isAborted() const { return sendState == SendState::aborted; }
  bool isDone() const { return sendState == SendState::done; }
  bool isCancelled() const { return cancelled; }
  void endUnanswered() {
    auto f = std::move(unanswered);
    unanswered = nullptr;
    if (f) f();
  }
};
using RequestPtr = std::shared_ptr<Request>;

// The request queue (network/requestManager): ids, the sequential hold-back, the retry
// policy with its growing delay, the "network" busy indicator of blocking requests, the
// reconnect text, and the final answer handed to the caller or the error manager.
class RequestManager {
 public:
  static constexpr double retryDelayStepMs = 1500;
  static constexpr const char* reconnectText = "Reconnecting, Please Wait...";
  static constexpr double reconnectTextMargin = 8;  // content units kept clear at each side

  explicit RequestManager(App& app);
  ~RequestManager();
  RequestManager(const RequestManager&) = delete;
  RequestManager& operator=(const RequestManager&) = delete;

  void init();
  bool isInitialized() const { return initialized_; }
  // The request is pending at once; the caller sends it with sendRequest right after.
  RequestPtr createRequest(RequestInfo info, AnswerFn onSuccess, AnswerFn onFailure,
                           std::function<void(const RequestPtr&)> retryCmd);
  // method "GET", "POST" or "HEAD"; the content type already stands in the headers.
  void sendRequest(const std::map<std::string, std::string>& headers, const std::string& url,
                   const std::string& method, const RequestPtr& request, const std::string& body = {});
  // A file download for the request, answered through its handler; it counts as sending
  // from the start, so it is never picked for a retry. More than `maxBytes` (0: the HTTP
  // client's cap) cuts it off and fails it as a malformed answer.
  void startDownload(const std::string& url, const RequestPtr& request, const std::string& directory,
                     const std::string& fileName, std::size_t maxBytes = 0);
  // Cancels every pending request and starts the ids again at 1.
  void logout();

  // Whether an answer is retried: one of the four transport texts, 500, 825, an empty 200,
  // or any failure while the monitor reports the network unreachable after its first poll.
  bool _shouldRetryOnError(const ServerAnswer& answer) const;
  // Only the transport-text part of the rule.
  static bool isRetryableTransportText(const std::string& text);
  static bool isSuccessStatus(int status);

  // --- state, for the busy indicator's owners and for tests
  int nextId() const { return nextId_; }
  int pendingCount() const { return pendingCount_; }
  int blockingCount() const { return blockingCount_; }
  bool indicatorFlag() const { return indicatorFlag_; }
  RequestPtr pending(int id) const;
  bool isReconnectTextShown() const { return reconnect_ != nullptr; }
  const std::shared_ptr<engine::Text>& reconnectTextObject() const { return reconnect_; }

 private:
  AnswerFn makeWrapper(const RequestInfo& info, AnswerFn onSuccess, AnswerFn onFailure, std::weak_ptr<Request> self);
  void onAnswer(const RequestPtr& r, const ServerAnswer& answer);
  void leave(const RequestPtr& r);
  void scheduleNextRetry();
  void fireRetry(const RequestPtr& r);
  void showReconnectText();
  void removeReconnectText();
  bool olderSequentialPending(const Request& r) const;
  void logSend(const std::map<std::string, std::string>& headers, const std::string& url, const std::string& body);

  App& app_;
  bool initialized_ = false;
  int nextId_ = 1;
  std::map<int, RequestPtr> pending_;
  int pendingCount_ = 0;
  int blockingCount_ = 0;
  bool indicatorFlag_ = false;
  std::shared_ptr<engine::Text> reconnect_;
  std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};

}  // namespace game
