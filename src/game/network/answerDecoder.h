#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/fastJson.h"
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
  static data::JsonView listOf(const data::JsonView& object, const char* key);
  // Whether the text nests deeper than `maxDepth` (strings are skipped).
  static bool tooDeep(std::string_view body, int maxDepth);
};

// The guarded decode of a large list answer by the fast parser, with the same bounds and the
// same errors as AnswerDecoder::decodeObject: a text the fast parser refuses is handed to
// decodeObject, so exactly the same answers are taken and the reasons stay the same. The
// document keeps its buffers for the next answer.
class AnswerDocument {
 public:
  // The top-level object, valid until the next decode; throws MalformedAnswer.
  data::JsonView decodeObject(std::string_view body, std::size_t maxBytes = AnswerDecoder::maxAnswerBytes);

 private:
  data::FastJsonDocument fast_;
  engine::Json fallback_;
};

}  // namespace game
