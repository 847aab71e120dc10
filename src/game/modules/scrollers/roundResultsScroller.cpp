/*
 * Builds the scrolling list of round results and draws its rows from a sprite layout. build reads
 * the row layout and creates the table view; update scrolls to the top and hands new results to
 * generateTableView. That method sets the two finished flags, copies the rows worth showing into
 * rows_, and inserts one table row for each, whose render callback passes the matching entry to
 * drawRow. sideShown reads those flags both when filtering and when drawing, so the flags must be
 * set before either happens.
 */
#include "modules/scrollers/roundResultsScroller.h"

#include <cctype>

#include "app.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "lang/hal.h"
#include "modules/moduleText.h"
#include "spriteVane/atlasManager.h"
#include "startup/constants.h"
#include "startup/fonts.h"
#include "startup/utils.h"

namespace game {

namespace {

constexpr const char* kFamily = "content.atlasses.pallixSheet";

// Gives null both for an unknown name and for an element that is not a sprite group, so callers
// need only one check.
std::shared_ptr<engine::sprite::SpriteGroup> spriteOf(const LayoutFile::Build& b, const std::string& name) {
  auto it = b.elements.find(name);
  return it == b.elements.end() ? nullptr : std::dynamic_pointer_cast<engine::sprite::SpriteGroup>(it->second);
}

void hide(const LayoutFile::Build& b, const std::string& name) {
  if (auto it = b.elements.find(name); it != b.elements.end()) it->second->isVisible = false;
}

// An unknown name gives a default VaneBounds, so callers can compute positions without testing for
// the element first.
VaneBounds boundsOf(const LayoutFile::Build& b, const std::string& name) {
  auto it = b.elements.find(name);
  return it == b.elements.end() ? VaneBounds{} : Utils::getVaneBounds(*it->second);
}

// Pads to two digits to match the layout's element names: 4 becomes "04", 12 stays "12".
std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The reference point is set before the coordinates, so x and y say where that point of the text
// lands.
std::shared_ptr<engine::Text> placed(engine::Group& view, const std::string& text, const std::string& font, double size,
                                     const std::optional<ColorList>& color, engine::ReferencePoint rp, double x,
                                     double y) {
  auto t = moduleText(view, text, font, size, color);
  t->setReferencePoint(rp);
  t->x = x;
  t->y = y;
  return t;
}

}  // namespace

std::shared_ptr<RoundResultsScroller> RoundResultsScroller::create(const Params& params) {
  return instantiate<RoundResultsScroller>(params);
}

void RoundResultsScroller::build(const Params& params) {
  BaseModule::build(params);
  App& a = app();
  std::string error;
  rowLayout_ = LayoutFile::fromFile(rowLayoutName,
                                    a.rt().files().path(Utils::moduleFile(rowLayoutName, ".json"), engine::BaseDir::resource),
                                    &error);
  // A failed read is only logged. The list is still created, but drawRow returns early without a
  // layout, so its rows stay empty.
  if (!rowLayout_) a.utils().printError("Layout piece " + std::string(rowLayoutName) + " cannot be read: " + error);
  // From 110 units below the visible screen's top edge to 50 units above its bottom edge.
  engine::TableView::Options o;
  o.left = 0;
  o.top = a.rt().screen().screenOriginY + top;
  o.width = engine::ScreenMetrics::contentWidth;
  // With a fullscreen height of 480 the list is 480 - 110 - 50 = 320 high.
  o.height = a.utils().getFullscreenHeight() - top - bottom;
  o.hideBackground = true;
  o.maxVelocity = a.constants().scrollMaxSpeed;
  o.friction = a.constants().scrollFriction;
  _tableView = engine::TableView::create(a.rt(), o, group_.get());
}

void RoundResultsScroller::clear() {
  // The render callbacks index into rows_, so the entries and the table's rows are dropped
  // together.
  rows_.clear();
  if (_tableView) _tableView->deleteAllRows();
}

bool RoundResultsScroller::sideShown(const RoundWordResult& row, int side) const {
  // A side other than 0 is treated as player 2.
  return side == 0 ? row.p1.played && p1Finished_ : row.p2.played && p2Finished_;
}

void RoundResultsScroller::generateTableView(const RoundResults& results) {
  clear();
  roundIdx_ = results.roundIdx;
  auto match = app().matchData().activeMatch();
  // Without an active match both flags stay false, sideShown rejects each row and the list ends up
  // empty.
  p1Finished_ = p2Finished_ = false;
  if (match) {
    auto p1 = match->getPlayerEntry(match->player1), p2 = match->getPlayerEntry(match->player2);
    // A player without an entry in the match counts as not finished.
    p1Finished_ = p1 && match->hasPlayerFinishedRound(*p1, roundIdx_);
    p2Finished_ = p2 && match->hasPlayerFinishedRound(*p2, roundIdx_);
  }
  // Rows with neither side to show are left out, so positions in rows_ can differ from those in
  // results.rows. If the second of three words is dropped, index 1 here is the third word.
  for (const auto& row : results.rows)
    if (sideShown(row, 0) || sideShown(row, 1)) rows_.push_back(row);
  // rows_ is already filled at this point, so rows() gives the right answer even without a table
  // view.
  if (!_tableView) return;
  // This object owns the table and the table holds the callbacks. A strong pointer in them would
  // form a cycle and keep both alive.
  std::weak_ptr<BaseModule> weak = weak_from_this();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    engine::TableRowSpec spec;
    spec.height = rowHeight;
    spec.rowColor = {0, 0, 0, 0};
    spec.lineColor = {0, 0, 0, 0};
    // Ids count from 1, while the callback keeps the zero-based index into rows_.
    spec.id = static_cast<int>(i) + 1;
    spec.onRender = [weak, i](engine::TableRenderEvent& e) {
      auto self = std::static_pointer_cast<RoundResultsScroller>(weak.lock());
      // The index is checked on each render because rows_ may have been cleared or refilled with
      // fewer entries since the row was inserted.
      if (self && i < self->rows_.size() && e.view) self->drawRow(*e.view, self->rows_[i]);
    };
    _tableView->insertRow(std::move(spec));
  }
}

