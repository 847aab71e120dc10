#pragma once
// Reading values out of the game server's JSON. A key whose value is null, or whose value
// cannot be taken as the wanted kind, counts as absent: a malformed answer then yields an
// absent field (and an invalid record), never a wrong value or undefined behaviour.
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/jsonView.h"
#include "engine/json.h"

namespace game::data {

using engine::Json;

// A player or match id. The server may send an id as a number or as a string; both are kept
// in one text form ("42"), so ids compare equal whichever way they came.
class Id {
 public:
  Id() = default;
  explicit Id(std::string text) : text_(std::move(text)) {}
  explicit Id(std::int64_t n) : text_(std::to_string(n)) {}

  static std::optional<Id> fromJson(const Json* v);
  static std::optional<Id> fromView(const JsonView& v);
  const std::string& text() const { return text_; }
  // The id as an integer, when its text is one.
  std::optional<std::int64_t> number() const;
  // A number when the text is an integer, otherwise the text.
  Json toJson() const;

  friend bool operator==(const Id&, const Id&) = default;
  friend std::strong_ordering operator<=>(const Id& a, const Id& b) { return a.text_ <=> b.text_; }

 private:
  std::string text_;
};

// The value under `key`, or nullptr when `obj` is no object, lacks the key or holds null there.
const Json* field(const Json& obj, std::string_view key);

// Each reader takes a view (absent and null read as absent) or a field() pointer.
// Text: a string as it is, an integer in its decimal form.
std::optional<std::string> textOf(const JsonView& v);
// An integer from -2^53 to 2^53: a JSON integer, an integral real, or a string holding one.
std::optional<std::int64_t> integerOf(const JsonView& v);
// A 0-based server index turned 1-based; absent beyond 2^30 either way.
std::optional<int> indexOf(const JsonView& v);
// A counter, as it is; absent beyond 2^30 either way.
std::optional<int> smallIntOf(const JsonView& v);
// A finite real number (or a string holding one).
std::optional<double> realOf(const JsonView& v);
std::optional<bool> flagOf(const JsonView& v);
inline std::optional<Id> idOf(const JsonView& v) { return Id::fromView(v); }

inline JsonView viewOf(const Json* v) { return v ? JsonView(*v) : JsonView(); }
inline std::optional<std::string> textOf(const Json* v) { return textOf(viewOf(v)); }
inline std::optional<std::int64_t> integerOf(const Json* v) { return integerOf(viewOf(v)); }
inline std::optional<int> indexOf(const Json* v) { return indexOf(viewOf(v)); }
inline std::optional<int> smallIntOf(const Json* v) { return smallIntOf(viewOf(v)); }
inline std::optional<double> realOf(const Json* v) { return realOf(viewOf(v)); }
inline std::optional<bool> flagOf(const Json* v) { return flagOf(viewOf(v)); }
inline std::optional<Id> idOf(const Json* v) { return Id::fromView(viewOf(v)); }

// A value as log text: strings without quotes, everything else as compact JSON.
std::string logText(const Json& v);

}  // namespace game::data

template <>
struct std::hash<game::data::Id> {
  std::size_t operator()(const game::data::Id& id) const noexcept { return std::hash<std::string>{}(id.text()); }
};
