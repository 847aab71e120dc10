#pragma once
#include <optional>
#include <string>

namespace devserver {

// A purchase as the store hands it to the platform SDK stand-in: the purchase data and the
// server's signature of it. The signing key stays in the server's state folder.
struct SignedPurchase {
  std::string signedData;  // JSON: orderId, productId, purchaseTime
  std::string signature;   // hex HMAC-SHA256 of signedData under the store key
};

SignedPurchase signPurchase(const std::string& storeKey, const std::string& productId, const std::string& orderId,
                            std::int64_t purchaseTime);

struct VerifiedPurchase {
  std::string orderId, productId;
};
// The purchase when the signature is the store key's and the data names a product.
std::optional<VerifiedPurchase> verifyPurchase(const std::string& storeKey, const std::string& signedData,
                                               const std::string& signature);

// The store key of a state folder, made there once (mode 0600).
std::string storeKeyOf(const std::string& stateDir);

}  // namespace devserver
