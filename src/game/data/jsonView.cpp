// Both kinds of view, and the fast parser's document (the one source file that includes the
// fast parser's header).
#include "data/jsonView.h"

#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/fastJson.h"

namespace game::data {

namespace dom = simdjson::dom;

namespace {

static_assert(std::is_trivially_copyable_v<dom::element>);

dom::element fastElement(const unsigned char* bytes) {
  dom::element e;
  std::memcpy(static_cast<void*>(&e), bytes, sizeof e);
  return e;
}

JsonView::Kind kindOf(const Json& j) {
  using K = JsonView::Kind;
  switch (j.type()) {
    case Json::value_t::boolean: return K::boolean;
    case Json::value_t::number_integer: return K::integer;
    case Json::value_t::number_unsigned: return K::unsignedInteger;
    case Json::value_t::number_float: return K::real;
    case Json::value_t::string: return K::string;
    case Json::value_t::array: return K::array;
    case Json::value_t::object: return K::object;
    default: return K::null;  // null, and the binary and discarded kinds no answer holds
  }
}

JsonView::Kind kindOf(dom::element_type t) {
  using K = JsonView::Kind;
  switch (t) {
    case dom::element_type::BOOL: return K::boolean;
    case dom::element_type::INT64: return K::integer;
    case dom::element_type::UINT64: return K::unsignedInteger;
    case dom::element_type::DOUBLE: return K::real;
    case dom::element_type::STRING: return K::string;
    case dom::element_type::ARRAY: return K::array;
    case dom::element_type::OBJECT: return K::object;
    case dom::element_type::NULL_VALUE: return K::null;
  }
  return K::null;
}

}  // namespace

// The views of the fast document are made here, where its element type is known.
struct FastViews {
  static JsonView of(const dom::element& e) {
    JsonView v;
    static_assert(sizeof e <= sizeof v.fast_);
    std::memcpy(v.fast_, static_cast<const void*>(&e), sizeof e);
    v.isFast_ = true;
    v.kind_ = kindOf(e.type());
    return v;
  }
};

JsonView::JsonView(const Json& value) : json_(&value), kind_(kindOf(value)) {}

bool JsonView::boolean() const {
  return isFast_ ? fastElement(fast_).get_bool().value_unsafe() : json_->get<bool>();
}

std::int64_t JsonView::integer() const {
  return isFast_ ? fastElement(fast_).get_int64().value_unsafe() : json_->get<std::int64_t>();
}

std::uint64_t JsonView::unsignedInteger() const {
  return isFast_ ? fastElement(fast_).get_uint64().value_unsafe() : json_->get<std::uint64_t>();
}

double JsonView::number() const {
  switch (kind_) {
    case Kind::integer: return static_cast<double>(integer());
    case Kind::unsignedInteger: return static_cast<double>(unsignedInteger());
    case Kind::real: return isFast_ ? fastElement(fast_).get_double().value_unsafe() : json_->get<double>();
    default: return 0;
  }
}

std::string_view JsonView::string() const {
  if (isFast_) return fastElement(fast_).get_string().value_unsafe();
  return json_->get_ref<const std::string&>();
}

std::size_t JsonView::size() const {
  if (kind_ != Kind::array) return 0;
  return isFast_ ? fastElement(fast_).get_array().value_unsafe().size() : json_->size();
}

void JsonView::members(MemberFn fn, void* context) const {
  if (kind_ != Kind::object) return;
  if (!isFast_) {
    for (auto it = json_->begin(); it != json_->end(); ++it) fn(context, it.key(), JsonView(*it));
    return;
  }
  dom::object o = fastElement(fast_).get_object().value_unsafe();
  for (auto it = o.begin(); it != o.end(); ++it) fn(context, it.key(), FastViews::of(it.value()));
}

void JsonView::elements(ElementFn fn, void* context) const {
  if (kind_ != Kind::array) return;
  if (!isFast_) {
    for (const auto& e : *json_) fn(context, JsonView(e));
    return;
  }
  const dom::array a = fastElement(fast_).get_array().value_unsafe();  // a copy: the result is a temporary
  for (dom::element e : a) fn(context, FastViews::of(e));
}

Json JsonView::toJson() const {
  if (!isFast_) return json_ ? *json_ : Json();
  switch (kind_) {
    case Kind::absent:
    case Kind::null: return nullptr;
    case Kind::boolean: return boolean();
    case Kind::integer: return integer();
    case Kind::unsignedInteger: return unsignedInteger();
    case Kind::real: return number();
    case Kind::string: return std::string(string());
    case Kind::array: {
      Json out = Json::array();
      forEachElement([&](const JsonView& e) { out.push_back(e.toJson()); });
      return out;
    }
    case Kind::object: {
      Json out = Json::object();
      // A later duplicate replaces an earlier one, as in the DOM parser's own objects.
      forEachMember([&](std::string_view k, const JsonView& v) { out[std::string(k)] = v.toJson(); });
      return out;
    }
  }
  return nullptr;
}

namespace {

// Matches each member's key against `keys`. Members usually come in the same order in every
// object of a list, so the search for the next key starts after the last one found.
class KeyMatcher {
 public:
  // Keys are short: a loop beats a call to memcmp.
  static bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  KeyMatcher(const std::string_view* keys, std::size_t count) : keys_(keys), count_(count) {}
  // The index of `key`, or count.
  std::size_t find(std::string_view key) {
    for (std::size_t n = 0, i = hint_; n < count_; ++n, i = i + 1 < count_ ? i + 1 : 0) {
      const std::string_view k = keys_[i];
      if (same(k, key)) {
        hint_ = i + 1 < count_ ? i + 1 : 0;
        return i;
      }
    }
    return count_;
  }

