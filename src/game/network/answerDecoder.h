#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/json.h"

namespace game {

// A success answer the game cannot read. The reason names what is wrong, never the body.
class MalformedAnswer : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The guarded decode every answer goes through once: at most `maxBytes`, at most 64 levels
// of nesting, and a JSON object at the top.
struct AnswerDecoder {
  static constexpr std::size_t maxAnswerBytes = std::size_t{4} << 20;
  // Each download is cut off once past the cap of its kind: the dictionary list is under
  // 100 KB, a friend picture or an icon a few KB.
  static constexpr std::size_t maxDictionaryBytes = std::size_t{1} << 20;
  static constexpr std::size_t maxPictureBytes = std::size_t{1} << 20;
  static constexpr int maxDepth = 64;
  // Throws MalformedAnswer.
  static engine::Json decodeObject(std::string_view body, std::size_t maxBytes = maxAnswerBytes);
  // The list under `key` of a decoded object; throws MalformedAnswer when it is missing or
  // not a list.
  static const engine::Json& listOf(const engine::Json& object, const char* key);
  // Whether the text nests deeper than `maxDepth` (strings are skipped).
  static bool tooDeep(std::string_view body, int maxDepth);
};

}  // namespace game
