#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/listeners.h"
#include "engine/native.h"
#include "engine/runtime.h"
#include "sdk/platformSdkIds.h"
#include "sdk/trackingOutbox.h"

namespace engine::net {
struct HttpRequest;
}

namespace sdk {

enum class PlatformFlavour { orvex, zelk };

// The desktop stand-in of the maker's platform SDK: on an Android profile the native shell's
// SDK handler (flavour Orvex, which announces itself with the app-wide event "orvexLoaded"
// a while after start), otherwise the iOS native module (flavour Zelk, which logs in to its
// servers). Its servers are the game-server double's "tova/" routes, reached through the
// engine's HTTP client; calls made before the engine has one wait for it.
//
// Every answer comes later on the main loop, never inside the call, as
// callback(eventId, requestId, data) with the flavour's own event ids; request ids count
// from 1. Tracking events go to an outbox file in the temporary directory and are posted in
// batches at flushEvents(), at a suspend and every minute. The install id, sell id, mobile id
// and the sharing switch live in a state file in the documents directory.
class PlatformSdk {
 public:
  using Callback = std::function<void(int eventId, int requestId, const engine::Json& data)>;
  using ErrorCallback = std::function<void(const std::string& error)>;

  // How a call answers. The default for every call is success.
  struct Outcome {
    enum class Kind { success, error, hang, sdkError };
    Kind kind = Kind::success;
    engine::Json data;  // success: the answer's data instead of the stand-in's own
    int errorCode = 0;  // sdkError: answers with the SDK's error object {"errorCode": n}
    static Outcome success(engine::Json data = nullptr) { return {Kind::success, std::move(data), 0}; }
    static Outcome error() { return {Kind::error, nullptr, 0}; }
    static Outcome hang() { return {Kind::hang, nullptr, 0}; }
    static Outcome sdkError(int code) { return {Kind::sdkError, nullptr, code}; }
  };

  struct Options {
    double loadDelayMs = 500;       // Orvex: "orvexLoaded" this long after start
    double postIntervalMs = 60000;  // the outbox is posted this often
    std::size_t batchSize = 100;    // events per post
  };

  static constexpr const char* outboxFileName = "tovaOutbox.jsonl";
  static constexpr const char* stateFileName = "tovaState.json";
  static constexpr const char* badStateFileName = "tovaState.json.bad";

  explicit PlatformSdk(engine::Runtime& rt) : PlatformSdk(rt, Options{}) {}
  PlatformSdk(engine::Runtime& rt, Options options);
  virtual ~PlatformSdk();
  PlatformSdk(const PlatformSdk&) = delete;
  PlatformSdk& operator=(const PlatformSdk&) = delete;

  PlatformFlavour flavour() const { return flavour_; }
  const PlatformEventIds& ids() const { return flavour_ == PlatformFlavour::orvex ? kOrvexIds : kZelkIds; }
  // The base address of the SDK's servers ("https://host:port/"); empty while unknown, when
  // every server call fails.
  void setServerUrl(std::function<std::string()> provider) { serverUrl_ = std::move(provider); }
  void registerCallback(Callback callback, ErrorCallback errorCallback);

  // --- the iOS module
  // Asks for the server addresses: "ServerURLsRetrieved", else "ServerUnavailable".
  void login();
  int registerPushToken(const std::string& token);
  engine::Json toProductList(const engine::Json& list) const;
  engine::Json toReceipt(const engine::Json& transaction) const;
  engine::Json toRestoreReceipt(const engine::Json& list) const;

