/*
 * Turns the text of an answer into a JSON object or throws MalformedAnswer with a reason. Size and
 * nesting are checked before the DOM parser runs. AnswerDocument tries the fast parser first and
 * falls back to that guarded path, so its views point into whichever of its two members took the
 * text.
 */
#include "network/answerDecoder.h"

namespace game {

// Stops at the first bracket past the limit: "[[1]]" with limit 1 returns true at the second one.
// Brackets are not matched in kind; that is left to the parser.
bool AnswerDecoder::tooDeep(std::string_view body, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (inString) {
      // Skips the escaped character, so \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '{' || c == '[') {
      if (++depth > limit) return true;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return false;
}

engine::Json AnswerDecoder::decodeObject(std::string_view body, std::size_t maxBytes) {
  if (body.size() > maxBytes) throw MalformedAnswer("body over " + std::to_string(maxBytes) + " bytes");
  if (tooDeep(body, maxDepth)) throw MalformedAnswer("nested deeper than " + std::to_string(maxDepth) + " levels");
  // With exceptions off, bad text comes back as a discarded value and is reported as
  // MalformedAnswer below.
  engine::Json j = engine::Json::parse(body.begin(), body.end(), nullptr, false);
  if (j.is_discarded()) throw MalformedAnswer("not JSON");
  if (!j.is_object()) throw MalformedAnswer("not a JSON object");
  return j;
}

// The result refers into the object passed in, which must outlive it.
const engine::Json& AnswerDecoder::listOf(const engine::Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) throw MalformedAnswer(std::string("list key missing: ") + key);
  if (!it->is_array()) throw MalformedAnswer(std::string("not a list: ") + key);
  return *it;
}

data::JsonView AnswerDecoder::listOf(const data::JsonView& object, const char* key) {
  data::JsonView list = data::memberOf(object, key);
  if (list.kind() == data::JsonView::Kind::absent) throw MalformedAnswer(std::string("list key missing: ") + key);
  if (!list.isArray()) throw MalformedAnswer(std::string("not a list: ") + key);
  return list;
}

static_assert(data::FastJsonDocument::maxDepth == AnswerDecoder::maxDepth);

data::JsonView AnswerDocument::decodeObject(std::string_view body, std::size_t maxBytes) {
  // An oversized body skips the fast parser and gets its size error from decodeObject below.
  if (body.size() <= maxBytes && fast_.parse(body)) {
    // The fast parser nests no deeper than the limit and takes only what the DOM parser takes.
    fallback_ = nullptr;  // the last one refused is not kept
    data::JsonView root = fast_.root();
    if (!root.isObject()) throw MalformedAnswer("not a JSON object");
    return root;
  }
  // Stored before the view is made, since the view must not refer to a temporary.
  fallback_ = AnswerDecoder::decodeObject(body, maxBytes);
  return data::JsonView(fallback_);
}

}  // namespace game
