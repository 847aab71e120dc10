/*
 * Converts loosely typed server values into ids, integers, reals, flags and text, giving an empty
 * optional instead of throwing when a value does not fit. Integers from every JSON form pass
 * through integerOf, whose range indexOf and smallIntOf then narrow to fit an int. Id::fromView
 * gives numbers one decimal text form, which textOf reuses.
 */
#include "data/serverJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace game::data {

namespace {

// A double holds every integer exactly up to 2^53, so within this limit a number is the same
// whether it came as an integer or a real.
constexpr std::int64_t kMaxExact = std::int64_t{1} << 53;
// Counters and indexes stay far from the ends of int, so that adding or taking 1 is safe.
constexpr std::int64_t kMaxSmall = std::int64_t{1} << 30;

std::optional<std::int64_t> parseInteger(std::string_view s) {
  std::int64_t n = 0;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  // from_chars does not accept a leading plus sign.
  if (b != e && *b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, n);
  // The whole text must be consumed: "12" gives 12, while "12a", an empty text and an overflowing
  // number give nothing.
  if (ec != std::errc() || p != e || b == e) return std::nullopt;
  return n;
}

// An integral real as an integer, when it lies within [-limit, limit].
std::optional<std::int64_t> integralReal(double d, double limit) {
  if (!std::isfinite(d) || d != std::trunc(d) || d < -limit || d > limit) return std::nullopt;
  return static_cast<std::int64_t>(d);
}

}  // namespace

std::optional<Id> Id::fromJson(const Json* v) { return fromView(viewOf(v)); }

std::optional<Id> Id::fromView(const JsonView& v) {
  using K = JsonView::Kind;
  switch (v.kind()) {
    case K::string: return Id(std::string(v.string()));
    case K::unsignedInteger: return Id(std::to_string(v.unsignedInteger()));
    case K::integer: return Id(std::to_string(v.integer()));
    // The real 42.0 gives the id "42", equal to the one from the integer 42; 42.5 gives none.
    case K::real:
      // Below 2^63 so that the conversion is defined.
      if (auto n = integralReal(v.number(), 9.2e18)) return Id(*n);
      return std::nullopt;
    default: return std::nullopt;
  }
}

std::optional<std::int64_t> Id::number() const { return parseInteger(text_); }

Json Id::toJson() const {
  if (auto n = number()) return *n;
  return text_;
}

const Json* field(const Json& obj, std::string_view key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return nullptr;
  return &*it;
}

std::optional<std::string> textOf(const JsonView& v) {
  if (v.isString()) return std::string(v.string());
  if (v.isNumber()) {
    if (auto id = Id::fromView(v)) return id->text();
  }
  return std::nullopt;
}

std::optional<std::int64_t> integerOf(const JsonView& v) {
  using K = JsonView::Kind;
  std::optional<std::int64_t> n;
  switch (v.kind()) {
    case K::unsignedInteger:
      // Compared while still unsigned, since a value above the signed range could turn negative in
      // the cast and pass the later check.
      if (auto u = v.unsignedInteger(); u <= static_cast<std::uint64_t>(kMaxExact)) n = static_cast<std::int64_t>(u);
      break;
    case K::integer: n = v.integer(); break;
    case K::real: n = integralReal(v.number(), static_cast<double>(kMaxExact)); break;
    case K::string: n = parseInteger(v.string()); break;
    default: return std::nullopt;
  }
  // Signed integers and strings have not been range-checked until here.
  if (n && (*n < -kMaxExact || *n > kMaxExact)) return std::nullopt;
  return n;
}

std::optional<int> smallIntOf(const JsonView& v) {
  auto n = integerOf(v);
  if (!n || *n < -kMaxSmall || *n > kMaxSmall) return std::nullopt;
  return static_cast<int>(*n);
}

std::optional<int> indexOf(const JsonView& v) {
  auto n = integerOf(v);
  // The limit is tested before adding 1, so the largest result is 2^30 + 1, which still fits an
  // int.
  if (!n || *n < -kMaxSmall || *n > kMaxSmall) return std::nullopt;
  return static_cast<int>(*n + 1);
}

std::optional<double> realOf(const JsonView& v) {
  double d = 0;
  if (v.isNumber()) {
    d = v.number();
  } else if (v.isString()) {
    // strtod reads up to a NUL: a copy ends where the text ends.
    const std::string s(v.string());
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    d = std::strtod(s.c_str(), &end);
    // Text left over after the number, as in "1.5x", makes the value absent.
    if (end != s.c_str() + s.size()) return std::nullopt;
  } else {
    return std::nullopt;
  }
  // strtod also accepts "inf" and "nan" and turns "1e999" into infinity; all of these are dropped
  // here.
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<bool> flagOf(const JsonView& v) {
  if (!v.isBoolean()) return std::nullopt;
  return v.boolean();
}

std::string logText(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  // Invalid UTF-8 is replaced in the output, because the default handler would throw while
  // logging.
  return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace game::data
