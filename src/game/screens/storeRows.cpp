/*
 * Turns the parsed store description into a flat list of rows, and makes prices and names fit to
 * display. planStoreRows gathers the sellable items of each category first and emits rows
 * afterwards, because the restore block at the top depends on whether any item is non-consumable.
 * Product data and ownership come from the caller's lookups. Malformed entries are passed over,
 * with a note to the optional skipped callback, and storePriceText cleans its text through
 * storeDisplayText.
 */
#include "screens/storeRows.h"

#include <cmath>
#include <cstdio>

namespace game {

namespace {

// The result points into j, so it is valid only as long as j is. An absent or null list is normal
// and stays silent; a value of another type is reported.
const engine::Json* listField(const engine::Json& j, const char* key, const std::string& where,
                              const std::function<void(const std::string&)>& skipped) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return nullptr;
  if (it->is_array()) return &*it;
  if (skipped) skipped(where + " " + key + " is no list");
  return nullptr;
}

// A missing key, a value that is not text and a j that is no object all give the empty string.
std::string textField(const engine::Json& j, const char* key) {
  if (!j.is_object()) return "";
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

// A SellID that is a text or a list of texts; anything else names no product.
bool usableSellId(const engine::Json& id) {
  if (id.is_string()) return true;
  if (!id.is_array()) return false;
  for (const auto& v : id)
    if (!v.is_string()) return false;
  // The loop lets an empty list through, so it is refused here.
  return !id.empty();
}

std::string number(double v) {
  char buf[40];
  // Fourteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
  std::snprintf(buf, sizeof buf, "%.14g", v);
  return buf;
}

}  // namespace

// One category with a consumable and a non-consumable gives eight rows: blank, header, restore,
// footer, header, two items, footer.
std::vector<StoreRow> planStoreRows(const engine::Json& info, const ProductLookup& getItem,
                                    const GrantedLookup& isGranted,
                                    const std::function<void(const std::string&)>& skipped) {
  std::vector<StoreRow> rows;
  StoreRow blank;
  blank.height = StoreRowSizes::blankBuffer;
  rows.push_back(blank);
  const engine::Json* categories = listField(info, "Categories", "the store file's", skipped);
  struct Found {
    const engine::Json* category;
    std::vector<StoreRow> items;
  };
  std::vector<Found> found;
  bool sellsNonConsumable = false;
  if (categories) {
    for (std::size_t c = 0; c < categories->size(); ++c) {
      const auto& cat = (*categories)[c];
      Found f{&cat, {}};
      const engine::Json* items = listField(cat, "Items", "category " + std::to_string(c + 1), skipped);
      if (items)
        for (const auto& entry : *items) {
          // An entry that is no object gets a null id, which the check below refuses.
          const engine::Json id = entry.is_object() ? entry.value("SellID", engine::Json()) : engine::Json();
          if (!usableSellId(id)) {
            if (skipped) skipped("an entry without a usable SellID");
            continue;
          }
          auto product = getItem(id);
          // An id the lookup does not know is dropped without a report, unlike a malformed one.
          if (!product) continue;
          StoreRow row;
          row.kind = StoreRow::Kind::item;
          row.height = StoreRowSizes::content;
          row.entry = entry;
          row.product = *product;
          row.granted = isGranted(id);
          // Consumable is tested first, so a granted consumable never gets the owned style.
          row.style = product->consumable ? StoreRow::Style::consumable
                      : row.granted       ? StoreRow::Style::owned
                                          : StoreRow::Style::forSale;
          sellsNonConsumable = sellsNonConsumable || !product->consumable;
          f.items.push_back(std::move(row));
        }
      found.push_back(std::move(f));
    }
  }
  auto header = [](std::string nameId, std::string name) {
    StoreRow h;
    h.kind = StoreRow::Kind::header;
    h.height = StoreRowSizes::header;
    h.nameId = std::move(nameId);
    h.name = std::move(name);
    return h;
  };
  auto footer = [] {
    StoreRow f;
    f.kind = StoreRow::Kind::footer;
    f.height = StoreRowSizes::footer;
    return f;
  };
  if (sellsNonConsumable) {
    rows.push_back(header("Store_Restore_Title", ""));
    StoreRow restore;
    restore.kind = StoreRow::Kind::restore;
    restore.height = StoreRowSizes::content;
    rows.push_back(restore);
    rows.push_back(footer());
  }
  for (auto& f : found) {
    // A category whose entries were all dropped shows no header or footer either.
    if (f.items.empty()) continue;
    rows.push_back(header(textField(*f.category, "NameID"), textField(*f.category, "Name")));
    for (auto& r : f.items) rows.push_back(std::move(r));
    rows.push_back(footer());
  }
  return rows;
}

// The product's own price wins if it is finite and above zero, then a numeric Price of the entry,
// then a textual one, then 0.00. With symbol "$", product price 0 and a configured "1.99", the
// result is "$1.99".
std::string storePriceText(const MtxProduct& product, const engine::Json& entry) {
  std::string symbol = product.currencySymbol.empty() ? "!" : storeDisplayText(product.currencySymbol);
  if (std::isfinite(product.price) && product.price > 0) return symbol + number(product.price);
  if (entry.is_object())
    if (auto price = entry.find("Price"); price != entry.end() && price->is_number())
      return symbol + number(price->get<double>());
  std::string configured = textField(entry, "Price");
  if (!configured.empty()) return symbol + storeDisplayText(configured);
  return symbol + "0.00";
}

// Copies valid UTF-8, puts a space for each control character and U+FFFD for each byte that starts
// no valid sequence.
std::string storeDisplayText(const std::string& text) {
  static const std::string replacement = "\xEF\xBF\xBD";
  std::string out;
  std::size_t i = 0;
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  while (i < text.size()) {
    unsigned char c = byte(i);
    // The lead byte's high bits give the length; a stray continuation byte gives 0 and is refused.
    // E2 82 AC has length 3 and decodes below to 0x20AC.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // The length is checked against the end first, so the loop below never reads past the text.
    bool ok = len != 0 && i + len <= text.size();
    for (std::size_t k = 1; ok && k < len; ++k) ok = (byte(i + k) & 0xC0) == 0x80;
    if (ok && len > 1) {
      // Overlong forms, surrogates and values past U+10FFFF are not text.
      std::uint32_t cp = len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
      for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
      ok = (len == 2 && cp >= 0x80) || (len == 3 && cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) ||
           (len == 4 && cp >= 0x10000 && cp <= 0x10FFFF);
      if (ok && cp >= 0x80 && cp < 0xA0) {  // C1 controls
        out += ' ';
        i += len;
        continue;
      }
    }
    if (!ok) {
      out += replacement;
      // Only one byte is passed, so that a valid character right after a broken one survives. A
      // text ending in E2 82 yields two replacements.
      ++i;
      continue;
    }
    if (len == 1 && (c < 0x20 || c == 0x7F)) out += ' ';
    else out.append(text, i, len);
    i += len;
  }
  return out;
}

}  // namespace game