 private:
  const std::string_view* keys_;
  std::size_t count_;
  std::size_t hint_ = 0;
};

}  // namespace

void JsonView::readMembers(const std::string_view* keys, std::size_t count, JsonView* out) const {
  if (kind_ != Kind::object || count == 0) return;
  KeyMatcher match(keys, count);
  if (!isFast_) {
    for (auto it = json_->begin(); it != json_->end(); ++it)
      if (std::size_t i = match.find(it.key()); i < count) out[i] = JsonView(*it);
    return;
  }
  const dom::object o = fastElement(fast_).get_object().value_unsafe();
  for (auto it = o.begin(); it != o.end(); ++it)
    if (std::size_t i = match.find(it.key()); i < count) out[i] = FastViews::of(it.value());
}

JsonView memberOf(const JsonView& object, std::string_view key) {
  JsonView out;
  object.forEachMember([&](std::string_view k, const JsonView& v) {
    if (k == key) out = v;
  });
  return out;
}

// --- the fast document

struct FastJsonDocument::Impl {
  dom::parser parser;
  std::vector<char> padded;  // the text with the parser's padding, kept between answers
  dom::element root;
  bool parsed = false;
};

FastJsonDocument::FastJsonDocument() : impl_(std::make_unique<Impl>()) {}
FastJsonDocument::~FastJsonDocument() = default;

bool FastJsonDocument::parse(std::string_view text, std::string* error) {
  auto& d = *impl_;
  d.parsed = false;
  auto fail = [&](simdjson::error_code e) {
    if (error) *error = simdjson::error_message(e);
    return false;
  };
  // The buffers grow to the largest answer and stay for the next one; past 1 MiB they shrink
  // again when answers are far smaller, so a rare huge answer does not keep its many megabytes
  // for the rest of the run.
  constexpr std::size_t minCapacity = std::size_t{64} << 10, keptCapacity = std::size_t{1} << 20;
  const std::size_t wanted = std::max(text.size(), minCapacity);
  const std::size_t kept = std::max(4 * wanted, keptCapacity);
  if (d.parser.capacity() < text.size() || d.parser.capacity() > kept || d.parser.max_depth() != maxDepth) {
    if (auto e = d.parser.allocate(wanted, maxDepth)) return fail(e);
  }
  const std::size_t paddedSize = text.size() + simdjson::SIMDJSON_PADDING;
  if (d.padded.size() < paddedSize || d.padded.size() > kept + simdjson::SIMDJSON_PADDING) {
    d.padded.assign(paddedSize, '\0');
    d.padded.shrink_to_fit();
  }
  if (!text.empty()) std::memcpy(d.padded.data(), text.data(), text.size());
  std::memset(d.padded.data() + text.size(), 0, simdjson::SIMDJSON_PADDING);
  auto result = d.parser.parse(reinterpret_cast<const std::uint8_t*>(d.padded.data()), text.size(), false);
  if (result.error()) return fail(result.error());
  d.root = result.value_unsafe();
  d.parsed = true;
  return true;
}

JsonView FastJsonDocument::root() const { return impl_->parsed ? FastViews::of(impl_->root) : JsonView(); }

}  // namespace game::data