void RoundResultsScroller::update(const RoundResults& results) {
  if (_tableView) _tableView->scrollToY(0);
  generateTableView(results);
}

// Player 1 owns slots 1 to 3 and player 2 slots 4 to 6. Each side fills from its first slot in the
// order clue, smash, hint, with no gaps. Two smashes and one hint without a clue on the right put
// the smash in slot 4 with a counter of 2, the hint in slot 5 without a counter, and hide slot 6.
void RoundResultsScroller::configurePowerUps(const RoundWordResult& row, const data::MatchData&,
                                             const LayoutFile::Build& layout, engine::Group& view) {
  App& a = app();
  Fonts& f = a.fonts();
  for (int side = 0; side < 2; ++side) {
    const RoundSideResult& s = side == 0 ? row.p1 : row.p2;
    int slot = side == 0 ? 1 : 4;
    const int last = slot + 2;
    auto take = [&](const char* set, std::optional<int> count) {
      auto icon = spriteOf(layout, "inst_powerupSmall" + two(slot));
      if (icon) {
        icon->setSet(set);
        icon->isVisible = true;
      }
      // A counter shows only for more than one use, never for the clue.
      if (auto counter = spriteOf(layout, "inst_powerupCounter" + two(slot))) {
        counter->isVisible = count && *count > 1;
        if (counter->isVisible) {
          auto cb = Utils::getVaneBounds(*counter);
          placed(view, std::to_string(*count), f.hvnFontBold, 12, f.white, engine::ReferencePoint::Center,
                 cb.x + 0.5 * cb.w, cb.y + 0.4 * cb.h);
        }
      }
      // slot is captured by reference, so this moves the outer position on, even when the layout
      // lacks the sprite.
      ++slot;
    };
    if (sideShown(row, side)) {
      if (s.clue) take("powerupClueSmall", std::nullopt);
      if (s.smashes) take("powerupSmashSmall", s.smashes);
      if (s.hints) take("powerupHintSmall", s.hints);
    }
    // Hides what was not taken. For a side that is not shown nothing was taken, so all three of
    // its slots go.
    for (; slot <= last; ++slot) {
      hide(layout, "inst_powerupSmall" + two(slot));
      hide(layout, "inst_powerupCounter" + two(slot));
    }
  }
}

