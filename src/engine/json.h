#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {
using Json = nlohmann::json;

// Bounds for JSON read from disk. Copying, dumping and comparing a value recurse once per
// level, so a file nested far deeper than any real one could overflow the stack.
struct JsonLimits {
  std::size_t maxBytes = std::size_t{8} << 20;
  std::size_t maxDepth = 64;
};

// Decodes `text` as one JSON value; nothing (the reason in `error`) when it does not decode or
// is larger or deeper than the limits.
std::optional<Json> parseJson(std::string_view text, std::string* error = nullptr, const JsonLimits& limits = {});
// Reads a whole file and decodes it the same way; nothing when the file is missing ("cannot
// read PATH"), is not a regular file, or does not decode within the limits ("PATH is ...").
std::optional<Json> readJsonFile(const std::string& path, std::string* error = nullptr,
                                 const JsonLimits& limits = {});
}  // namespace engine
