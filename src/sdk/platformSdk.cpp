/*
 * Serves the game's platform calls, which are login, messages, ids, shop, purchases and event
 * tracking, over HTTP. Most calls draw a request number and answer through the registered callback
 * with an event id and that number; a scripted outcome from script_ can fail a call, leave it
 * unanswered or answer in place of the server. Tracking events wait in outbox_ and are posted in
 * batches by a timer, on suspend or by flushEvents. The flavour, chosen from the device profile,
 * decides the form of products and transactions.
 */
#include "sdk/platformSdk.h"

#include <cctype>
#include <cstdio>
#include <random>

#include "engine/net/httpClient.h"
#include "engine/net/percentEncode.h"

namespace sdk {

namespace {

// Draws 32 hexadecimal digits of 4 random bits each, 128 bits in all.
std::string newInstallId() {
  std::random_device rd;
  std::uniform_int_distribution<unsigned> nibble(0, 15);
  std::string id;
  for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[nibble(rd)];
  return id;
}

// An absent key and a value that is not text are treated alike. A value that is not an object has
// no keys to find, so callers may pass list items unchecked.
std::optional<std::string> textField(const engine::Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

engine::Json errorObject(int code) { return {{"errorCode", code}}; }

}  // namespace

PlatformSdk::PlatformSdk(engine::Runtime& rt, Options options)
    : rt_(rt),
      options_(options),
      flavour_(rt.profile().isAndroid() ? PlatformFlavour::orvex : PlatformFlavour::zelk) {
  // Must come before the outbox is made, which takes firstFreeSeq_ from the loaded state.
  loadState();
  outbox_ = std::make_unique<TrackingOutbox>(rt_.files().path(outboxFileName, engine::BaseDir::temporary),
                                             firstFreeSeq_);
  std::weak_ptr<bool> alive = alive_;
  postTimer_ = rt_.performWithDelay(options_.postIntervalMs, [this, alive] {
    if (alive.lock()) postOutbox();
  }, 0);
  systemId_ = rt_.addSystemListener([this](const engine::SystemEvent& e) {
    // The app may not come back from a suspend, so waiting events are posted now and not at the
    // next timer tick.
    if (e.type == engine::SystemEventType::applicationSuspend) postOutbox();
  });
  if (flavour_ == PlatformFlavour::orvex) {
    engine::Runtime* rtp = &rt_;
    // Only this flavour announces itself with an event. The delay leaves time for a listener to be
    // added after construction.
    loadTimer_ = rt_.performWithDelay(options_.loadDelayMs, [rtp, alive] {
      if (alive.lock()) rtp->dispatchEvent("orvexLoaded");
    });
  }
}

PlatformSdk::~PlatformSdk() {
  *alive_ = false;
  // Timers and listeners are taken back because the runtime lives on after this object.
  postTimer_.cancel();
  loadTimer_.cancel();
  rt_.removeSystemListener(systemId_);
  if (httpWait_) rt_.removeFrameService(httpWait_);
}

// --- state file

void PlatformSdk::loadState() {
  auto& files = rt_.files();
  engine::Json state = engine::Json::object();
  std::string readError;
  auto text = files.read(stateFileName, engine::BaseDir::documents, &readError);
  std::string why = readError;
  if (text) {
    engine::Json j = engine::parseJson(*text).value_or(engine::Json());
    // A usable file holds an object with a text "install". Anything else, such as a list or an
    // object without that key, is set aside, and the defaults below apply.
    if (j.is_object() && textField(j, "install")) state = std::move(j);
    else why = "it does not decode";
  }
  if (!why.empty()) {
    // Kept for a look, never overwritten in place, and an earlier kept copy stays too; so is
    // one the reader refused (too large, a FIFO, a link to something else).
    auto kept = files.renameToFreeName(stateFileName, badStateFileName, engine::BaseDir::documents);
    std::fprintf(stderr, "platform SDK: the state file cannot be used (%s); it was set aside as %s\n", why.c_str(),
                 kept.value_or(badStateFileName).c_str());
  }
  installId_ = textField(state, "install").value_or("");
  sellId_ = textField(state, "sellId");
  mobileId_ = textField(state, "mobileId");
  // Fields of the wrong type are skipped one by one, so a bad "sharing" does not cost the install
  // id.
  if (auto it = state.find("sharing"); it != state.end() && it->is_boolean()) sharing_ = it->get<bool>();
  if (auto it = state.find("nextSeq"); it != state.end() && it->is_number_unsigned())
    firstFreeSeq_ = it->get<std::uint64_t>();
  // Also reached when the file holds an empty id. The new id is saved at once so that the next
  // start reads the same one.
  if (installId_.empty()) {
    installId_ = newInstallId();
    saveState();
  }
}

void PlatformSdk::saveState() {
  engine::Json j = {{"install", installId_}, {"sharing", sharing_}};
  if (sellId_) j["sellId"] = *sellId_;
  if (mobileId_) j["mobileId"] = *mobileId_;
  // loadState may save before the outbox exists; the number read from the file, or its default, is
  // then written back.
  j["nextSeq"] = outbox_ ? outbox_->nextSeq() : firstFreeSeq_;
  std::string err;
  // A failed save is only logged. The values in memory stay in use, and the next save writes them
  // all again.
  if (!rt_.files().writeAtomic(stateFileName, j.dump(), engine::BaseDir::documents, &err))
    std::fprintf(stderr, "platform SDK: cannot save its state: %s\n", err.c_str());
}

// --- plumbing

void PlatformSdk::registerCallback(Callback callback, ErrorCallback errorCallback) {
  callback_ = std::move(callback);
  errorCallback_ = std::move(errorCallback);
}

// Outcomes of one call queue up in the order given. A times value of 0 or less is never used up,
// so such an outcome hides the ones added after it.
void PlatformSdk::script(const std::string& call, Outcome outcome, int times) {
  script_[call].push_back({std::move(outcome), times});
}

PlatformSdk::Outcome PlatformSdk::take(const std::string& call) {
  auto it = script_.find(call);
  // A call without a script succeeds with no data of its own, which sends the caller on to the
  // server.
  if (it == script_.end() || it->second.empty()) return Outcome::success();
  auto& front = it->second.front();
  // Copied before the entry may be dropped. With an error scripted for 2 calls, the first two
  // calls get it, the second removes it, and the third moves on to the next entry or to plain
  // success.
  Outcome o = front.first;
  if (front.second > 0 && --front.second == 0) it->second.pop_front();
  return o;
}

void PlatformSdk::deliver(int eventId, int requestId, engine::Json data) {
  if (callback_) callback_(eventId, requestId, data);
}

// Delivers from a later callback, so the caller already has the request number in hand when the
// event with that number arrives.
void PlatformSdk::deliverLater(int eventId, int requestId, engine::Json data) {
  std::weak_ptr<bool> alive = alive_;
  rt_.performWithDelay(0, [this, alive, eventId, requestId, data = std::move(data)] {
    if (alive.lock()) deliver(eventId, requestId, data);
  });
}

void PlatformSdk::emit(int eventId, int requestId, engine::Json data) { deliverLater(eventId, requestId, std::move(data)); }

void PlatformSdk::failBridge(const std::string& error) {
  std::weak_ptr<bool> alive = alive_;
  rt_.performWithDelay(0, [this, alive, error] {
    if (alive.lock() && errorCallback_) errorCallback_(error);
  });
}

// Gives back true when the script has settled the call, so the caller must stop. A hang also
// counts as settled, although no event is ever sent for it. False means success, and the caller
// then looks at the outcome's data.
bool PlatformSdk::answerScriptedFailure(const Outcome& o, int requestId, int errorEventId) {
  switch (o.kind) {
    case Outcome::Kind::success: return false;
    case Outcome::Kind::hang: return true;
    case Outcome::Kind::error: deliverLater(errorEventId, requestId, "error"); return true;
    case Outcome::Kind::sdkError: deliverLater(errorEventId, requestId, errorObject(o.errorCode)); return true;
  }
  return false;
}

void PlatformSdk::get(const std::string& path, Done done) {
  engine::net::HttpRequest r;
  // Adds the install id to whatever query there is: "tova/ids" gets "?install=", while a path that
  // already has a question mark gets "&install=".
  r.url = path + (path.find('?') == std::string::npos ? "?" : "&") + "install=" + installId_;
  send(std::move(r), std::move(done));
}

// The form must already be percent-encoded, as it is put into the body unchanged.
void PlatformSdk::post(const std::string& path, const std::string& form, Done done) {
  engine::net::HttpRequest r;
  r.method = "POST";
  r.url = path;
  r.contentType = "application/x-www-form-urlencoded";
  r.body = "install=" + installId_ + (form.empty() ? "" : "&" + form);
  send(std::move(r), std::move(done));
}

// Takes a path relative to the server address. The outcome reaches done as success, status and
// body, where success means a status from 200 to 299.
void PlatformSdk::send(engine::net::HttpRequest r, Done done) {
  std::string base = serverUrl_ ? serverUrl_() : "";
  std::weak_ptr<bool> alive = alive_;
  if (base.empty()) {
    // Reported from a later callback even though the failure is known now, so done does not run
    // inside the call that asked.
    rt_.performWithDelay(0, [alive, done] {
      if (alive.lock()) done(false, 0, "");
    });
    return;
  }
  if (!rt_.http()) {
    // The SDK's network comes up with the game's: a call made before that (the login at
    // start-up) is no failure to reach the servers, it waits.
    waitingForHttp_.push_back(
        [this, r = std::move(r), done = std::move(done)]() mutable { send(std::move(r), std::move(done)); });
    // One frame service serves the whole waiting list. The waiting calls keep their relative path
    // and read the server address again when they are sent.
    if (!httpWait_) httpWait_ = rt_.addFrameService([this] { sendWaiting(); });
    return;
  }
  r.url = base + r.url;
  r.timeoutSeconds = 30;
  rt_.http()->request(std::move(r), [alive, done](const engine::net::HttpCompletion& c) {
    if (!alive.lock()) return;
    bool ok = !c.isError && c.status && *c.status >= 200 && *c.status < 300;
    done(ok, c.status.value_or(0), c.response);
  });
}

void PlatformSdk::sendWaiting() {
  if (!rt_.http()) return;
  rt_.removeFrameService(httpWait_);
  httpWait_ = 0;
  // The list is moved out before the loop because a send can put a call back on waitingForHttp_,
  // which would disturb the iteration. httpWait_ is already 0, so such a call gets a new frame
  // service.
  auto ready = std::move(waitingForHttp_);
  waitingForHttp_.clear();
  for (auto& sendNow : ready) sendNow();
}

// --- the iOS module

void PlatformSdk::login() {
  Outcome o = take("login");
  const auto& id = ids();
  // A scripted hang leaves the login unanswered, with no event at all.
  if (o.kind == Outcome::Kind::hang) return;
  if (o.kind != Outcome::Kind::success) {
    // Login has no request number of its own, so its events carry 0. Only an sdkError brings an
    // error code along.
    deliverLater(id.serverUnavailable, 0, o.kind == Outcome::Kind::sdkError ? errorObject(o.errorCode) : nullptr);
    return;
  }
  get("tova/servers", [this](bool ok, int, const std::string& body) {
    const auto& id = ids();
    // With exceptions switched off, text that does not parse gives a discarded value, which fails
    // the type test below. The other replies in this file are read the same way.
    engine::Json servers = engine::Json::parse(body, nullptr, false);
    if (ok && servers.is_object() && id.serverURLsRetrieved) deliver(id.serverURLsRetrieved, 0, servers);
    else deliver(id.serverUnavailable, 0, nullptr);
  });
}

int PlatformSdk::registerPushToken(const std::string& token) {
  Outcome o = take("registerPushToken");
  // Any other scripted outcome, a hang included, gives -1, with no event and no request number
  // drawn.
  if (o.kind != Outcome::Kind::success) return -1;
  pushToken_ = token;
  int rid = nextRequest();
  deliverLater(ids().registerTokenDone, rid, nullptr);
  return rid;
}

// The iOS module's own records: products as the shop describes them, transactions with the
// store receipt. Records already in the game's form pass as they are.
engine::Json PlatformSdk::toProductList(const engine::Json& list) const {
  // Turns shop records into the game's form: a productIdentifier "coins" with price 1.99 becomes
  // sellID "coins" with price 1.99. Missing fields and fields of the wrong type are left out, not
  // filled in.
  engine::Json out = engine::Json::array();
  if (!list.is_array()) return out;
  for (auto& item : list) {
    if (!item.is_object()) continue;
    engine::Json p = engine::Json::object();
    if (auto id = textField(item, "productIdentifier")) {
      p["sellID"] = *id;
      if (auto v = textField(item, "localizedTitle")) p["title"] = *v;
      if (auto v = textField(item, "localizedDescription")) p["desc"] = *v;
      if (auto it = item.find("price"); it != item.end() && it->is_number()) p["price"] = *it;
      if (auto it = item.find("consumable"); it != item.end() && it->is_boolean()) p["consumable"] = *it;
      if (auto it = item.find("priceLocale"); it != item.end() && it->is_object()) {
        if (auto v = textField(*it, "currencySymbol")) p["currencySymbol"] = *v;
        if (auto v = textField(*it, "currencyCode")) p["localCurrency"] = *v;
      }
    } else if (textField(item, "sellID")) {
      // Records already in the game's form are reduced to these keys; their values are copied
      // without a type check.
      for (const char* k : {"title", "sellID", "price", "desc", "consumable", "currencySymbol", "localCurrency"})
        if (item.contains(k)) p[k] = item[k];
    } else {
      // A record with neither identifier could not be bought, so it is left out of the list.
      continue;
    }
    out.push_back(std::move(p));
  }
  return out;
}

engine::Json PlatformSdk::toReceipt(const engine::Json& transaction) const {
  if (!transaction.is_object()) return engine::Json::object();
  engine::Json r = engine::Json::object();
  // The store's field names are read first. The game's own names fill in only what is still
  // missing, so a record with both transactionReceipt and receipt keeps the former.
  if (auto v = textField(transaction, "transactionReceipt")) r["receipt"] = *v;
  if (auto v = textField(transaction, "productIdentifier")) r["itemSellId"] = *v;
  for (const char* k : {"receipt", "itemSellId"})
    if (auto v = textField(transaction, k); v && !r.contains(k)) r[k] = *v;
  return r;
}

engine::Json PlatformSdk::toRestoreReceipt(const engine::Json& list) const {
  engine::Json out = engine::Json::array();
  if (!list.is_array()) return out;
  for (auto& t : list) {
    engine::Json r = toReceipt(t);
    // toReceipt gives an empty object for an item that is not an object or has none of the fields;
    // such items are skipped.
    if (!r.empty()) out.push_back(std::move(r));
  }
  return out;
}

// --- the handler

void PlatformSdk::sendTrackingEvent(int eventId, int key1, const std::string& value1, int key2,
                                    const std::string& value2) {
  // With sharing off the event is dropped here, not kept for later.
  if (!sharing_) return;
  outbox_->append({{"event", eventId},
                   {"key1", key1},
                   {"value1", value1},
                   {"key2", key2},
                   {"value2", value2},
                   {"time", static_cast<std::int64_t>(rt_.wallSeconds())}});
}

// Gives back 0 when posting was tried, even if the outbox was empty or there was no server. A post
// already running gives -1, as does any scripted outcome other than success.
int PlatformSdk::flushEvents() {
  Outcome o = take("flushEvents");
  if (o.kind != Outcome::Kind::success) return -1;
  if (posting_) return -1;
  postOutbox();
  return 0;
}

void PlatformSdk::postOutbox() {
  // Only one batch is on its way at a time. A second post would send the same oldest events again,
  // as they leave the outbox only on an answer.
  if (posting_ || outbox_->size() == 0) return;
  std::string base = serverUrl_ ? serverUrl_() : "";
  if (base.empty() || !rt_.http()) return;
  auto batch = outbox_->oldest(options_.batchSize);
  if (batch.empty()) return;
  // Remembers the end of this batch. If it holds events 5 to 14 and event 15 is added while the
  // post runs, the answer drops up to 14 and 15 stays.
  std::uint64_t last = batch.back().value("seq", std::uint64_t{0});
  engine::net::HttpRequest r;
  r.method = "POST";
  r.url = base + "tova/events";
  r.contentType = "application/json";
  r.body = engine::Json{{"install", installId_}, {"events", batch}}.dump();
  posting_ = true;
  std::weak_ptr<bool> alive = alive_;
  rt_.http()->request(std::move(r), [this, alive, last](const engine::net::HttpCompletion& c) {
    if (!alive.lock()) return;
    posting_ = false;
    // Anything but the three statuses below, such as 500 or a failed connection read as 0, leaves
    // the events in the outbox, and a later post sends them again.
    int status = c.isError ? 0 : c.status.value_or(0);
    // A batch the servers refuse as malformed would be refused for ever: it goes too.
    if (status == 200 || status == 204 || status == 400) {
      if (status == 400) std::fprintf(stderr, "platform SDK: the servers refused a batch of events as malformed\n");
      outbox_->dropThrough(last);
      // Writes the outbox's next number to the state file, from which the next start takes its
      // first free number.
      saveState();
      // Goes straight on with the next batch, so a long backlog is emptied without waiting for the
      // timer.
      postOutbox();
    }
  });
}

void PlatformSdk::setLogging(bool on) {
  // An unchanged setting does not cause a write to the state file.
  if (sharing_ == on) return;
  sharing_ = on;
  saveState();
}

void PlatformSdk::checkMessage() {
  Outcome o = take("checkMessage");
  int rid = nextRequest();
  if (answerScriptedFailure(o, rid, ids().getMessageError)) return;
  // Data in a scripted success replaces the server's answer, here and in the calls below.
  if (!o.data.is_null()) {
    deliverLater(ids().getMessageDone, rid, o.data);
    return;
  }
  get("tova/message", [this, rid](bool ok, int status, const std::string& body) {
    // Delivered directly, since the reply already comes after checkMessage has returned.
    if (!ok) return deliver(ids().getMessageError, rid, nullptr);
    if (status == 204) return;  // no message waiting
    engine::Json m = engine::Json::parse(body, nullptr, false);
    if (m.is_object()) deliver(ids().getMessageDone, rid, m);
    else deliver(ids().getMessageError, rid, nullptr);
  });
}

// Serves both id calls from one server answer; sell picks the field, the kept copy and the events.
// A reply with "sellid" set to "A1" is stored and delivered as "A1".
void PlatformSdk::fetchIds(int rid, bool sell) {
  const auto& id = ids();
  int done = sell ? id.getAppSellIdDone : id.getVelkaMobileIdDone;
  int fail = sell ? id.getAppSellIdError : id.getVelkaMobileIdError;
  Outcome o = take(sell ? "requestSellID" : "getVelkaUID");
  if (answerScriptedFailure(o, rid, fail)) return;
  if (!o.data.is_null()) return deliverLater(done, rid, o.data);
  get("tova/ids", [this, rid, sell, done, fail](bool ok, int, const std::string& body) {
    engine::Json j = engine::Json::parse(body, nullptr, false);
    // A failed request and an answer without the wanted field both give no value, so both fall
    // back to the kept id below.
    auto value = ok && j.is_object() ? textField(j, sell ? "sellid" : "mobileid") : std::nullopt;
    auto& kept = sell ? sellId_ : mobileId_;
    if (value) {
      kept = value;
      saveState();
    }
    // Offline, the ids of an earlier answer stand.
    if (kept) deliver(done, rid, *kept);
    else deliver(fail, rid, nullptr);
  });
}

int PlatformSdk::requestSellID() {
  int rid = nextRequest();
  fetchIds(rid, true);
  return rid;
}

int PlatformSdk::getVelkaUID() {
  int rid = nextRequest();
  fetchIds(rid, false);
  return rid;
}

// --- the store

namespace {

// "<0a1b2c3d 4e5f...>": the bytes as hexadecimal pairs in groups of four, as the iOS store
// writes its receipts.
std::string hexReceipt(const std::string& bytes) {
  // The five bytes of "ABCDE" come out as "<41424344 45>".
  std::string out = "<";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i && i % 4 == 0) out += ' ';
    char buf[3];
    // The cast matters where char is signed: byte e9 would otherwise widen to ffffffe9, and the
    // buffer would hold "ff".
    std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(bytes[i]));
    out += buf;
  }
  return out + ">";
}

