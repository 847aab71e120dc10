// Arbitrary JSON as the store's and the strip's outside data: a store file through the
// store's check, a strip file's elements through the strip's shape check, and products and
// receipts into the bridge's records. Nothing may crash or trip a sanitizer, and what the
// checks let through must have the shape the store list and the strip read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "discovery/discoveryItem.h"
#include "plugins/tovaRecords.h"
#include "store/storeInfo.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

void checkStoreShape(const engine::Json& info) {
  require(info.is_object() && info["Categories"].is_array());
  for (const auto& cat : info["Categories"]) {
    require(cat.is_object() && cat["Items"].is_array());
    for (const char* k : {"Name", "NameID"})
      if (cat.contains(k)) require(cat[k].is_string());
    for (const auto& e : cat["Items"]) {
      require(e.is_object() && !game::sellIdsOf(e["SellID"]).empty());
      for (const char* k : {"Icon", "Price"})
        if (e.contains(k)) require(e[k].is_string());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t skips = 0;
  if (auto info = game::decodeStoreInfo(text, [&](const std::string&) { ++skips; })) checkStoreShape(*info);
  engine::Json j = engine::Json::parse(text, nullptr, false);
  if (j.is_discarded()) return 0;
  if (j.is_object() && j.contains("Items") && j["Items"].is_array())
    for (const auto& item : j["Items"])
      if (!game::discoveryItemProblem(item)) require(item.is_object());
  if (j.is_array())
    for (const auto& item : j) {
      (void)game::MtxProduct::fromJson(item);
      (void)game::Receipt::fromOrvex(item);
      (void)game::Receipt::fromZelk(item);
      (void)game::discoveryItemProblem(item);
    }
  return 0;
}
