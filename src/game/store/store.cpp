/*
 * Offers the products for sale and turns purchases and restores into verified results. getItems
 * first loads the store file, then the product list, and answers all waiting callers together. A
 * purchase or restore runs through the tova wrapper, and its receipts go to the server through
 * verify before success is reported. Asynchronous callbacks hold alive_ weakly and stop when the
 * store is gone, while fetchGeneration_ makes answers to an abandoned fetch count for nothing.
 */
#include "store/store.h"

#include <cctype>

#include "app.h"
#include "config.h"
#include "data/playerData.h"
#include "engine/net/httpClient.h"
#include "engine/shapes.h"
#include "network/activityIndicatorManager.h"
#include "network/answerDecoder.h"
#include "network/answerHandlers.h"
#include "network/client.h"
#include "network/networkErrorManager.h"
#include "network/onlineLinks.h"
#include "plugins/tovaWrapper.h"
#include "spriteVane/atlasManager.h"
#include "startup/tapi.h"
#include "startup/utils.h"
#include "store/storeInfo.h"

namespace game {

Store& App::store() { return module<Store>(); }

namespace {

constexpr const char* kStore = "STORE";
constexpr const char* kMainSheet = "content.atlasses.pallixSheet";
constexpr double kResumeGuardMs = 1000;

// Turns the exception that playerIdOf throws for a malformed player into a plain yes or no.
bool hasPlayerId(const engine::Json& player) {
  try {
    answers::playerIdOf(player);
    return true;
  } catch (const MalformedAnswer&) {
    return false;
  }
}

// The product list used in the simulator environment, built on the configured ids. adRemovalIds
// must not be empty, as its first entry is read.
std::vector<MtxProduct> simulatorProducts() {
  const AppConfig& c = appConfig();
  auto p = [](std::string id, std::string title, double price, std::string desc, bool consumable) {
    MtxProduct m;
    m.sellID = std::move(id);
    m.title = std::move(title);
    m.price = price;
    m.desc = std::move(desc);
    m.consumable = consumable;
    return m;
  };
  return {p(c.adRemovalIds.front(), "Ad Removal", 1.99, "Remove Ads", false),
          p(c.economy1Id, "Accelerate Economy Level 1", 0.99, "Earn double amount of tokens", false),
          p(c.economy2Id, "Accelerate Economy Level 2", 1.99, "Earn triple amount of tokens", false),
          p(c.smallTokensId, "Small Token Pack", 1.99, "Get 33 tokens", true),
          p(c.mediumTokensId, "Medium Token Pack", 4.99, "Get 85 tokens", true),
          p(c.largeTokensId, "Large Token Pack", 9.99, "Get 175 tokens", true)};
}

// The text form of a catalogue id or of each id of a list (numbers as their digits).
std::vector<std::string> idTexts(const engine::Json& sellId) {
  // A string is taken as it is and the integer 42 becomes "42". Other values, such as null or a
  // fraction, are left out, so a lookup with them finds nothing.
  std::vector<std::string> out;
  auto one = [&](const engine::Json& id) {
    if (id.is_string()) out.push_back(id.get<std::string>());
    else if (id.is_number_integer()) out.push_back(std::to_string(id.get<std::int64_t>()));
  };
  if (sellId.is_array())
    for (const auto& id : sellId) one(id);
  else one(sellId);
  return out;
}

// The receipt's own sellID comes first; itemSellId is used only when that is empty.
std::string receiptSellId(const Receipt& r) { return r.sellID.empty() ? r.itemSellId : r.sellID; }

}  // namespace

Store::Store(App& app) : app_(app) {
  // The simulator starts with its products in place, but getItems still has to load the store file
  // before it can answer from memory.
  if (app_.rt().profile().environment == "simulator") {
    itemsAvailable_ = true;
    products_ = simulatorProducts();
  }
}

// Callbacks test whether alive_ can still be locked, which fails once the store and its last
// owning pointer are gone.
Store::~Store() { *alive_ = false; }

void Store::log(const std::string& text) { app_.utils().log(kStore, text); }

// --- products and the store file

void Store::getItems(ItemsCallback cb) {
  // With everything loaded, cb runs before getItems returns; otherwise it is queued. Callers must
  // cope with both.
  if (products_ && storeInfo_ && itemsAvailable_) {
    cb(*products_, *storeInfo_);
    return;
  }
  waiting_.push_back(std::move(cb));
  // Later callers join the running fetch: three calls in a row send one request and get their
  // answers together.
  if (fetchingItems_) return;
  fetchingItems_ = true;
  int generation = ++fetchGeneration_;
  std::weak_ptr<bool> alive = alive_;
  app_.client().getStoreInfo(
      [this, alive, generation](const ServerAnswer& a) {
        if (!alive.lock() || generation != fetchGeneration_) return;
        auto info = decodeStoreInfo(a.response, [this](const std::string& what) { log("store file: " + what); });
        // A store file that cannot be decoded leaves the earlier one in place, and the products
        // are asked for all the same.
        if (info) storeInfo_ = std::move(info);
        askProducts();
      },
      [this, alive, generation](const ServerAnswer& a) {
        if (!alive.lock()) return;
        // The fetch ends here, so a later getItems asks again; the queue's default handling
        // (the error popup and the logout) still follows.
        if (generation == fetchGeneration_) resetFetch();
        app_.networkErrorManager().onHighLevelError(a);
      },
      [this, alive, generation] {
        // The request ended without an answer. The fetch is released, or later callers would queue
        // behind it for ever.
        if (alive.lock() && generation == fetchGeneration_) resetFetch();
      });
}

void Store::askProducts() {
  auto& tova = app_.tovaWrapper();
  int rid = tova.getStoreItems();
  // No request was started, so the callers get the products already known, or an empty list.
  // itemsAvailable_ is left as it was.
  if (rid == -1) {
    setItems(products_.value_or(std::vector<MtxProduct>{}));
    return;
  }
  int generation = fetchGeneration_;
  std::weak_ptr<bool> alive = alive_;
  tova.addListener(rid, [this, alive, generation](int e, int, const engine::Json& data) {
    // An outcome of an older fetch is ignored here, so it cannot overwrite the products of a newer
    // one.
    if (!alive.lock() || generation != fetchGeneration_) return false;
    auto& tova = app_.tovaWrapper();
    if (tova.isEvent(e, "GetAvailableItemsDone")) {
      itemsAvailable_ = true;
      setItems(tova.toProductList(data));
      return false;
    }
    if (tova.isEvent(e, "GetAvailableItemsError") || isGeneralError(e)) {
      // The callers are still answered, with an empty list. Since itemsAvailable_ is false, the
      // next getItems fetches again instead of reusing that list.
      itemsAvailable_ = false;
      setItems({});
      return false;
    }
    return true;
  });
}

// Ends the fetch and answers the queue. The flag is cleared and the queue swapped out first, so a
// callback may call getItems again without disturbing the loop. Without a store file the callers
// get a null value for it.
void Store::setItems(std::vector<MtxProduct> list) {
  products_ = std::move(list);
  fetchingItems_ = false;
  engine::Json info = storeInfo_.value_or(engine::Json());
  std::vector<ItemsCallback> callbacks;
  callbacks.swap(waiting_);
  for (auto& cb : callbacks) cb(*products_, info);
}

// Gives up a running fetch. The new generation makes its late answers ignored, and the waiting
// callbacks are dropped without being called.
void Store::resetFetch() {
  if (!fetchingItems_) return;
  fetchingItems_ = false;
  ++fetchGeneration_;
  if (!waiting_.empty()) log("the store fetch ended without an answer; " + std::to_string(waiting_.size()) +
                             " waiting callers dropped");
  waiting_.clear();
}

// The order of the given ids decides, not that of the products: for a list, the first id that
// matches a product wins.
std::optional<MtxProduct> Store::getItem(const engine::Json& sellId) const {
  if (!products_) return std::nullopt;
  for (const auto& id : idTexts(sellId))
    for (const auto& p : *products_)
      if (p.sellID == id) return p;
  return std::nullopt;
}

// True only for ad-removal ids, and only when a local player exists whose hasAds is false. Other
// products are never reported as granted here.
bool Store::isGranted(const engine::Json& sellId) const {
  const auto& player = app_.playerData().localPlayer1();
  if (!player || player->hasAds) return false;
  const auto& ads = appConfig().adRemovalIds;
  for (const auto& id : idTexts(sellId))
    for (const auto& a : ads)
      if (id == a) return true;
  return false;
}

// The failures that can end any wrapper request, checked next to the request's own error event.
bool Store::isGeneralError(int e) {
  auto& tova = app_.tovaWrapper();
  for (const char* name : {"ServerUnavailable", "ServerError", "UnknownError", "GeneralError"})
    if (tova.isEvent(e, name)) return true;
  return false;
}

// --- icons

std::string Store::getIconFileName(const engine::Json& sellId) {
  std::string name = "mtx_";
  for (const auto& id : idTexts(sellId))
    for (unsigned char c : id) name += std::isalnum(c) && c < 128 ? static_cast<char>(c) : '_';
  return name;
}

// Finds an entry's picture by its Icon text: a web address is downloaded into the temporary
// folder, other text names a set in the main sheet. cb gets nullptr when there is no picture, and
// may run before this returns.
void Store::getImage(const engine::Json& entry, ImageCallback cb) {
  auto icon = entry.is_object() ? entry.find("Icon") : entry.end();
  if (!entry.is_object() || icon == entry.end() || !icon->is_string()) return cb(nullptr);
  const std::string address = icon->get<std::string>();
  auto& rt = app_.rt();
  if (address.rfind("http", 0) == 0) {
    // Icons come from outside: only over TLS.
    if (address.rfind("https://", 0) != 0) {
      log("icon refused, not an https address: " + address);
      return cb(nullptr);
    }
    std::string file = getIconFileName(entry.value("SellID", engine::Json()));
    std::string path = rt.files().path(file, engine::BaseDir::temporary);
    // A file is reused only if this store has downloaded it itself; one left over from an earlier
    // run is fetched again. If the image cannot be created, the code goes on to the download.
    if (downloadedIcons_.count(file)) {
      if (auto img = engine::Image::create(nullptr, rt.images(), path)) return cb(img);
    }
    engine::net::HttpRequest r;
    r.url = address;
    // Limits how much an outside server can make the app store.
    r.maxBodyBytes = AnswerDecoder::maxPictureBytes;
    std::weak_ptr<bool> alive = alive_;
    std::string dir = rt.files().path("", engine::BaseDir::temporary);
    app_.http().download(std::move(r), dir, file, [this, alive, file, path, cb](const engine::net::HttpCompletion& c) {
      if (!alive.lock()) return;
      downloadedIcons_.insert(file);
      // Without a transport error the status still has to be 200 to 299; a 404 page, for instance,
      // yields nullptr.
      bool ok = !c.isError && c.status && *c.status >= 200 && *c.status < 300;
      cb(ok ? engine::Image::create(nullptr, app_.rt().images(), path) : nullptr);
    });
    return;
  }
  auto factory = app_.atlasManager().get(kMainSheet);
  if (factory && factory->hasSet(address)) return cb(factory->newSpriteGroup(address));
  cb(nullptr);
}

// --- purchases and restores

void Store::dispatchPurchase(const std::string& sellId, bool success) {
  app_.rt().dispatchEvent("purchase", {{"itemID", sellId}, {"success", success}});
}

// Has the server check a receipt. On success done gets true and the player object, or null if the
// body is no object; on an error answer it gets false and the status. If the request ends without
// a verdict, done is not called at all.
void Store::verify(const Receipt& receipt, std::function<void(bool ok, const engine::Json& player)> done) {
  std::weak_ptr<bool> alive = alive_;
  app_.client().verifyMTX(
      Client::Receipt{receipt.signedData, receipt.signature, receipt.receipt},
      [this, alive, done](const ServerAnswer& a) {
        if (!alive.lock()) return;
        // With exceptions off, broken JSON gives a discarded value, which is not an object and so
        // never reaches the player data.
        engine::Json player = engine::Json::parse(a.response, nullptr, false);
        // An object without the player's id would wipe the local player's and fail every
        // request after it.
        if (player.is_object() && app_.playerData().localPlayer1() && hasPlayerId(player))
          app_.playerData().localPlayer1()->updateServerData(player);
        done(true, player.is_object() ? player : engine::Json());
      },
      [alive, done](const ServerAnswer& a) {
        if (!alive.lock()) return;
        done(false, engine::Json{{"status", a.status}});
      },
      // No verdict (dropped, or cancelled by the logout that follows): the purchase is no
      // longer being processed; the error handling has the screen.
      [this, alive] {
        if (alive.lock()) app_.tovaWrapper().setPurchaseProcessing(false);
      });
}

namespace {
// What runs while a purchase waits for its result: the Android resume guard.
struct PurchaseRun {
  bool hasResult = false;
  // Stays 0 except on Android, where the resume listener is added.
  engine::ListenerId system = 0;
  engine::TimerHandle timer;
};
}  // namespace

void Store::purchaseItem(const MtxProduct& product, ResultCallback cb) {
  auto& tova = app_.tovaWrapper();
  tova.setPurchaseProcessing(true);
  int rid = tova.purchaseItem(product.sellID);
  // No request was started, so no event will follow: the flag is lowered and cb is told at once,
  // without event or request id.
  if (rid == -1) {
    tova.setPurchaseProcessing(false);
    cb(false, std::nullopt, std::nullopt, nullptr);
    return;
  }
  auto run = std::make_shared<PurchaseRun>();
  std::weak_ptr<bool> alive = alive_;
  auto& rt = app_.rt();
  if (app_.rt().profile().isAndroid()) {
    // The guard holds the run weakly. The purchase listener below owns it, so the guard has
    // nothing to act on once that listener is released.
    std::weak_ptr<PurchaseRun> weakRun = run;
    run->system = rt.addSystemListener([this, alive, weakRun, sellId = product.sellID](const engine::SystemEvent& e) {
      auto r = weakRun.lock();
      if (!alive.lock() || !r || e.type != engine::SystemEventType::applicationResume) return;
      // Every resume restarts the wait. With resumes at 0 ms and 600 ms the guard fires at 1600
      // ms, and only if no result has come by then.
      r->timer.cancel();
      r->timer = app_.rt().performWithDelay(kResumeGuardMs, [this, alive, weakRun, sellId] {
        auto r = weakRun.lock();
        if (!alive.lock() || !r || r->hasResult) return;
        log("Unusual Delay resuming from MTX, cancelling purchase of " + sellId);
        // This asks the wrapper to cancel; cb is not called from here.
        app_.tovaWrapper().cancelCurrentPurchase();
      });
    });
  }
  app_.activityIndicatorManager().show(ActivityCategory::network);
  tova.addListener(rid, [this, alive, run, product, cb](int e, int r, const engine::Json& data) {
    if (!alive.lock()) return false;
    auto& tova = app_.tovaWrapper();
    bool done = tova.isEvent(e, "PurchaseItemDone");
    bool failed = !done && (tova.isEvent(e, "PurchaseItemError") || isGeneralError(e));
    // Events that are not an outcome of this purchase keep the listener going.
    if (!done && !failed) return true;
    run->hasResult = true;
    // The guard is dismantled before the result is handled, so a later resume cannot cancel a
    // purchase that has already ended.
    run->timer.cancel();
    app_.rt().removeSystemListener(run->system);
    purchaseDone(product, failed, e, r, data, cb);
    return false;
  });
}

// A failed purchase is reported straight away. A completed one is reported only after the server
// has judged its receipt, and the indicator and the processing flag stay up until then.
void Store::purchaseDone(const MtxProduct& product, bool failed, int eventId, int requestId, const engine::Json& data,
                         const ResultCallback& cb) {
  auto& indicator = app_.activityIndicatorManager();
  if (failed) {
    indicator.hide(ActivityCategory::network);
    app_.tovaWrapper().setPurchaseProcessing(false);
    cb(false, eventId, requestId, data);
    dispatchPurchase(product.sellID, false);
    return;
  }
  Receipt receipt = app_.tovaWrapper().toReceipt(data);
  std::weak_ptr<bool> alive = alive_;
  // verify calls this only while the store is alive, so using this needs no check of its own.
  verify(receipt, [this, alive, product, eventId, requestId, data, cb](bool ok, const engine::Json& player) {
    app_.activityIndicatorManager().hide(ActivityCategory::network);
    if (ok) app_.tapi().onTransaction(product.localCurrency, product.price, product.title);
    app_.tovaWrapper().setPurchaseProcessing(false);
    // On success the caller gets the player from the server, on refusal the wrapper's purchase
    // data. The purchase event follows the callback in both cases.
    cb(ok, eventId, requestId, ok ? player : data);
    dispatchPurchase(product.sellID, ok);
    if (ok) app_.onlineLinks().discovery().clear();
  });
}

void Store::restoreItems(ResultCallback cb) {
  auto& tova = app_.tovaWrapper();
  tova.setPurchaseProcessing(true);
  int rid = tova.restoreItems();
  if (rid == -1) {
    tova.setPurchaseProcessing(false);
    cb(false, std::nullopt, std::nullopt, nullptr);
    return;
  }
  app_.activityIndicatorManager().show(ActivityCategory::network);
  std::weak_ptr<bool> alive = alive_;
  tova.addListener(rid, [this, alive, cb](int e, int r, const engine::Json& data) {
    if (!alive.lock()) return false;
    auto& tova = app_.tovaWrapper();
    if (tova.isEvent(e, "RestoreItemsDone")) {
      restoreDone(e, r, data, cb);
      return false;
    }
    if (tova.isEvent(e, "RestoreItemsError") || isGeneralError(e)) {
      app_.activityIndicatorManager().hide(ActivityCategory::network);
      tova.setPurchaseProcessing(false);
      // A failed restore hands over an empty array, where a failed purchase passes on the event's
      // data.
      cb(false, e, r, engine::Json::array());
      return false;
    }
    return true;
  });
}

// Verifies the restored receipts one by one, and cb runs once per verdict. With three receipts of
// which one is refused, cb gets true twice and false once, and two purchase events go out, as a
// refused receipt sends none.
void Store::restoreDone(int e, int r, const engine::Json& data, const ResultCallback& cb) {
  auto receipts = app_.tovaWrapper().toRestoreReceipt(data);
  // Nothing to restore counts as success, with an empty array.
  if (receipts.empty()) {
    app_.activityIndicatorManager().hide(ActivityCategory::network);
    app_.tovaWrapper().setPurchaseProcessing(false);
    cb(true, e, r, engine::Json::array());
    return;
  }
  // The indicator and the processing flag end once, at the first answer: ending them per
  // receipt would take down what another purchase had raised.
  auto ended = std::make_shared<bool>(false);
  std::weak_ptr<bool> alive = alive_;
  for (const auto& receipt : receipts) {
    std::string id = receiptSellId(receipt);
    verify(receipt, [this, alive, ended, id, e, r, cb](bool ok, const engine::Json& answer) {
      if (!*ended) {
        *ended = true;
        app_.activityIndicatorManager().hide(ActivityCategory::network);
        app_.tovaWrapper().setPurchaseProcessing(false);
      }
      engine::Json receiptJson{{"sellID", id}};
      if (ok) {
        log("Restore Verified: " + id);
        cb(true, e, r, receiptJson);
        dispatchPurchase(id, true);
        app_.onlineLinks().discovery().clear();
      } else {
        // On failure verify passes an object holding the status, which value needs, as it throws
        // on anything but an object.
        log("Restore Failed with status " + std::to_string(answer.value("status", 0)) + " on id " + id);
        cb(false, e, r, receiptJson);
      }
    });
  }
}

}  // namespace game
