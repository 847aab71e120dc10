#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"
#include "plugins/tovaRecords.h"

namespace game {

// The rows of the store list, worked out from the product list and the store file before
// anything is drawn: the blank row, the restore section when the store sells anything that
// is not consumable, then each category that has products, with its header and footer.
struct StoreRow {
  enum class Kind { blank, header, restore, item, footer };
  enum class Style { consumable, owned, forSale };
  Kind kind = Kind::blank;
  double height = 0;
  // header: the title's string-table key (preferred) and plain name
  std::string nameId, name;
  // item: the store file's entry, its product, whether the player owns it
  engine::Json entry;
  MtxProduct product;
  bool granted = false;
  Style style = Style::consumable;
};

struct StoreRowSizes {
  static constexpr double blankBuffer = 8, header = 28, content = 63, footer = 15;
};

using ProductLookup = std::function<std::optional<MtxProduct>(const engine::Json& sellId)>;
using GrantedLookup = std::function<bool(const engine::Json& sellId)>;
// `skipped` hears each part of the file left out for its type.
std::vector<StoreRow> planStoreRows(const engine::Json& storeInfo, const ProductLookup& getItem,
                                    const GrantedLookup& isGranted,
                                    const std::function<void(const std::string&)>& skipped = {});

// The price tag's text: the currency symbol (or "!") and the product's price when it is a
// finite number above 0, else the file's Price, else "0.00"; numbers in their shortest form
// with up to 14 significant digits.
std::string storePriceText(const MtxProduct& product, const engine::Json& entry);

// Outside text made safe to show: invalid UTF-8 becomes U+FFFD, control characters blanks.
std::string storeDisplayText(const std::string& text);

}  // namespace game