  // --- the handler
  void sendTrackingEvent(int eventId, int key1, const std::string& value1, int key2, const std::string& value2);
  // Posts the outbox now; 0, or -1 while a post is already on its way.
  int flushEvents();
  bool getLogging() const { return sharing_; }
  void setLogging(bool on);
  void checkMessage();
  void messageOKClicked() { ++messageAnswers_.ok; }
  void messageCancelClicked() { ++messageAnswers_.cancel; }
  int requestSellID();
  int getVelkaUID();
  // The shop's products for the profile's platform and edition, in the flavour's own record
  // form: "GetAvailableItemsDone" with the list, else "GetAvailableItemsError".
  int getStoreItems();
  // "PurchaseItemBegin", then an engine alert asks the player; Buy gets a signed transaction
  // from the shop ("PurchaseItemDone"); Cancel, a failure, a product the shop does not sell,
  // a purchase already running or cancelCurrentPurchase give "PurchaseItemError".
  int purchaseItem(const std::string& sellID);
  // The install's non-consumable purchases (iOS: "RestoreItemsBegin" first).
  int restoreItems();
  void setPurchaseProcessing(bool on) { purchaseProcessing_ = on; }
  bool purchaseProcessing() const { return purchaseProcessing_; }
  int cancelCurrentPurchase();
  // Error codes of a failed purchase.
  static constexpr int kPurchaseCancelled = 1, kPurchaseFailed = 2, kPurchaseUnknownProduct = 3, kPurchaseBusy = 4;
  // The confirmation alert of the running purchase, or null.
  const engine::AlertHandle& purchaseAlert() const { return purchase_.alert; }
  // The SDK's text of a native value: a text itself, a number its decimal text, "" for
  // nothing, else its JSON.
  std::string toString(const engine::Json& value) const;

  // --- for tests and the developer
  // The next `times` calls named `call` ("login", "requestSellID", "getVelkaUID",
  // "checkMessage", "getStoreItems", "purchaseItem", "restoreItems", "flushEvents",
  // "registerPushToken") answer with `outcome`; times 0: every later call.
  void script(const std::string& call, Outcome outcome, int times = 1);
  // Reports an event as the SDK would, on the next frame.
  void emit(int eventId, int requestId, engine::Json data = nullptr);
  // The SDK's bridge to the game fails.
  void failBridge(const std::string& error);
  TrackingOutbox& outbox() { return *outbox_; }
  const std::string& installId() const { return installId_; }
  const std::optional<std::string>& sellId() const { return sellId_; }
  const std::optional<std::string>& mobileId() const { return mobileId_; }
  const std::optional<std::string>& pushToken() const { return pushToken_; }
  bool posting() const { return posting_; }
  struct MessageAnswers {
    int ok = 0, cancel = 0;
  };
  MessageAnswers messageAnswers() const { return messageAnswers_; }

 private:
  Outcome take(const std::string& call);
  int nextRequest() { return nextRequestId_++; }
  // Delivers now (from an HTTP completion) or on the next frame.
  void deliver(int eventId, int requestId, engine::Json data);
  void deliverLater(int eventId, int requestId, engine::Json data);
  // Error answers of a scripted outcome; false for success.
  bool answerScriptedFailure(const Outcome& o, int requestId, int errorEventId);
  using Done = std::function<void(bool ok, int status, const std::string& body)>;
  void get(const std::string& path, Done done);
  void post(const std::string& path, const std::string& form, Done done);
  void send(engine::net::HttpRequest r, Done done);
  // Sends the calls that waited for the engine's HTTP client, once it has one.
  void sendWaiting();
  // A shop record in the flavour's form: a product, a transaction.
  engine::Json flavourProduct(const engine::Json& p) const;
  engine::Json flavourTransaction(const engine::Json& tx) const;
  void confirmPurchase(int requestId, const std::string& sellID);
  void buy(int requestId, const std::string& sellID);
  // Ends the running purchase with "PurchaseItemError" {"errorCode": code}.
  void failPurchase(int requestId, int code);
  void fetchIds(int requestId, bool sell);
  void postOutbox();
  void loadState();
  void saveState();

  engine::Runtime& rt_;
  Options options_;
  PlatformFlavour flavour_;
  std::function<std::string()> serverUrl_;
  Callback callback_;
  ErrorCallback errorCallback_;
  std::map<std::string, std::deque<std::pair<Outcome, int>>> script_;
  int nextRequestId_ = 1;
  bool sharing_ = true;
  bool purchaseProcessing_ = false;
  bool posting_ = false;
  MessageAnswers messageAnswers_;
  std::string installId_;
  std::optional<std::string> sellId_, mobileId_, pushToken_;
  std::uint64_t firstFreeSeq_ = 1;
  std::unique_ptr<TrackingOutbox> outbox_;
  engine::TimerHandle postTimer_, loadTimer_;
  engine::ListenerId systemId_ = 0;
  std::vector<std::function<void()>> waitingForHttp_;
  engine::ListenerId httpWait_ = 0;  // the frame service watching for the HTTP client
  std::map<std::string, engine::Json> shopProducts_;  // the last list, by sell id
  struct Purchase {
    int requestId = 0;  // 0: none running
    engine::AlertHandle alert;
  } purchase_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sdk
