#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"

namespace game {

// One store product of the platform SDK's list.
struct MtxProduct {
  std::string title, sellID;
  double price = 0;
  std::string desc;
  bool consumable = false;
  std::string currencySymbol, localCurrency;
  // Nothing for data that is not an object with a text `sellID`.
  static std::optional<MtxProduct> fromJson(const engine::Json& j);
};

// One completed purchase as the game server checks it: sellID, granted, signature and
// signedData on Android; receipt and itemSellId on iOS.
struct Receipt {
  std::string sellID;
  bool granted = false;
  std::string signature, signedData;
  std::string receipt, itemSellId;
  bool empty() const { return sellID.empty() && itemSellId.empty() && receipt.empty(); }
  // The Android transaction's fields, or the iOS module's record's; an empty receipt for
  // data that is not an object.
  static Receipt fromOrvex(const engine::Json& transaction);
  static Receipt fromZelk(const engine::Json& record);
};

}  // namespace game
