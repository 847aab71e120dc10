/*
 * Checks the field types of one item from the strip's file, so that the strip can read them
 * without a type error. Each field goes through a small predicate, and the first problem found is
 * returned as the reason.
 */
#include "discovery/discoveryItem.h"

namespace game {

namespace {

bool isText(const engine::Json& j) { return j.is_string(); }

// An empty array fails, since it would offer no address at all.
bool isTextOrTexts(const engine::Json& j) {
  if (j.is_string()) return true;
  if (!j.is_array() || j.empty()) return false;
  for (const auto& v : j)
    if (!v.is_string()) return false;
  return true;
}

bool isId(const engine::Json& j) { return j.is_string() || j.is_number_integer(); }

// 42, "42" and [42, "a"] pass; 1.5 and [] do not.
bool isIdOrIds(const engine::Json& j) {
  if (isId(j)) return true;
  if (!j.is_array() || j.empty()) return false;
  for (const auto& v : j)
    if (!isId(v)) return false;
  return true;
}

// A null value counts as absent, so {"Url": null} passes the type check but is no action.
const engine::Json* field(const engine::Json& item, const char* key) {
  auto it = item.find(key);
  return it == item.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace

std::optional<std::string> discoveryItemProblem(const engine::Json& item) {
  auto fail = [](const std::string& reason) { return std::optional<std::string>(reason); };
  if (!item.is_object()) return fail("no object");
  const engine::Json* name = field(item, "Name");
  if (name && !name->is_string() && !name->is_object()) return fail("Name is neither a text nor a table of texts");
  if (auto* v = field(item, "Icon"); v && !isText(*v)) return fail("Icon is no text");
  // get_ref() throws on a value that is not a string, so isText() is asked first.
  if (auto* v = field(item, "ShowOnceKey"); v && (!isText(*v) || v->get_ref<const std::string&>().empty()))
    return fail("ShowOnceKey is no text");
  if (auto* v = field(item, "HalPrefix"); v && !isText(*v)) return fail("HalPrefix is no text");
  if (auto* v = field(item, "AppUrl"); v && !isTextOrTexts(*v)) return fail("AppUrl is neither a text nor texts");
  if (auto* v = field(item, "Url"); v && !isText(*v)) return fail("Url is no text");
  if (auto* v = field(item, "SceneName"); v && !isText(*v)) return fail("SceneName is no text");
  if (auto* v = field(item, "ItemID"); v && !isIdOrIds(*v)) return fail("ItemID is neither an id nor ids");
  if (!field(item, "AppUrl") && !field(item, "Url") && !field(item, "SceneName") && !field(item, "ItemID"))
    return fail("no action");
  return std::nullopt;
}

}  // namespace game
