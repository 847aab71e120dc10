// The one-page rules tutorial mock-up: its plain form and its 640 x 1136 form, chosen by the
// screen's pixel size under the one layout name.
#include <gtest/gtest.h>

#include "game/modules/layoutTable.h"

namespace {

using namespace layout_table;

// Which part of the page an element belongs to: the 640 x 1136 form moves the typed row
// down by 59, the marked row with its arrows and captions by 78, the tutorial button by 114
// and the skip box by 115; the rules panel stays.
enum class Part { panel, header, typed, marked, button, skip };

// The part sits beside the element, not in it, because the layer cannot tell it: the five elements
// of layer textBrownHeader02 belong to four different parts.
struct OneSheetElement {
  Element e;
  Part part;
};

// Rows stand back to front, and rows of one layer must stay next to each other. expectPiece notes
// a layer whenever its name differs from the row before, so a split layer would be expected twice
// and fail against the loaded order. The table is built once, on the first call, and shared by
// reference.
const std::vector<OneSheetElement>& plainForm() {
  const Part Pn = Part::panel, Hd = Part::header, Ty = Part::typed, Mk = Part::marked;
  static const std::vector<OneSheetElement> elements = {
      {{"inst_popupTile03", S, "popupTile", "popupTile", 16, 184, 608, 70}, Pn},
      {{"inst_popupTile04", S, "popupTile", "popupTile", 16, 252, 608, 70}, Pn},
      {{"inst_popupTile02", S, "popupTile", "popupTile", 16, 116, 608, 70}, Pn},
      {{"inst_popupTile01", S, "popupTile", "popupTile", 16, 48, 608, 70}, Pn},
      {{"inst_popupBottom", S, "popupBottom", "popupBottom", 16, 320, 608, 20}, Pn},
      {{"inst_popupPunchOutWindowBottom", S, "popupPunchOutWindowBottom", "popupPunchOutWindowBottom", 16, 301, 608, 13},
       Pn},
      {{"inst_popupPunchOutWindowTile", S, "popupPunchOutWindowTile", "popupPunchOutWindowTile", 16, 244, 608, 60}, Pn},
      {{"inst_popupPunchOutWindowTop", S, "popupPunchOutWindowTop", "popupPunchOutWindowTop", 16, 244, 608, 15}, Pn},
      {{"inst_tileWhite03", S, "tileWhite", "tileWhiteSmall", 222, 405, 63, 63}, Ty},
      {{"inst_tileWhite04", S, "tileWhite", "tileWhiteSmall", 286, 405, 63, 63}, Ty},
      {{"inst_tileWhite05", S, "tileWhite", "tileWhiteSmall", 350, 405, 63, 63}, Ty},
      {{"inst_tileWhite06", S, "tileWhite", "tileWhiteSmall", 414, 405, 63, 63}, Ty},
      {{"inst_tileWhite02", S, "tileWhite", "tileWhiteSmall", 158, 405, 62, 63}, Ty},
      {{"inst_tileOrange", S, "tileOrange", "tileOrange", 274, 514, 91, 91}, Mk},
      {{"inst_tileGreen01", S, "tileGreen", "tileGreen", 91, 514, 91, 90}, Mk},
      {{"inst_tileGreen02", S, "tileGreen", "tileGreen", 457, 514, 91, 90}, Mk},
      {{"inst_tileWhite07", S, "tileWhite", "tileWhiteLarge", 183, 514, 90, 90}, Mk},
      {{"inst_tileWhite08", S, "tileWhite", "tileWhiteLarge", 366, 514, 90, 90}, Mk},
      {{"inst_tutorialArrowWhite01", S, "tutorialArrowWhite", "tutorialArrowWhite", 193, 570, 82, 82}, Mk},
      {{"inst_tutorialArrowWhite02", S, "tutorialArrowWhite", "tutorialArrowWhite", 292, 582, 67, 69}, Mk},
      {{"inst_tutorialArrowWhite03", S, "tutorialArrowWhite", "tutorialArrowWhite", 473, 607, 82, 82}, Mk},
      {{"inst_tutorialButton", B, "tutorialButton", "tutorialButton", 486, 686, 166, 228, "tutorialButton"},
       Part::button},
      {{"inst_textBrownHeader03", P, "textBrownHeader02", "textBrownHeader02", 37, 197, 565, 40}, Pn},
      {{"inst_inst_textBrownHeader04", P, "textBrownHeader02", "textBrownHeader02", 37, 361, 565, 40}, Ty},
      {{"inst_inst_textBrownHeader05", P, "textBrownHeader02", "textBrownHeader02", 37, 473, 565, 40}, Mk},
      {{"inst_textBrownHeader01", P, "textBrownHeader02", "textBrownHeader02", 140, 99, 565, 40}, Hd},
      {{"inst_textBrownHeader02", P, "textBrownHeader02", "textBrownHeader02", 75, 136, 565, 40}, Hd},
      {{"inst_textGreen", P, "textGreen", "textGreen", 47, 242, 546, 71}, Pn},
      {{"inst_textTileGreenSmall01", P, "textTileGreenSmall", "textTileGreenSmall", 174, 405, 31, 61}, Ty},
      {{"inst_textTileWhiteSmall02", P, "textTileWhiteSmall", "textTileWhiteSmall", 238, 405, 32, 61}, Ty},
      {{"inst_textTileWhiteSmall03", P, "textTileWhiteSmall", "textTileWhiteSmall", 301, 405, 32, 61}, Ty},
      {{"inst_textTileWhiteSmall04", P, "textTileWhiteSmall", "textTileWhiteSmall", 365, 405, 32, 61}, Ty},
      {{"inst_textTileWhiteSmall05", P, "textTileWhiteSmall", "textTileWhiteSmall", 429, 405, 32, 61}, Ty},
      {{"inst_textTileGreen01", P, "textTileGreen", "textTileGreen", 115, 514, 43, 85}, Mk},
      {{"inst_textTileGreen02", P, "textTileGreen", "textTileGreen", 481, 514, 43, 85}, Mk},
      {{"inst_textTileRed01", P, "textTileRed", "textTileRed", 207, 514, 43, 85}, Mk},
      {{"inst_textTileRed02", P, "textTileRed", "textTileRed", 390, 514, 43, 85}, Mk},
      {{"inst_textTileYellow", P, "textTileYellow", "textTileYellow", 298, 514, 43, 85}, Mk},
      {{"inst_textCaptionRed", P, "textCaptionRed", "textCaptionRed", 60, 622, 156, 61}, Mk},
      {{"inst_textCaptionBrown", P, "textCaptionBrown", "textCaptionBrown", 239, 622, 162, 61}, Mk},
      {{"inst_textCaptionGreen", P, "textCaptionGreen", "textCaptionGreen", 450, 622, 162, 61}, Mk},
      {{"inst_textPopupBrownSkip", P, "textPopupBrownSkip", "textPopupBrownSkip", 25, 749, 498, 40}, Part::skip},
  };
  return elements;
}

// Derives both expected forms from the one table, so a change to a plain box carries over to the
// tall form. The tall piece also has edge -1, so expectPiece takes the margin off after the shifts
// below: on 640x1136 the typed row is looked for at 405 + 59 - 88 = 376.
Piece form(bool tall) {
  Piece p{tall ? "tutorialOneSheetLayout-640x1136" : "tutorialOneSheetLayout", tall ? -1 : 0, false, {}};
  // The binding copies each entry, so the shifts below change only this copy and the static table
  // stays as it was for the next call.
  for (auto [e, part] : plainForm()) {
    if (tall) {
      switch (part) {
        // The header lines are the one part that moves sideways: x is set, not added to, so 140
        // and 75 both become 37, in line with the other brown headers. Their y stays.
        case Part::header: e.x = 37; break;
        case Part::typed: e.y += 59; break;
        // For example the large tiles go from 514 to 592 and the captions from 622 to 700, keeping
        // their spacing.
        case Part::marked: e.y += 78; break;
        case Part::button: e.y += 114; break;
        // Takes the skip box from 749 to 864. That is one unit more than the button moves, so the
        // two cannot share a case.
        case Part::skip: e.y += 115; break;
        case Part::panel: break;
      }
    }
    p.elements.push_back(e);
  }
  return p;
}

TEST(OneSheetLayout, EachScreenGetsItsFormUnderTheOneName) {
  struct Case {
    int w, h;
    bool tall;
  } cases[] = {{640, 960, false}, {640, 1136, true}, {768, 1024, false}, {1136, 640, false}};
  // Only the exact 640x1136 size gets the tall form. 1136x640 has the same numbers turned round
  // and still gets the plain one, as does 768x1024. The plain form has edge 0, so its boxes are
  // the same on each of those screens whatever the margin.
  for (const auto& c : cases) {
    TestApp::Options o;
    o.profile.pixelWidth = c.w;
    o.profile.pixelHeight = c.h;
    TestApp t(o);
    auto l = load(t, "tutorialOneSheetLayout");
    Piece piece = form(c.tall);
    // Guards the table itself: a row dropped by mistake would otherwise just go unchecked, as
    // expectPiece looks only at the rows it is given. It stops the test before any box is
    // compared.
    ASSERT_EQ(piece.elements.size(), 42u);
    // Exactly one piece may load, so the tall form replaces the plain one and is not laid over it.
    EXPECT_EQ(l->loadedPieces(), std::vector<std::string>{std::string("content.layouts.") + piece.name})
        << c.w << "x" << c.h;
    expectPiece(t, *l, piece, c.h);
    // The page-1 header sprite is not part of the one-page form.
    EXPECT_FALSE(l->element("inst_popupHeaderNormal"));
    // Scaled small tiles keep page 1's scales.
    EXPECT_NEAR(l->element("inst_tileWhite02")->xScale, 0.6923065185546875, 1e-9);
    // 0.7 of 90, the size of the large tiles from the same set, gives the 63 in the table.
    // inst_tileWhite02 is 62 wide and 63 high, hence the slightly smaller x scale checked above.
    EXPECT_NEAR(l->element("inst_tileWhite03")->yScale, 0.6999969482421875, 1e-9);
  }
}

}  // namespace