void RoundResultsScroller::drawRow(engine::Group& view, const RoundWordResult& row) {
  App& a = app();
  Fonts& f = a.fonts();
  if (!rowLayout_) return;
  auto match = a.matchData().activeMatch();
  if (!match) return;
  const LayoutFile::Build& b = rowLayout_->createLayout(a.atlasManager().get(kFamily, true));
  b.layout0->xScale = b.layout0->yScale = 0.5;
  view.insert(b.layout0);
  // The result boxes are opaque and reach over the middle tiles: the tiles go above them,
  // so the word reads on its tiles whichever sides show. Nothing else of a side lies there.
  if (auto it = b.groups.find("tileWhiteSmall"); it != b.groups.end()) it->second->toFront();

  configurePowerUps(row, *match, b, view);

  auto local = a.playerData().localPlayer1();
  const auto& localId = local->kavoData.qvId;
  // Both ids must be set before they are compared. A player without an id is not treated as the
  // local one and gets the green box.
  const bool localP1 = localId && match->player1 && *localId == *match->player1;
  const bool localP2 = localId && match->player2 && *localId == *match->player2;
  if (auto box = spriteOf(b, "inst_boxResultLeft")) box->setSet(localP1 ? "boxYellow" : "boxGreen");
  if (auto box = spriteOf(b, "inst_boxResultRight")) box->setSet(localP2 ? "boxYellow" : "boxGreen");

  for (int side = 0; side < 2; ++side) {
    const RoundSideResult& s = side == 0 ? row.p1 : row.p2;
    const std::string n = side == 0 ? "01" : "02";
    const std::string boxName = side == 0 ? "inst_boxResultLeft" : "inst_boxResultRight";
    if (!sideShown(row, side)) {
      hide(b, "inst_iconResultCheck" + n);
      hide(b, "inst_iconResultX" + n);
      hide(b, boxName);
      continue;
    }
    const VaneBounds box = boundsOf(b, boxName);
    // The right box is mirrored: its x is its right edge.
    const double x = side == 0 ? box.x + 6 : box.x - 6;
    const auto top = side == 0 ? engine::ReferencePoint::TopLeft : engine::ReferencePoint::TopRight;
    // White does not read on the local player's yellow box: brown there, as its status line.
    const bool onYellow = side == 0 ? localP1 : localP2;
    auto score = placed(view, std::to_string(s.score), f.hvnFontHeavy, 17,
                        onYellow ? std::optional<ColorList>(f.brown) : std::nullopt, top, x, box.y);
    // White alone is too light for the green box; the small status line too light for either.
    if (!onYellow) addReadingRim(*score, kGreenRim, 1.2);
    // A result with no found value is treated as not found.
    const bool found = s.found.value_or(false);
    std::string status = found ? a.hal().format("RoundResults_NumberGuesses", s.guesses.value_or(0)).value_or("")
                               : a.hal().text("RoundResults_NotFound");
    addReadingRim(*placed(view, status, f.hvnFontHeavy, 8, f.brown, top, x, box.y + 0.25 * box.h), kDarkRim, 0.5);
    // The layout carries both marks for each side, so the one that does not apply is hidden.
    hide(b, found ? "inst_iconResultX" + n : "inst_iconResultCheck" + n);
  }

  // The word's letters, one per tile; a word that is not five letters A to Z fills the
  // tiles it has letters for.
  for (std::size_t i = 0; i < 5 && i < row.hunted.size(); ++i) {
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char first.
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(row.hunted[i])));
    if (c < 'A' || c > 'Z') continue;
    const VaneBounds tile = boundsOf(b, "inst_tileWhiteSmall0" + std::to_string(i + 1));
    placed(view, std::string(1, c), f.hvnFontHeavy, 21, f.black, engine::ReferencePoint::Center, tile.x + 0.5 * tile.w,
           tile.y + 0.4 * tile.h);
  }
}

void RoundResultsScroller::removeSelf() {
  BaseModule::removeSelf();
  // Must come before the table view is released, since clear deletes the rows through it.
  clear();
  if (_tableView) _tableView->removeSelf();
  _tableView.reset();
  roundIdx_ = 0;
}

}  // namespace game
