#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/json.h"
#include "engine/listeners.h"
#include "plugins/tovaRecords.h"
#include "plugins/tovaTables.h"

namespace sdk {
class PlatformSdk;
}

namespace game {

class App;

// The one door between the game and the platform SDK: starts it, turns its numeric callbacks
// into named events for per-request listeners and the handlers of tovaCallbacks, maps
// tracking names to the SDK's ids and sends them, keeps the usage-sharing choice and the SDK
// in line, asks for in-app messages and wraps the store calls. Without the SDK every
// operation does nothing and gives -1, an empty record or list, or "".
class TovaWrapper {
 public:
  enum class Flavour { Orvex, Zelk };
  // Answers true to stay registered for further events of its request.
  using Listener = std::function<bool(int eventId, int requestId, const engine::Json& data)>;

  explicit TovaWrapper(App& app);
  ~TovaWrapper();
  TovaWrapper(const TovaWrapper&) = delete;
  TovaWrapper& operator=(const TovaWrapper&) = delete;

  // Loading the module: makes the SDK stand-in (the native shell's handler on Android, the
  // native module elsewhere) and, on Android, waits for "orvexLoaded" to run init. Runs once.
  void load();
  void init();
  bool isInitialized() const { return initialized_; }
  void enable();
  void disable();
  Flavour flavour() const { return flavour_; }
  bool hasHandler() const { return handler_ != nullptr; }

  // Keys: a name of the key table, a bare key id (a number), or null. Values: a text, a
  // number (sent as its shortest decimal text) or null (sent as "nil").
  void sendTrackingEvent(const std::string& event, const engine::Json& key1 = nullptr,
                         const engine::Json& value1 = nullptr, const engine::Json& key2 = nullptr,
                         const engine::Json& value2 = nullptr);
  int trackingEventToInt(const engine::Json& event);
  int trackingKeyToInt(const engine::Json& key);
  // The id of a callback-event name; 0 (with a log line) when none or before init.
  int eventKeyToInt(const std::string& name);
  // Whether an SDK event is the named one. A name without an id matches no event: an SDK
  // event 0 must not count as an event that this flavour does not have.
  bool isEvent(int eventId, const std::string& name);
  int flushEvents();
  void setLogging(bool value);
  bool getLogging();
  void checkMessage();
  void messageOKClicked();
  void messageCancelClicked();
  void requestTovaParams();
  void login();
  int registerPushToken(const std::string& token);
  int getStoreItems();
  int purchaseItem(const std::string& sellID);
  int restoreItems();
  void setPurchaseProcessing(bool flag);
  std::optional<int> cancelCurrentPurchase();
  std::vector<MtxProduct> toProductList(const engine::Json& list);
  Receipt toReceipt(const engine::Json& transaction);
  std::vector<Receipt> toRestoreReceipt(const engine::Json& list);
  std::string toString(const engine::Json& value);
  // Returns a token for removeListener; 0 when nothing was registered.
  int addListener(int requestId, Listener listener);
  void removeListener(int requestId, int token);

  // The SDK's callbacks.
  void onTovaCallback(int eventId, int requestId, const engine::Json& data);
  void onTovaInterfaceError(const std::string& error);

  // The connectivity monitor tells whether its first reading is still to come; login waits
  // for it. Until one is linked, the reading counts as in.
  void setBeforeFirstPoll(std::function<bool()> fn) { beforeFirstPoll_ = std::move(fn); }
  // The SDK object itself (the stand-in), or null without one; for tests and the developer.
  sdk::PlatformSdk* sdk() { return sdk_.get(); }
  const TovaTables& tables() const { return tables_; }
  // A line under `category` through the secret mask.
  void log(const std::string& category, const std::string& text);

 private:
  int lookupId(const engine::Json& value, const std::unordered_map<std::string, int>& first,
               const std::unordered_map<std::string, int>* second);
  std::string valueText(const engine::Json& value);
  void syncLogging();
  void registerCallbacks(sdk::PlatformSdk& target);
  bool android() const;

  App& app_;
  std::unique_ptr<sdk::PlatformSdk> sdk_;
  sdk::PlatformSdk* handler_ = nullptr;  // every SDK call goes through it
  sdk::PlatformSdk* module_ = nullptr;   // the iOS module once started
  Flavour flavour_ = Flavour::Zelk;
  bool loaded_ = false;
  bool enabled_ = false;
  bool initialized_ = false;
  bool loggingSynced_ = false;
  std::optional<bool> fakeLoggingToggle_;
  TovaTables tables_;
  struct Registration {
    int token;
    Listener fn;
  };
  std::map<int, std::vector<Registration>> requestListeners_;
  int nextToken_ = 1;
  engine::ListenerId orvexLoaded_ = 0;
  engine::ListenerId system_ = 0;
  std::function<bool()> beforeFirstPoll_;
};

}  // namespace game