std::string priceText(const engine::Json& p) {
  auto it = p.find("price");
  if (it == p.end() || !it->is_number()) return "";
  char buf[32];
  // Always two decimals: 1.5 with the symbol "$" gives "$1.50". A product without a numeric price
  // gives an empty text.
  std::snprintf(buf, sizeof buf, "%.2f", it->get<double>());
  return textField(p, "currencySymbol").value_or("") + buf;
}

}  // namespace

engine::Json PlatformSdk::flavourProduct(const engine::Json& p) const {
  // The server's records are already in this flavour's form. The other flavour gets the store's
  // field names, which toProductList turns back.
  if (flavour_ == PlatformFlavour::orvex) return p;
  engine::Json z = {{"productIdentifier", p.value("sellID", "")},
                    {"localizedTitle", p.value("title", "")},
                    {"localizedDescription", p.value("desc", "")},
                    {"priceLocale",
                     {{"currencySymbol", p.value("currencySymbol", "")}, {"currencyCode", p.value("localCurrency", "")}}},
                    {"consumable", p.value("consumable", false)}};
  // A missing price stays missing, so it cannot be taken for a price of 0.
  if (auto it = p.find("price"); it != p.end() && it->is_number()) z["price"] = *it;
  return z;
}

engine::Json PlatformSdk::flavourTransaction(const engine::Json& tx) const {
  std::string product = textField(tx, "productId").value_or("");
  std::string signedData = textField(tx, "signedData").value_or("");
  std::string signature = textField(tx, "signature").value_or("");
  if (flavour_ == PlatformFlavour::orvex)
    return {{"sellID", product}, {"granted", true}, {"orderId", textField(tx, "orderId").value_or("")},
            {"signature", signature}, {"signedData", signedData}};
  // This flavour has one receipt field, so the signed data and the signature are packed into a
  // JSON text and written out as hexadecimal.
  engine::Json receipt = {{"signeddata", signedData}, {"signature", signature}};
  return {{"transactionIdentifier", textField(tx, "orderId").value_or("")},
          {"productIdentifier", product},
          {"transactionReceipt", hexReceipt(receipt.dump())}};
}

