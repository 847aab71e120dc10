// Verification of store purchases: the signature, the product and single use.
#include "devserver/routes/store.h"

#include <filesystem>

#include "devserver/catalogue.h"
#include "devserver/routes/routes.h"
#include "devserver/secrets.h"
#include "devserver/server.h"

namespace devserver {

// The signature covers the exact bytes of the returned text, so that text must be handed on
// unchanged: other spacing or key order would no longer verify.
SignedPurchase signPurchase(const std::string& storeKey, const std::string& productId, const std::string& orderId,
                            std::int64_t purchaseTime) {
  Json data{{"orderId", orderId}, {"productId", productId}, {"purchaseTime", purchaseTime}};
  std::string text = data.dump();
  return {text, hmacHex(storeKey, text)};
}

// The signature is checked over the raw text before anything is parsed. Whether the order was
// already credited is not looked at here.
std::optional<VerifiedPurchase> verifyPurchase(const std::string& storeKey, const std::string& signedData,
                                               const std::string& signature) {
  if (signature.empty() || !sameSecret(signature, hmacHex(storeKey, signedData))) return std::nullopt;
  // With exceptions turned off, malformed text gives a discarded value, which the is_object test
  // below turns away.
  Json data = Json::parse(signedData, nullptr, false);
  // The is_object test must come first, since value() throws on anything else. A missing field
  // defaults to null and so fails is_string just like one of the wrong type.
  if (!data.is_object() || !data.value("orderId", Json()).is_string() || !data.value("productId", Json()).is_string())
    return std::nullopt;
  VerifiedPurchase p{data["orderId"].get<std::string>(), data["productId"].get<std::string>()};
  if (p.orderId.empty() || !productById(p.productId)) return std::nullopt;
  return p;
}

// Signing and verifying must use the key of the same state folder, or no receipt matches.
std::string storeKeyOf(const std::string& stateDir) {
  return loadOrMakeSecret((std::filesystem::path(stateDir) / "store-key").string());
}

void addStoreRoutes(Routes& r) {
  GameStore& s = r.store;
  // Read once when the routes are added and copied into both handlers; a key file changed later
  // has no effect on them.
  std::string key = storeKeyOf(s.options().stateDir);
  auto credit = [&s](GameStore::Call& c, const std::optional<VerifiedPurchase>& p) {
    return p ? s.creditPurchase(c, p->orderId, p->productId) : Reply::error(402, "the receipt does not verify");
  };
  r.authenticated("1728", "POST", "/rest/mtx/android", [key, credit](GameStore::Call& c) {
    return credit(c, verifyPurchase(key, c.req.param("signeddata"), c.req.param("signature")));
  });
  // The iOS receipt is the same signed purchase as one JSON text.
  r.authenticated("1728", "POST", "/rest/mtx/apple", [key, credit](GameStore::Call& c) {
    Json receipt = Json::parse(c.req.param("receipt"), nullptr, false);
    if (!receipt.is_object() || !receipt.value("signeddata", Json()).is_string() ||
        !receipt.value("signature", Json()).is_string())
      return Reply::error(402, "the receipt does not verify");
    return credit(c, verifyPurchase(key, receipt["signeddata"].get<std::string>(),
                                    receipt["signature"].get<std::string>()));
  });
}

}  // namespace devserver
