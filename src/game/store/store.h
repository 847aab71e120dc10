#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/displayObject.h"
#include "engine/json.h"
#include "engine/listeners.h"
#include "plugins/tovaRecords.h"

namespace game {

class App;

// The model of the in-app store: the platform SDK's products joined with the server's store
// file, purchases and restores through the SDK with every receipt verified by the game
// server (only its answer changes tokens or the ad flag), ownership of the ad removal, and
// item icons.
class Store {
 public:
  using ItemsCallback = std::function<void(const std::vector<MtxProduct>& products, const engine::Json& storeInfo)>;
  // (success, event id, request id, data): data is the verified player record of a purchase,
  // a restored receipt as {"sellID"}, or an empty list; the ids are absent without an SDK.
  using ResultCallback =
      std::function<void(bool success, std::optional<int> eventId, std::optional<int> requestId, const engine::Json& data)>;
  using ImageCallback = std::function<void(engine::DisplayObjectPtr)>;

  explicit Store(App& app);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  void getItems(ItemsCallback cb);
  void setItems(std::vector<MtxProduct> list);
  bool isAvailable() const { return itemsAvailable_; }
  // A sell id or a list of them (the first that has a product).
  std::optional<MtxProduct> getItem(const engine::Json& sellId) const;
  bool isGranted(const engine::Json& sellId) const;
  // An entry of the store file: its icon (a sprite group of the main sheet, or the image of
  // an https address, downloaded once per run), or null.
  void getImage(const engine::Json& entry, ImageCallback cb);
  void purchaseItem(const MtxProduct& product, ResultCallback cb);
  void restoreItems(ResultCallback cb);
  // Ends a fetch whose store-file request failed: the waiting callbacks are dropped and the
  // next getItems fetches again. The global logout calls it after a transport failure.
  void resetFetch();

  static std::string getIconFileName(const engine::Json& sellId);
  const std::optional<engine::Json>& storeInfo() const { return storeInfo_; }
  const std::optional<std::vector<MtxProduct>>& products() const { return products_; }
  bool fetchingItems() const { return fetchingItems_; }
  std::size_t waitingCallbacks() const { return waiting_.size(); }

 private:
  void askProducts();
  void verify(const Receipt& receipt, std::function<void(bool ok, const engine::Json& player)> done);
  void purchaseDone(const MtxProduct& product, bool failed, int eventId, int requestId, const engine::Json& data,
                    const ResultCallback& cb);
  void restoreDone(int eventId, int requestId, const engine::Json& data, const ResultCallback& cb);
  void dispatchPurchase(const std::string& sellId, bool success);
  bool isGeneralError(int eventId);
  void log(const std::string& text);

  App& app_;
  std::optional<std::vector<MtxProduct>> products_;
  std::optional<engine::Json> storeInfo_;
  std::vector<ItemsCallback> waiting_;
  bool fetchingItems_ = false;
  bool itemsAvailable_ = false;
  int fetchGeneration_ = 0;
  std::set<std::string> downloadedIcons_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace game
