#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/json.h"

namespace game {

// Debug texts of values, for log lines: building one never calls anything of the value
// but its own toString().

std::string numberText(double v);
std::string jsonText(const engine::Json& v);
// The key/value dump of a record (an object or a list).
std::string getTableKeyValues(const engine::Json& record);
// The current call stack under `header` and a colon, beginning with the caller of
// getCallstack and passing over `skip` further frames.
std::string getCallstack(const std::string& header = "Callstack", int skip = 0);

namespace detail {
template <class T>
struct isOptional : std::false_type {};
template <class T>
struct isOptional<std::optional<T>> : std::true_type {};
template <class T>
struct isPointerLike : std::false_type {};
template <class T>
struct isPointerLike<std::shared_ptr<T>> : std::true_type {};
template <class T>
struct isPointerLike<std::unique_ptr<T>> : std::true_type {};
template <class T>
struct isFunction : std::false_type {};
template <class R, class... A>
struct isFunction<std::function<R(A...)>> : std::true_type {};
}  // namespace detail

// A text gives itself, a number its decimal text, a record its own toString() or
// "table: " and its dump, a function "function: " and the type of its target, anything
// else its kind ("nil", "boolean", "userdata").
template <class T>
std::string toString(const T& v) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, bool>) {
    return "boolean";
  } else if constexpr (std::is_same_v<D, std::nullptr_t> || std::is_same_v<D, std::nullopt_t>) {
    return "nil";
  } else if constexpr (std::is_integral_v<D>) {
    return std::to_string(v);
  } else if constexpr (std::is_floating_point_v<D>) {
    return numberText(static_cast<double>(v));
  } else if constexpr (std::is_array_v<std::remove_reference_t<T>> &&
                       std::is_same_v<std::remove_cv_t<std::remove_extent_t<std::remove_reference_t<T>>>, char>) {
    return std::string(v);
  } else if constexpr (std::is_same_v<D, engine::Json>) {
    return jsonText(v);
  } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view> ||
                       std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
    if constexpr (std::is_pointer_v<D>) return v ? std::string(v) : std::string("nil");
    else return std::string(v);
  } else if constexpr (detail::isOptional<D>::value) {
    return v ? toString(*v) : std::string("nil");
  } else if constexpr (requires { { v.toString() } -> std::convertible_to<std::string>; }) {
    return v.toString();
  } else if constexpr (detail::isPointerLike<D>::value || std::is_pointer_v<D>) {
    return v ? toString(*v) : std::string("nil");
  } else if constexpr (detail::isFunction<D>::value) {
    return v ? std::string("function: ") + v.target_type().name() : std::string("nil");
  } else {
    return "userdata";
  }
}

// The text of a value in a log line or a formatted text: like toString, but booleans read
// "true" and "false".
template <class V>
std::string plainText(const V& v) {
  if constexpr (std::is_same_v<std::decay_t<V>, bool>) return v ? "true" : "false";
  else return toString(v);
}

}  // namespace game
