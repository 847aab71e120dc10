#include "data/serverJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace game::data {

namespace {

constexpr std::int64_t kMaxExact = std::int64_t{1} << 53;
// Counters and indexes stay far from the ends of int, so that adding or taking 1 is safe.
constexpr std::int64_t kMaxSmall = std::int64_t{1} << 30;

std::optional<std::int64_t> parseInteger(std::string_view s) {
  std::int64_t n = 0;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  if (b != e && *b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, n);
  if (ec != std::errc() || p != e || b == e) return std::nullopt;
  return n;
}

// An integral real as an integer, when it lies within [-limit, limit].
std::optional<std::int64_t> integralReal(double d, double limit) {
  if (!std::isfinite(d) || d != std::trunc(d) || d < -limit || d > limit) return std::nullopt;
  return static_cast<std::int64_t>(d);
}

}  // namespace

std::optional<Id> Id::fromJson(const Json* v) {
  if (!v) return std::nullopt;
  if (v->is_string()) return Id(v->get<std::string>());
  if (v->is_number_unsigned()) return Id(std::to_string(v->get<std::uint64_t>()));
  if (v->is_number_integer()) return Id(std::to_string(v->get<std::int64_t>()));
  if (v->is_number_float()) {
    // Below 2^63 so that the conversion is defined.
    if (auto n = integralReal(v->get<double>(), 9.2e18)) return Id(*n);
  }
  return std::nullopt;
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

std::optional<std::string> textOf(const Json* v) {
  if (!v) return std::nullopt;
  if (v->is_string()) return v->get<std::string>();
  if (v->is_number()) {
    if (auto id = Id::fromJson(v)) return id->text();
  }
  return std::nullopt;
}

std::optional<std::int64_t> integerOf(const Json* v) {
  if (!v) return std::nullopt;
  std::optional<std::int64_t> n;
  if (v->is_number_unsigned()) {
    auto u = v->get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(kMaxExact)) n = static_cast<std::int64_t>(u);
  } else if (v->is_number_integer()) {
    n = v->get<std::int64_t>();
  } else if (v->is_number_float()) {
    n = integralReal(v->get<double>(), static_cast<double>(kMaxExact));
  } else if (v->is_string()) {
    n = parseInteger(v->get_ref<const std::string&>());
  }
  if (n && (*n < -kMaxExact || *n > kMaxExact)) return std::nullopt;
  return n;
}

std::optional<int> smallIntOf(const Json* v) {
  auto n = integerOf(v);
  if (!n || *n < -kMaxSmall || *n > kMaxSmall) return std::nullopt;
  return static_cast<int>(*n);
}

std::optional<int> indexOf(const Json* v) {
  auto n = integerOf(v);
  if (!n || *n < -kMaxSmall || *n > kMaxSmall) return std::nullopt;
  return static_cast<int>(*n + 1);
}

std::optional<double> realOf(const Json* v) {
  if (!v) return std::nullopt;
  double d = 0;
  if (v->is_number()) {
    d = v->get<double>();
  } else if (v->is_string()) {
    const auto& s = v->get_ref<const std::string&>();
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    d = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<bool> flagOf(const Json* v) {
  if (!v || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}

std::string logText(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace game::data
