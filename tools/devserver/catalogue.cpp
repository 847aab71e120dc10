/*
 * Builds the store's product list once, on first use, and serves the same unchanging list to each
 * caller; productById() searches it by exact id.
 */
#include "devserver/catalogue.h"

namespace devserver {

const std::vector<std::string>& adRemovalIds() {
  static const std::vector<std::string> ids = {"com.tindral.adremoval", "com.tindral.adremoval.sale",
                                               "com.tindral.adremoval.bundle", "com.tindral.adremoval.legacy"};
  return ids;
}

const std::vector<Product>& catalogue() {
  static const std::vector<Product> products = [] {
    std::vector<Product> p;
    // One product for each id, alike but for the id, so a purchase under any of them finds
    // removesAds set.
    for (const auto& id : adRemovalIds()) p.push_back({id, "Ad Removal", 1.99, "Remove Ads", false, 0, true, 1});
    p.push_back({"com.tindral.economy1", "Accelerate Economy Level 1", 0.99, "Earn double amount of tokens", false, 0,
                 false, 2});
    p.push_back({"com.tindral.economy2", "Accelerate Economy Level 2", 1.99, "Earn triple amount of tokens", false, 0,
                 false, 3});
    p.push_back({"com.tindral.tokens.small", "Small Token Pack", 1.99, "Get 33 tokens", true, 33, false, 1});
    p.push_back({"com.tindral.tokens.medium", "Medium Token Pack", 4.99, "Get 85 tokens", true, 85, false, 1});
    p.push_back({"com.tindral.tokens.large", "Large Token Pack", 9.99, "Get 175 tokens", true, 175, false, 1});
    return p;
  }();
  return products;
}

// Returns null for an unknown id; otherwise the pointer stays valid, as the static list is never
// changed after it is built.
const Product* productById(const std::string& sellId) {
  for (const auto& p : catalogue())
    if (p.sellId == sellId) return &p;
  return nullptr;
}

}  // namespace devserver
