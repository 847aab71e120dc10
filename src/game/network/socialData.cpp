/*
 * Turns the text of social-network answers into plain records, and orders and checks what comes
 * out of them. The decoders keep no state and do not throw for a badly formed body: a friends page
 * becomes nullopt, a profile carries its reason in `error`, and a token check gives a bool. A
 * caller can follow `next` from page to page, test that address against its base, and sort the
 * collected friends at the end.
 */
#include "network/socialData.h"

#include <algorithm>
#include <cctype>

#include "engine/json.h"

namespace game {

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "scheme://authority" of an address, lower-cased scheme; empty when it has none.
std::string origin(const std::string& url) {
  std::size_t colon = url.find("://");
  if (colon == std::string::npos) return "";
  std::size_t end = url.find_first_of("/?#", colon + 3);
  std::string out = url.substr(0, end);
  for (std::size_t i = 0; i < colon; ++i) out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
  return out;
}

}  // namespace

std::optional<FriendsPage> decodeFriendsPage(std::string_view body) {
  // The bounded reader: a reply nested without end cannot take the stack.
  auto parsed = engine::parseJson(body);
  if (!parsed || !parsed->is_object() || parsed->contains("error")) return std::nullopt;
  const engine::Json& j = *parsed;
  FriendsPage page;
  if (auto data = j.find("data"); data != j.end() && data->is_array()) {
    for (const auto& e : *data) {
      if (!e.is_object()) continue;
      auto id = e.find("id");
      auto name = e.find("name");
      // An entry without a text id and name is skipped, and the rest of the page still counts.
      if (id == e.end() || name == e.end() || !id->is_string() || !name->is_string()) continue;
      auto installed = e.find("installed");
      // A missing or non-boolean `installed` counts as false, so the friend lands in `nonPlaying`.
      data::FacebookFriend f{id->get<std::string>(), name->get<std::string>(),
                             installed != e.end() && installed->is_boolean() && installed->get<bool>()};
      (f.installed ? page.playing : page.nonPlaying).push_back(std::move(f));
    }
  }
  if (auto paging = j.find("paging"); paging != j.end() && paging->is_object())
    if (auto next = paging->find("next"); next != paging->end() && next->is_string())
      page.next = next->get<std::string>();
  return page;
}

SocialProfile decodeProfile(std::string_view body) {
  SocialProfile p;
  auto parsed = engine::parseJson(body);
  if (!parsed || !parsed->is_object()) {
    p.error = "userData is missing from getFacebookDataResponse";
    return p;
  }
  const engine::Json& j = *parsed;
  if (auto e = j.find("error"); e != j.end()) {
    // An error that is no text, such as an object, is kept as its JSON dump.
    p.error = e->is_string() ? e->get<std::string>() : e->dump();
    return p;
  }
  auto id = j.find("id");
  if (id == j.end() || !id->is_string() || id->get<std::string>().empty()) {
    p.error = "the profile has no id";
    return p;
  }
  p.id = id->get<std::string>();
  if (auto name = j.find("name"); name != j.end() && name->is_string()) p.name = name->get<std::string>();
  return p;
}

bool tokenRefused(std::string_view body) {
  auto parsed = engine::parseJson(body);
  return !parsed || (parsed->is_object() && parsed->contains("error"));
}

// "42 Bob" gives "Bob". The result is a view into `name`, valid only as long as that text lives
// unchanged.
std::string_view friendSortKey(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i)
    if (isAsciiLetter(name[i])) return name.substr(i);
  return name;
}

void sortFriends(std::vector<data::FacebookFriend>& friends) {
  std::sort(friends.begin(), friends.end(), [](const data::FacebookFriend& a, const data::FacebookFriend& b) {
    return friendSortKey(a.name) < friendSortKey(b.name);
  });
}

bool sameHttpsHost(const std::string& url, const std::string& base) {
  std::string o = origin(base);
  // The size check refuses a base with the scheme alone. The authority is compared as written, so
  // a port or user part must match too.
  return o.rfind("https://", 0) == 0 && o.size() > 8 && origin(url) == o;
}

}  // namespace game
