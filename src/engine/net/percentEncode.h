#pragma once
#include <string>
#include <string_view>

namespace engine {

// Percent-encodes every byte but the unreserved ASCII characters (letters, digits, "-", "_",
// ".", "~"), so no value can add, cut or change a parameter of a query or form body.
std::string percentEncode(std::string_view text);

}  // namespace engine
