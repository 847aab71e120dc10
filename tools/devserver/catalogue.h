#pragma once
#include <string>
#include <vector>

namespace devserver {

// A product of the in-app store and what buying it gives.
struct Product {
  std::string sellId;
  std::string title;
  double price = 0;
  std::string desc;
  bool consumable = false;
  int tokens = 0;
  bool removesAds = false;
  int boost = 1;  // tokens earned are multiplied by this
};

// The store's catalogue: the ad removal (under each of its ids), the two economy boosts and
// three token packs.
const std::vector<Product>& catalogue();
const Product* productById(const std::string& sellId);
// The ids under which the ad removal is sold.
const std::vector<std::string>& adRemovalIds();

}  // namespace devserver
