#pragma once
// A layout piece as a table of its elements, and the check that a loaded layout module
// holds each one where, as what and in which layer the table says.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app.h"
#include "modules/layoutModule.h"
#include "support/testApp.h"

namespace layout_table {

using game::LayoutModule;
using testing_support::TestApp;

enum class Kind { sprite, button, placeholder };

struct Element {
  const char* name;
  Kind kind;
  const char* library;  // the sprite set (up set of a button) for sprites and buttons
  const char* layer;
  double x, y, w, h;
  const char* down = "";
};

struct Piece {
  const char* name;
  int edge;  // -1 kept against the screen's top, +1 its bottom, 0 not moved
  // Whether the sprites' art has the boxes given (the live lobby), not only their records.
  bool artMatches;
  std::vector<Element> elements;  // back to front
};

inline const Kind S = Kind::sprite, B = Kind::button, P = Kind::placeholder;

inline std::shared_ptr<LayoutModule> load(TestApp& t, const std::string& name) {
  game::LayoutParams p;
  p.group = t.rt().stage();
  p.layoutFile = "content.layouts." + name;
  return LayoutModule::create(p);
}

// Every element of the piece stands where, as what and in which layer the table says; the
// layers of the piece come in the table's order.
inline void expectPiece(TestApp& t, const LayoutModule& l, const Piece& piece, int h) {
  // The letterbox margin, in layout units, that the top piece moves up and the bottom one down.
  const double margin = -2 * t.rt().screen().screenOriginY;
  const double dy = piece.edge * margin;
  std::string at = std::string(piece.name) + " on 640x" + std::to_string(h);
  std::vector<std::string> layers, wanted;
  for (const auto& e : piece.elements) {
    if (wanted.empty() || wanted.back() != e.layer) wanted.push_back(e.layer);
    SCOPED_TRACE(at + ": " + e.name);
    auto el = l.element(e.name);
    ASSERT_TRUE(el);
    ASSERT_TRUE(el->parent());
    EXPECT_EQ(el->parent()->name, e.layer);
    if (layers.empty() && el->parent()->parent())
      for (auto& layer : el->parent()->parent()->children()) layers.push_back(layer->name);
    EXPECT_EQ(l.libraryName(e.name), e.library);
    EXPECT_TRUE(el->isVisible);
    auto box = l.getBounds(e.name, false);
    EXPECT_EQ(box.x, e.x);
    EXPECT_EQ(box.y, e.y + dy);
    EXPECT_EQ(box.w, e.w);
    EXPECT_EQ(box.h, e.h);
    auto button = l.button(e.name);
    auto sprite = l.sprite(e.name);
    switch (e.kind) {
      case Kind::placeholder:
        EXPECT_FALSE(sprite);
        break;
      case Kind::button:
        ASSERT_TRUE(button);
        EXPECT_EQ(button->upSet(), e.library);
        EXPECT_EQ(button->downSet(), e.down);
        EXPECT_EQ(button->setName(), e.library);  // shows its up set
        break;
      case Kind::sprite:
        ASSERT_TRUE(sprite);
        EXPECT_FALSE(button);
        EXPECT_EQ(sprite->setName(), e.library);
        break;
    }
    if (sprite && piece.artMatches) {
      // The drawn art, in the screen's content units at the module's half scale.
      auto drawn = sprite->contentBounds();
      EXPECT_NEAR(drawn.xMin, e.x / 2, 1.5);
      EXPECT_NEAR(drawn.yMin, (e.y + dy) / 2, 1.5);
      EXPECT_NEAR(drawn.width(), e.w / 2, 2.5);
      EXPECT_NEAR(drawn.height(), e.h / 2, 2.5);
    }
  }
  EXPECT_EQ(layers, wanted) << at;
  EXPECT_FALSE(t.hasError("Layout piece")) << (t.errorLines().empty() ? "" : t.errorLines().front());
}

}  // namespace layout_table