int PlatformSdk::getStoreItems() {
  int rid = nextRequest();
  Outcome o = take("getStoreItems");
  const auto& id = ids();
  if (answerScriptedFailure(o, rid, id.getAvailableItemsError)) return rid;
  if (!o.data.is_null()) {
    deliverLater(id.getAvailableItemsDone, rid, o.data);
    return rid;
  }
  const auto& profile = rt_.profile();
  // The edition is "free" unless the profile names another. It goes into the query
  // percent-encoded, as it can be any text.
  std::string edition = "free";
  if (auto it = profile.info.find("PurchaseType"); it != profile.info.end() && it->is_string())
    edition = it->get<std::string>();
  std::string path = std::string("tova/store/products?platform=") + (profile.isAndroid() ? "android" : "ios") +
                     "&edition=" + engine::percentEncode(edition);
  get(path, [this, rid](bool ok, int, const std::string& body) {
    const auto& id = ids();
    engine::Json list = engine::Json::parse(body, nullptr, false);
    if (!ok || !list.is_array()) return deliver(id.getAvailableItemsError, rid, nullptr);
    // Replaced only after a good answer, so a failed refresh leaves the earlier products open to
    // purchase.
    shopProducts_.clear();
    engine::Json out = engine::Json::array();
    for (auto& p : list) {
      auto sell = textField(p, "sellID");
      if (!sell) continue;
      // The server's own record is kept for confirmPurchase, while the game receives the flavour's
      // form. If a sellID comes twice, the later record is the one kept here.
      shopProducts_[*sell] = p;
      out.push_back(flavourProduct(p));
    }
    deliver(id.getAvailableItemsDone, rid, out);
  });
  return rid;
}

