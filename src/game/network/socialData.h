#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/playerData.h"

namespace game {

// One page of the social network's friends answer. A body that does not decode as an
// object, or one with an `error` field, is no page.
struct FriendsPage {
  std::vector<data::FacebookFriend> playing, nonPlaying;  // in the order of the answer
  std::optional<std::string> next;                        // `next` of `paging`, when a text
};
std::optional<FriendsPage> decodeFriendsPage(std::string_view body);

// A profile answer: the id and name, or why it is not usable (a body that does not decode,
// an `error` field, an id that is no text).
struct SocialProfile {
  std::string id, name;
  std::optional<std::string> error;
};
SocialProfile decodeProfile(std::string_view body);
// Whether a token check's answer says the token is no longer good: a body that does not
// decode, or one with an `error` field. Any other answer, an id or not, keeps the token.
bool tokenRefused(std::string_view body);

// Sorts friends by name from its first ASCII letter on (the whole name when it has none),
// comparing bytes, so upper-case letters come before lower-case ones.
void sortFriends(std::vector<data::FacebookFriend>& friends);
std::string_view friendSortKey(std::string_view name);

// Whether `url` is an https address on the host (and port) of `base`, which is itself an
// https address.
bool sameHttpsHost(const std::string& url, const std::string& base);

}  // namespace game
