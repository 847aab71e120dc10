#include <gtest/gtest.h>

#include "app.h"
#include "modules/moduleText.h"
#include "support/testApp.h"

namespace {

struct FitCase {
  const char* name;
  const char* text;
  double size, width, minSize;
  std::vector<double> wrapSizes;
  std::size_t lines;  // lines it ends on
  bool whole;         // every word kept, not cut
};

class FitTextLines : public ::testing::TestWithParam<FitCase> {};

// With the game's own fonts: a text keeps its size when it fits, shrinks on its line down to
// the least size, then wraps at the sizes given, and is cut only when none of that holds it; it
// stays where it was placed, and no line is wider than the room.
TEST_P(FitTextLines, ShrinksThenWrapsThenCuts) {
  const FitCase& c = GetParam();
  testing_support::TestApp t;
  game::App& a = t.app();
  auto text = game::moduleText(a.rt().stage(), c.text, a.fonts().hvnFontBold, c.size, a.fonts().white);
  text->setReferencePoint(engine::ReferencePoint::CenterLeft);
  text->x = 73;
  text->y = 30;
  EXPECT_EQ(game::fitTextLines(*text, c.width, c.minSize, c.wrapSizes), c.lines);
  EXPECT_EQ(text->lines().size(), c.lines);
  EXPECT_EQ(text->text() == c.text, c.whole) << text->text();
  EXPECT_GE(text->options().fontSize, std::min(c.minSize, c.wrapSizes.empty() ? c.minSize : c.wrapSizes.back()));
  for (double w : text->lineWidths()) EXPECT_LE(w, c.width + 1e-9);
  const auto b = text->contentBounds();
  EXPECT_NEAR(b.xMin, 73, 1e-9) << "its left edge stays";
  EXPECT_NEAR((b.yMin + b.yMax) / 2, 30, 1e-9) << "its middle stays";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitTextLines,
    ::testing::Values(FitCase{"Fits", "Get 33 tokens", 10, 138, 8.5, {9, 8.5}, 1, true},
                      FitCase{"Shrinks", "Earn double amount of tokens", 10, 138, 8.5, {9, 8.5}, 1, true},
                      FitCase{"Wraps", "Earn double amount of tokens", 10, 100, 8.5, {9, 8.5}, 2, true},
                      FitCase{"WrapsAName", "Accelerate Economy Level 1", 15, 138, 11.25, {12, 11, 10}, 2, true},
                      FitCase{"CutsWhenNothingHolds", "Earn double amount of tokens and then some more", 10, 60, 8.5,
                              {9, 8.5}, 1, false},
                      FitCase{"CutsALongWord", "Incomprehensibilities", 10, 60, 8.5, {9, 8.5}, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
