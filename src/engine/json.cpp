/*
 * Turns text or a file into a JSON value within size and depth limits, reporting failure as an
 * empty optional plus an optional message. readJsonFile() hands the text to parseJson(), which
 * checks length, then nesting, then syntax, so an oversized or too deep text is turned away before
 * a value is built from it.
 */
#include "engine/json.h"

#include "engine/files.h"

namespace engine {

namespace {

// The deepest nesting of arrays and objects in `text`, stopping once past `limit`.
std::size_t nestingDepth(std::string_view text, std::size_t limit) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    // Brackets inside strings do not nest, so the scan tracks quotes and escapes: ["[["] has depth
    // 1.
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 64, the 65th nested bracket ends the scan and 65 is returned.
      if (++depth > deepest && (deepest = depth) > limit) break;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::optional<Json> parseJson(std::string_view text, std::string* error, const JsonLimits& limits) {
  auto fail = [&](std::string why) -> std::optional<Json> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (text.size() > limits.maxBytes)
    return fail("larger than " + std::to_string(limits.maxBytes) + " bytes");
  if (nestingDepth(text, limits.maxDepth) > limits.maxDepth)
    return fail("nested deeper than " + std::to_string(limits.maxDepth) + " levels");
  // With exceptions turned off, bad syntax comes back as a discarded value.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) return fail("not valid JSON");
  return j;
}

std::optional<Json> readJsonFile(const std::string& path, std::string* error, const JsonLimits& limits) {
  std::string why;
  auto text = readFile(path, &why, limits.maxBytes);
  if (!text) {
    if (error) *error = why.empty() ? "cannot read " + path : why;
    return std::nullopt;
  }
  auto j = parseJson(*text, &why, limits);
  if (!j && error) *error = path + " is " + why;
  return j;
}

}  // namespace engine
