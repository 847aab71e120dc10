// The platform SDK's store servers: what the shop sells, signed purchases and restores.
#include <chrono>

#include "devserver/catalogue.h"
#include "devserver/routes/platformSdk.h"
#include "devserver/routes/store.h"
#include "devserver/secrets.h"

namespace devserver {

namespace {

using Json = nlohmann::json;

// Each shop sells the ad removal under one of its ids; the paid edition has no ads to remove.
bool soldIn(const Product& p, const std::string& platform, const std::string& edition) {
  if (!p.removesAds) return true;
  if (edition == "paid") return false;
  return p.sellId == (platform == "android" ? "com.tindral.adremoval" : "com.tindral.adremoval.sale");
}

Json productJson(const Product& p) {
  return {{"sellID", p.sellId},     {"title", p.title},         {"price", p.price},         {"desc", p.desc},
          {"consumable", p.consumable}, {"currencySymbol", "$"}, {"localCurrency", "USD"}};
}

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void addPlatformStoreRoutes(DevServer& server, std::shared_ptr<PlatformSdkLedger> ledger) {
  std::string key = storeKeyOf(server.stateDir());
  server.route("GET", "/tova/store/products", [](const Request& req, Response& res) {
    std::string platform = req.param("platform"), edition = req.param("edition");
    if (platform != "android" && platform != "ios") return res.json({{"error", "unknown platform"}}, 400);
    if (edition != "free" && edition != "paid") return res.json({{"error", "unknown edition"}}, 400);
    Json list = Json::array();
    for (const auto& p : catalogue())
      if (soldIn(p, platform, edition)) list.push_back(productJson(p));
    res.json(list);
  });
  // The shop's answer to a purchase the player confirmed: the purchase signed with the store
  // key, which only the game server can check.
  server.route("POST", "/tova/store/purchase", [key, ledger](const Request& req, Response& res) {
    std::string install = req.param("install");
    if (!validInstallId(install)) return res.json({{"error", "install id missing"}}, 400);
    const Product* p = productById(req.param("sellid"));
    if (!p) return res.json({{"error", "unknown product"}}, 404);
    std::string order = "TD." + randomHex(12);
    SignedPurchase signedPurchase = signPurchase(key, p->sellId, order, nowMs());
    Json tx{{"orderId", order},
            {"productId", p->sellId},
            {"signedData", signedPurchase.signedData},
            {"signature", signedPurchase.signature}};
    if (!p->consumable) ledger->addOwned(install, tx);
    res.json(tx);
  });
  server.route("GET", "/tova/store/purchases", [ledger](const Request& req, Response& res) {
    std::string install = req.param("install");
    if (!validInstallId(install)) return res.json({{"error", "install id missing"}}, 400);
    res.json(ledger->owned(install));
  });
}

}  // namespace devserver