int PlatformSdk::purchaseItem(const std::string& sellID) {
  int rid = nextRequest();
  Outcome o = take("purchaseItem");
  const auto& id = ids();
  // The begin event is queued ahead of every result, including a scripted error or a refusal, and
  // is missing only for a hang.
  if (o.kind != Outcome::Kind::hang) deliverLater(id.purchaseItemBegin, rid, nullptr);
  if (answerScriptedFailure(o, rid, id.purchaseItemError)) return rid;
  if (!o.data.is_null()) {
    deliverLater(id.purchaseItemDone, rid, o.data);
    return rid;
  }
  // A request number of 0 means that no purchase is running. A second purchase is refused with its
  // own error and does not touch the first.
  if (purchase_.requestId) {
    deliverLater(id.purchaseItemError, rid, errorObject(kPurchaseBusy));
    return rid;
  }
  // Claimed before the alert exists, so another call in the same frame is already refused.
  purchase_ = {rid, nullptr};
  std::weak_ptr<bool> alive = alive_;
  // The alert follows the begin event, as the shop's sheet follows the call.
  rt_.performWithDelay(0, [this, alive, rid, sellID] {
    // The purchase may have been cancelled before this runs; the number then no longer matches and
    // no alert is shown.
    if (alive.lock() && purchase_.requestId == rid) confirmPurchase(rid, sellID);
  });
  return rid;
}

