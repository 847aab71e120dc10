#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

// What the social SDK stand-in reads from outside: the sign-in's addresses and answers.
// Kept apart from the SDK so that it builds on its own (the fuzz target).

// The value of `key` in the query of `url`, decoded; nothing when the key is absent.
std::optional<std::string> queryValue(const std::string& url, const std::string& key);
// The access token of the sign-in's token answer: a JSON object whose `access_token` is a
// text that is not empty; nothing for anything else.
std::optional<std::string> accessTokenOf(std::string_view body);

}  // namespace sdk
