// Arbitrary bytes as the social network's answers: friends pages, profiles, the sign-in's
// token answer and login-success address. Nothing may crash or trip a sanitizer, and what
// the decoders let through must have the shape the social login relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "network/socialData.h"
#include "sdk/socialSdkData.h"

namespace {

void require(bool ok) {
  if (!ok) std::abort();
}

void checkSorted(std::vector<game::data::FacebookFriend>& friends) {
  game::sortFriends(friends);
  for (std::size_t i = 1; i < friends.size(); ++i)
    require(!(game::friendSortKey(friends[i].name) < game::friendSortKey(friends[i - 1].name)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (auto page = game::decodeFriendsPage(text)) {
    for (const auto& f : page->playing) require(f.installed);
    for (const auto& f : page->nonPlaying) require(!f.installed);
    checkSorted(page->playing);
    checkSorted(page->nonPlaying);
    // A next page is followed only on the web API's own https host.
    if (page->next) (void)game::sameHttpsHost(*page->next, "https://127.0.0.1:8443/social/");
  }
  auto profile = game::decodeProfile(text);
  require(profile.error.has_value() || !profile.id.empty());
  if (auto token = sdk::accessTokenOf(text)) require(!token->empty());
  (void)sdk::queryValue(text, "code");
  if (game::sameHttpsHost(text, "https://127.0.0.1:8443/social/"))
    require(text.size() >= 22 && text.compare(8, 14, "127.0.0.1:8443") == 0);
  std::string_view key = game::friendSortKey(text);
  require(key.size() <= text.size());
  return 0;
}
