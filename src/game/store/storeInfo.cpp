/*
 * Turns the text of the store file into a checked copy holding only the keys the store reads. The
 * text is parsed, then rebuilt category by category and entry by entry into new JSON, so unknown
 * keys drop out without a report. A bad category or entry is left out alone and its neighbours
 * stay; only a file that does not parse or is no object gives nothing.
 */
#include "store/storeInfo.h"

namespace game {

namespace {

// A missing or null key is passed over silently; only a value of another type is reported. In both
// cases the key stays absent from the copy.
void keepText(const engine::Json& from, engine::Json& to, const char* key, const std::string& where,
              const SkipLog& skipped) {
  auto it = from.find(key);
  if (it == from.end() || it->is_null()) return;
  if (it->is_string()) to[key] = *it;
  else skipped(where + " has a " + key + " that is no text");
}

// An entry stands or falls with its SellID: without one usable id it is dropped, while a bad Icon
// or Price costs only that field.
std::optional<engine::Json> checkEntry(const engine::Json& e, const std::string& where, const SkipLog& skipped) {
  if (!e.is_object()) {
    skipped(where + " is no object");
    return std::nullopt;
  }
  auto ids = sellIdsOf(e.value("SellID", engine::Json()));
  if (ids.empty()) {
    skipped(where + " has no SellID of texts");
    return std::nullopt;
  }
  engine::Json out = engine::Json::object();
  // Reading the key from a const object is allowed only because ids is not empty, which proves it
  // is there. A text stays a text and a list stays a list, so ["a", 5, ""] becomes ["a"].
  out["SellID"] = e["SellID"].is_string() ? engine::Json(ids.front()) : engine::Json(ids);
  keepText(e, out, "Icon", where, skipped);
  // A configured price may be written as a text or as a number.
  if (auto price = e.find("Price"); price != e.end() && price->is_number()) out["Price"] = *price;
  else keepText(e, out, "Price", where, skipped);
  return out;
}

}  // namespace

std::vector<std::string> sellIdsOf(const engine::Json& sellId) {
  std::vector<std::string> ids;
  if (sellId.is_string()) {
    if (!sellId.get_ref<const std::string&>().empty()) ids.push_back(sellId.get<std::string>());
  } else if (sellId.is_array()) {
    for (const auto& id : sellId)
      if (id.is_string() && !id.get_ref<const std::string&>().empty()) ids.push_back(id.get<std::string>());
  }
  return ids;
}

std::optional<engine::Json> decodeStoreInfo(const std::string& body, const SkipLog& skipped) {
  // With exceptions turned off, bad text gives a discarded value instead of a throw.
  engine::Json file = engine::Json::parse(body, nullptr, false);
  if (file.is_discarded()) {
    skipped("the store file does not decode");
    return std::nullopt;
  }
  return checkStoreInfo(file, skipped);
}

std::optional<engine::Json> checkStoreInfo(const engine::Json& file, const SkipLog& skipped) {
  if (!file.is_object()) {
    skipped("the store file is no object");
    return std::nullopt;
  }
  engine::Json categories = engine::Json::array();
  auto cats = file.find("Categories");
  if (cats != file.end() && !cats->is_array()) skipped("Categories is no list");
  if (cats != file.end() && cats->is_array()) {
    for (std::size_t c = 0; c < cats->size(); ++c) {
      const auto& cat = (*cats)[c];
      // Messages count from 1 by position in the source file, skipped ones included: index 0 is
      // "category 1".
      std::string where = "category " + std::to_string(c + 1);
      if (!cat.is_object()) {
        skipped(where + " is no object");
        continue;
      }
      engine::Json out = engine::Json::object();
      keepText(cat, out, "Name", where, skipped);
      keepText(cat, out, "NameID", where, skipped);
      engine::Json items = engine::Json::array();
      auto list = cat.find("Items");
      if (list != cat.end() && !list->is_array()) skipped(where + " has Items that are no list");
      if (list != cat.end() && list->is_array())
        for (std::size_t i = 0; i < list->size(); ++i)
          if (auto e = checkEntry((*list)[i], where + " entry " + std::to_string(i + 1), skipped))
            items.push_back(std::move(*e));
      // Set even when the source has no list, so readers find an array in every category kept.
      out["Items"] = std::move(items);
      categories.push_back(std::move(out));
    }
  }
  return engine::Json{{"Categories", std::move(categories)}};
}

}  // namespace game
