/*
 * Pins down how single JSON values from the server are read as ids, integers, flags, texts,
 * one-based indexes and reals. The readers take a pointer, so field() can hand a missing key on as
 * null, and a value of the wrong kind gives an empty result instead of an exception.
 */
#include <gtest/gtest.h>

#include <climits>

#include "data/serverJson.h"

namespace data = game::data;

using data::Id;
using data::Json;

TEST(ServerJson, IdsCompareInOneTextFormWhetherNumberOrString) {
  for (const char* text : {R"(42)", R"("42")", R"(42.0)"}) {
    Json v = Json::parse(text);
    auto id = Id::fromJson(&v);
    ASSERT_TRUE(id) << text;
    EXPECT_EQ(*id, Id(42)) << text;
  }
  for (const char* text : {R"(true)", R"([1])", R"({"a":1})", R"(4.5)", R"(1e300)"}) {
    Json v = Json::parse(text);
    EXPECT_FALSE(Id::fromJson(&v)) << text;
  }
  // Text that reads as a number is written back as a number; other text stays text.
  EXPECT_EQ(Id("42").toJson(), Json(42));
  EXPECT_EQ(Id("abc").toJson(), Json("abc"));
}

TEST(ServerJson, NullAndWrongKindsCountAsAbsent) {
  Json obj = Json::parse(R"({"n": null, "s": "x", "i": 3})");
  EXPECT_EQ(data::field(obj, "n"), nullptr);
  EXPECT_EQ(data::field(obj, "missing"), nullptr);
  EXPECT_EQ(data::field(Json::array({1}), "i"), nullptr);
  EXPECT_FALSE(data::integerOf(data::field(obj, "s")));
  EXPECT_FALSE(data::flagOf(data::field(obj, "i")));
  EXPECT_EQ(data::textOf(data::field(obj, "i")), "3");
}

// An index is the server's value plus one, so "2" gives 3 and -1 gives 0. Values beyond 1 << 30
// are refused well before adding one could overflow an int: 1 << 30 itself still passes, the next
// number does not.
TEST(ServerJson, ServerIndexesBecomeOneBasedOnlyWhenTheyFit) {
  struct Case {
    Json value;
    std::optional<int> index;
  };
  const Case cases[] = {
      {Json(0), 1},
      {Json("2"), 3},
      {Json(2.0), 3},
      {Json(-1), 0},
      {Json(INT_MAX), std::nullopt},
      {Json(INT_MIN), std::nullopt},
      {Json(1 << 30), (1 << 30) + 1},
      {Json(-(1 << 30)), -(1 << 30) + 1},
      {Json((1 << 30) + 1), std::nullopt},
      {Json(9007199254740993.0 * 4), std::nullopt},
      {Json(std::numeric_limits<std::uint64_t>::max()), std::nullopt},
      {Json(1.5), std::nullopt},
      {Json("1x"), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(data::indexOf(&c.value), c.index) << c.value.dump();
}

TEST(ServerJson, RealsMustBeFinite) {
  Json ms = 1500, text = "2.5", bad = "nan";
  EXPECT_EQ(data::realOf(&ms), 1500.0);
  EXPECT_EQ(data::realOf(&text), 2.5);
  EXPECT_FALSE(data::realOf(&bad));
}
