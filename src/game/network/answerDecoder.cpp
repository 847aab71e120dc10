#include "network/answerDecoder.h"

namespace game {

bool AnswerDecoder::tooDeep(std::string_view body, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (inString) {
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
  engine::Json j = engine::Json::parse(body.begin(), body.end(), nullptr, false);
  if (j.is_discarded()) throw MalformedAnswer("not JSON");
  if (!j.is_object()) throw MalformedAnswer("not a JSON object");
  return j;
}

const engine::Json& AnswerDecoder::listOf(const engine::Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) throw MalformedAnswer(std::string("list key missing: ") + key);
  if (!it->is_array()) throw MalformedAnswer(std::string("not a list: ") + key);
  return *it;
}

}  // namespace game
