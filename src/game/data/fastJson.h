#pragma once
// The fast parser's document for the large list answers (actives, completed, rounds,
// friends): several hundred KB read at memory speed instead of built into a map-based DOM.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "data/jsonView.h"

namespace game::data {

class FastJsonDocument {
 public:
  // Nested deeper than this, a text is refused (as the guarded DOM decode refuses it).
  static constexpr std::size_t maxDepth = 64;

  FastJsonDocument();
  ~FastJsonDocument();
  FastJsonDocument(const FastJsonDocument&) = delete;
  FastJsonDocument& operator=(const FastJsonDocument&) = delete;

  // Decodes `text`, replacing what the document held (views of it go stale). False, with the
  // parser's reason in `error`, for text that is no JSON, nests deeper than maxDepth, or that
  // this parser does not take although the DOM parser may: a number beyond 64 bits or
  // double range, a leading byte-order mark. The caller decodes those with the DOM parser.
  bool parse(std::string_view text, std::string* error = nullptr);
  // The decoded value (absent before a successful parse).
  JsonView root() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace game::data