void PlatformSdk::confirmPurchase(int rid, const std::string& sellID) {
  auto it = shopProducts_.find(sellID);
  // Only products from the last good getStoreItems answer are known, so that call has to come
  // first.
  if (it == shopProducts_.end()) return failPurchase(rid, kPurchaseUnknownProduct);
  const engine::Json& p = it->second;
  std::string message = "Do you want to buy one " + textField(p, "title").value_or(sellID) + " for " +
                        priceText(p) + "?";
  std::weak_ptr<bool> alive = alive_;
  purchase_.alert = rt_.native().showAlert(
      "Confirm Your In-App Purchase", message, {"Cancel", "Buy"},
      [this, alive, rid, sellID](const engine::AlertResult& r) {
        // An alert answered after its purchase was cancelled finds another number here and is
        // ignored.
        if (!alive.lock() || purchase_.requestId != rid) return;
        purchase_.alert = nullptr;
        // Buttons are counted from 1, so 2 is "Buy". Any other way of closing the alert counts as
        // a cancel.
        if (r.action == "clicked" && r.index == 2) buy(rid, sellID);
        else failPurchase(rid, kPurchaseCancelled);
      });
}

void PlatformSdk::buy(int rid, const std::string& sellID) {
  post("tova/store/purchase", "sellid=" + engine::percentEncode(sellID), [this, rid](bool ok, int, const std::string& body) {
    if (purchase_.requestId != rid) return;  // cancelled meanwhile
    engine::Json tx = engine::Json::parse(body, nullptr, false);
    // Without signedData there would be nothing to build a receipt from, so such an answer counts
    // as a failure.
    if (!ok || !tx.is_object() || !textField(tx, "signedData")) return failPurchase(rid, kPurchaseFailed);
    // Cleared before the event goes out, so the game may start its next purchase from inside the
    // callback.
    purchase_ = {};
    deliver(ids().purchaseItemDone, rid, flavourTransaction(tx));
  });
}

