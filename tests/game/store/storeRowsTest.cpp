/*
 * Checks the plain logic behind the store's list: which rows a category file yields for the
 * products on sale, how a price is worded and how outside text is cleaned for display. The row
 * tests build small JSON files with the helpers and hand planStoreRows two callbacks, one finding
 * the product for a SellID and one telling whether it is owned. shape() folds the planned rows
 * into a string of letters, so a whole layout fits into one expected word.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "screens/storeRows.h"

namespace {

using engine::Json;
using game::MtxProduct;
using game::StoreRow;

MtxProduct product(const std::string& id, bool consumable, double price = 1.99, std::string symbol = "$") {
  MtxProduct p;
  p.sellID = id;
  p.title = id;
  p.consumable = consumable;
  p.price = price;
  p.currencySymbol = std::move(symbol);
  return p;
}

// Kinds as letters: b blank, h header, r restore, c consumable, o owned, s for sale, f footer.
std::string shape(const Json& file, const std::vector<MtxProduct>& sold, const std::vector<std::string>& owned = {}) {
  auto rows = game::planStoreRows(
      file,
      [&](const Json& id) -> std::optional<MtxProduct> {
        // Accepts one id or a list, and the first listed id that is on sale wins: ["x", "t2"]
        // gives t2 when x is not sold. Reading a number as text would throw, so the planner has to
        // drop such entries before it asks.
        std::vector<std::string> ids;
        if (id.is_string()) ids.push_back(id.get<std::string>());
        else
          for (const auto& i : id) ids.push_back(i.get<std::string>());
        for (const auto& i : ids)
          for (const auto& p : sold)
            if (p.sellID == i) return p;
        return std::nullopt;
      },
      [&](const Json& id) {
        // Searching the JSON text covers a single id and a list alike, but it matches parts of ids
        // too, so an owned id in a case must not occur inside another one.
        for (const auto& o : owned)
          if (id.dump().find(o) != std::string::npos) return true;
        return false;
      });
  std::string out;
  for (const auto& r : rows) {
    switch (r.kind) {
      case StoreRow::Kind::blank: out += 'b'; break;
      case StoreRow::Kind::header: out += 'h'; break;
      case StoreRow::Kind::restore: out += 'r'; break;
      case StoreRow::Kind::footer: out += 'f'; break;
      case StoreRow::Kind::item:
        out += r.style == StoreRow::Style::consumable ? 'c' : r.style == StoreRow::Style::owned ? 'o' : 's';
        break;
    }
  }
  return out;
}

Json file(Json categories) { return {{"Categories", std::move(categories)}}; }
Json category(Json items, std::string name = "C") { return {{"Name", name}, {"Items", std::move(items)}}; }
Json entry(Json id) { return {{"SellID", std::move(id)}, {"Icon", "iconToken"}}; }

// A non-consumable on sale adds a restore section in front: "bhrfhcfhsf" reads as blank, then
// header-restore-footer, header-consumable-footer and header-sale-footer. A category that yields
// no item loses its header and footer as well, and the leading blank stays even without a file.
TEST(StoreRows, SectionsAndRowKinds) {
  auto t1 = product("t1", true), t2 = product("t2", true), ads = product("ads", false), boost = product("b", false);
  struct Case {
    const char* what;
    Json file;
    std::vector<MtxProduct> sold;
    std::vector<std::string> owned;
    const char* rows;
  } cases[] = {
      {"only consumables", file({category({entry("t1"), entry("t2")})}), {t1, t2}, {}, "bhccf"},
      {"one non-consumable", file({category({entry("t1")}), category({entry("ads")})}), {t1, ads}, {}, "bhrfhcfhsf"},
      {"owned", file({category({entry("ads"), entry("b")})}), {ads, boost}, {"ads"}, "bhrfhosf"},
      {"a category without products", file({category({entry("x")}), category({entry("t1")})}), {t1}, {}, "bhcf"},
      {"a SellID list", file({category({entry(Json::array({"x", "t2"}))})}), {t2}, {}, "bhcf"},
      {"Categories no list", Json{{"Categories", 5}}, {t1}, {}, "b"},
      {"Items no list", file({{{"Name", "C"}, {"Items", "t1"}}, category({entry("t1")})}), {t1}, {}, "bhcf"},
      {"SellID neither text nor texts", file({category({entry(12), entry(Json::array({"t1", 3})), entry("t1")})}),
       {t1}, {}, "bhcf"},
      {"no file", Json(), {t1}, {}, "b"},
  };
  for (const auto& c : cases) EXPECT_EQ(shape(c.file, c.sold, c.owned), c.rows) << c.what;
}

TEST(StoreRows, HeaderTitlesOfWrongTypesCountAsAbsent) {
  Json f = file({{{"Name", 4}, {"NameID", Json::array()}, {"Items", {entry("t1")}}}});
  auto rows = game::planStoreRows(
      f, [](const Json&) { return std::optional<MtxProduct>(product("t1", true)); }, [](const Json&) { return false; });
  // Blank, header, item and footer make four rows, so index 1 below is the header.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].name, "");
  EXPECT_EQ(rows[1].nameId, "");
}

// A finite price above zero comes from the product; otherwise the entry's Price is used if it is
// text or a number, and failing that 0.00. An empty symbol becomes "!". Numbers keep 14
// significant digits, so 1234567.891234567 ends in .8912346.
TEST(StoreRows, PriceText) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    double price;
    const char* symbol;
    Json entry;
    const char* text;
  } cases[] = {
      {1.99, "$", Json::object(), "$1.99"},   {2, "$", Json::object(), "$2"},
      {0, "$", {{"Price", "0.99"}}, "$0.99"}, {0, "$", Json::object(), "$0.00"},
      {1.99, "", Json::object(), "!1.99"},    {nan, "$", {{"Price", "3"}}, "$3"},
      {inf, "$", Json::object(), "$0.00"},    {-1, "$", {{"Price", 7}}, "$7"},
      {0, "$", {{"Price", 1.99}}, "$1.99"},   {0, "$", {{"Price", true}}, "$0.00"},
      {1234567.891234567, "$", Json::object(), "$1234567.8912346"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(game::storePriceText(product("p", true, c.price, c.symbol), c.entry), c.text) << c.price;
}

TEST(StoreRows, OutsideTextIsMadeSafeToShow) {
  EXPECT_EQ(game::storeDisplayText("Token\nPack\t\x7f"), "Token Pack  ");
  // The literal is split because B is a hex digit and would otherwise be read as part of the \xff
  // escape.
  EXPECT_EQ(game::storeDisplayText("A\xff" "B"), "A\xEF\xBF\xBD" "B");
  EXPECT_EQ(game::storeDisplayText("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD") << "an overlong slash";
  // The two bytes of the control become one space, next to the space already there.
  EXPECT_EQ(game::storeDisplayText("caf\xC3\xA9 \xC2\x85"), "caf\xC3\xA9  ") << "a C1 control";
}

}  // namespace
