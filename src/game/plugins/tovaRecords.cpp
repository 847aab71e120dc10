/*
 * Turns the SDK's JSON into product and receipt records, tolerating missing or mistyped fields,
 * which keep their defaults. A product needs a text sellID and is refused without one, whereas a
 * receipt is returned even when nothing could be read, so callers test it with empty().
 */
#include "plugins/tovaRecords.h"

#include <cstdlib>

namespace game {

namespace {

std::string text(const engine::Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<MtxProduct> MtxProduct::fromJson(const engine::Json& j) {
  if (!j.is_object()) return std::nullopt;
  auto sell = j.find("sellID");
  if (sell == j.end() || !sell->is_string()) return std::nullopt;
  MtxProduct p;
  p.sellID = sell->get<std::string>();
  p.title = text(j, "title");
  p.desc = text(j, "desc");
  p.currencySymbol = text(j, "currencySymbol");
  p.localCurrency = text(j, "localCurrency");
  // The price may come as a number or as text. strtod reads the leading number, so "1.99 EUR"
  // gives 1.99, and text that does not start with one gives 0.
  if (auto it = j.find("price"); it != j.end()) {
    if (it->is_number()) p.price = it->get<double>();
    else if (it->is_string()) p.price = std::strtod(it->get<std::string>().c_str(), nullptr);
  }
  if (auto it = j.find("consumable"); it != j.end() && it->is_boolean()) p.consumable = it->get<bool>();
  return p;
}

Receipt Receipt::fromOrvex(const engine::Json& t) {
  Receipt r;
  if (!t.is_object()) return r;
  r.sellID = text(t, "sellID");
  if (auto it = t.find("granted"); it != t.end() && it->is_boolean()) r.granted = it->get<bool>();
  r.signature = text(t, "signature");
  r.signedData = text(t, "signedData");
  return r;
}

// Only the iOS fields are filled; `granted` stays false here and says nothing about the purchase.
Receipt Receipt::fromZelk(const engine::Json& t) {
  Receipt r;
  if (!t.is_object()) return r;
  r.receipt = text(t, "receipt");
  r.itemSellId = text(t, "itemSellId");
  return r;
}

}  // namespace game