void PlatformSdk::failPurchase(int rid, int code) {
  // A late failure of an earlier purchase must not end the one now running.
  if (purchase_.requestId != rid) return;
  purchase_ = {};
  deliverLater(ids().purchaseItemError, rid, errorObject(code));
}

int PlatformSdk::restoreItems() {
  int rid = nextRequest();
  Outcome o = take("restoreItems");
  const auto& id = ids();
  // Not every flavour has a begin event for this call; an id of 0 means there is none to send.
  if (id.restoreItemsBegin && o.kind != Outcome::Kind::hang) deliverLater(id.restoreItemsBegin, rid, nullptr);
  if (answerScriptedFailure(o, rid, id.restoreItemsError)) return rid;
  if (!o.data.is_null()) {
    deliverLater(id.restoreItemsDone, rid, o.data);
    return rid;
  }
  get("tova/store/purchases", [this, rid](bool ok, int, const std::string& body) {
    const auto& id = ids();
    engine::Json list = engine::Json::parse(body, nullptr, false);
    if (!ok || !list.is_array()) return deliver(id.restoreItemsError, rid, nullptr);
    engine::Json out = engine::Json::array();
    for (auto& tx : list)
      if (tx.is_object()) out.push_back(flavourTransaction(tx));
    // The begin event comes on the next frame; the list never overtakes it.
    deliverLater(id.restoreItemsDone, rid, out);
  });
  return rid;
}

int PlatformSdk::cancelCurrentPurchase() {
  purchaseProcessing_ = false;
  if (!purchase_.requestId) return 0;
  // The handle is copied because failPurchase clears purchase_. The purchase is failed before the
  // alert is cancelled, so the alert's own callback finds no matching number and the error is sent
  // only once.
  engine::AlertHandle alert = purchase_.alert;
  failPurchase(purchase_.requestId, kPurchaseCancelled);
  if (alert) rt_.native().cancelAlert(alert);
  return 0;
}

std::string PlatformSdk::toString(const engine::Json& value) const {
  if (value.is_null()) return "";
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  if (value.is_number()) {
    char buf[64];
    // At most 14 significant digits and no trailing zeros: 3.0 gives "3" and 1.5 gives "1.5".
    // Whole numbers stored as integers took the branch above and keep all their digits.
    std::snprintf(buf, sizeof buf, "%.14g", value.get<double>());
    return buf;
  }
  // Booleans, lists and objects come out as their JSON text.
  return value.dump();
}

}  // namespace sdk
