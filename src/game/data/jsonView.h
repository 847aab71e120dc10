#pragma once
// A read-only look at one JSON value, held either by nlohmann's DOM (files, small answers,
// tests) or by the fast parser's document (the large list answers), so that each record is
// read by one piece of code whichever parser decoded it. A view does not own its value: it
// lives as long as the Json or the FastJsonDocument it came from.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/json.h"

namespace game::data {

using engine::Json;

struct FastViews;  // makes the views of the fast document (in jsonView.cpp)

class JsonView {
 public:
  enum class Kind : std::uint8_t { absent, null, boolean, integer, unsignedInteger, real, string, array, object };

  JsonView() = default;
  // Implicit: every Json reads as a view of itself.
  JsonView(const Json& value);  // NOLINT(google-explicit-constructor)

  Kind kind() const { return kind_; }
  // Absent and null alike: the server's null means "not given".
  bool isNone() const { return kind_ == Kind::absent || kind_ == Kind::null; }
  bool isObject() const { return kind_ == Kind::object; }
  bool isArray() const { return kind_ == Kind::array; }
  bool isString() const { return kind_ == Kind::string; }
  bool isBoolean() const { return kind_ == Kind::boolean; }
  bool isNumber() const { return kind_ == Kind::integer || kind_ == Kind::unsignedInteger || kind_ == Kind::real; }

  // Each accessor is for its own kind only (checked by the caller).
  bool boolean() const;
  std::int64_t integer() const;
  std::uint64_t unsignedInteger() const;
  // Any number, as a double.
  double number() const;
  std::string_view string() const;
  // The elements of an array; 0 for anything else.
  std::size_t size() const;

  // f(std::string_view key, const JsonView& value) for each member of an object, in the
  // document's order (a duplicate key included); nothing for anything else.
  template <class F>
  void forEachMember(F&& f) const {
    using Fn = std::remove_reference_t<F>;
    members([](void* c, std::string_view k, const JsonView& v) { (*static_cast<Fn*>(c))(k, v); }, &f);
  }
  // f(const JsonView& element) for each element of an array; nothing for anything else.
  template <class F>
  void forEachElement(F&& f) const {
    using Fn = std::remove_reference_t<F>;
    elements([](void* c, const JsonView& v) { (*static_cast<Fn*>(c))(v); }, &f);
  }

  // The value as a Json of its own (for logs and the few readers that keep one).
  Json toJson() const;

  // membersOf's pass: out[i] takes the value under keys[i].
  void readMembers(const std::string_view* keys, std::size_t count, JsonView* out) const;

 private:
  friend struct FastViews;
  using MemberFn = void (*)(void*, std::string_view, const JsonView&);
  using ElementFn = void (*)(void*, const JsonView&);
  void members(MemberFn fn, void* context) const;
  void elements(ElementFn fn, void* context) const;

  const Json* json_ = nullptr;
  // The fast parser's element (a document pointer and a tape index), kept opaque here so that
  // its large header stays in one source file.
  alignas(std::size_t) unsigned char fast_[2 * sizeof(std::size_t)]{};
  bool isFast_ = false;
  Kind kind_ = Kind::absent;
};

// The values of an object under each of `keys`, read in one pass over its members: a key
// given twice keeps its last value, as the DOM parser keeps it; all absent for a non-object.
template <std::size_t N>
std::array<JsonView, N> membersOf(const JsonView& object, const std::array<std::string_view, N>& keys) {
  std::array<JsonView, N> out{};
  object.readMembers(keys.data(), N, out.data());
  return out;
}

// The value under one key (the last one given twice), or an absent view.
JsonView memberOf(const JsonView& object, std::string_view key);

}  // namespace game::data
