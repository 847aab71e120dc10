/*
 * Draws the letter board and what surrounds it: tiles, duplicate badges, score column, cursor,
 * clue bubble, keyboard and power-up slots. The public draw calls pick a tile set, a colour, a
 * path and a bounce, and go through drawLetter, which reuses, replaces or recolours the objects
 * held in cells_. That map and tileLayer_ must stay in step, so both change together in
 * putInTileLayer, removeFromTileLayer and clearGrid. Erasing a single cell only hides or animates
 * its objects, which stay in the map for the next draw. Timers and tap listeners hold the screen
 * weakly and do nothing once it is gone.
 */
#include <algorithm>
#include <cctype>
#include <cmath>

#include "app.h"
#include "modules/moduleText.h"
#include "modules/vaneKeyboardModule.h"
#include "screens/gameScreen.h"
#include "startup/constants.h"
#include "startup/fonts.h"
#include "startup/utils.h"
#include "state/turnState.h"

namespace game {

using engine::ReferencePoint;

// --- the tile layer: tiles and letters in key order, each letter right above its tile

engine::sprite::SpriteGroupPtr GameScreen::tileAt(int col, int row) const {
  // The static casts here and in letterAt rest on the key rule: tileKey holds a sprite group and
  // tileKey + 1 holds its text. Storing another type under either key would make the cast invalid.
  auto it = cells_.find(tileKey(col, row));
  return it == cells_.end() ? nullptr : std::static_pointer_cast<engine::sprite::SpriteGroup>(it->second);
}

std::shared_ptr<engine::Text> GameScreen::letterAt(int col, int row) const {
  // Each cell uses two neighbouring keys, so tileKey must leave the number after each tile key
  // free.
  auto it = cells_.find(tileKey(col, row) + 1);
  return it == cells_.end() ? nullptr : std::static_pointer_cast<engine::Text>(it->second);
}

void GameScreen::putInTileLayer(int key, const engine::DisplayObjectPtr& object) {
  // emplace leaves an existing entry alone, so the old object has to go first or the new one would
  // never enter the map.
  removeFromTileLayer(key);
  auto it = cells_.emplace(key, object).first;
  // The object's rank in cells_ is its child index in the layer. With a tile and a letter in one
  // cell and a letter in the next, that next cell's new tile gets index 2, under its own letter.
  // This holds only while the layer has no children from elsewhere.
  tileLayer_->insertAt(static_cast<std::size_t>(std::distance(cells_.begin(), it)), object);
}

void GameScreen::removeFromTileLayer(int key) {
  auto it = cells_.find(key);
  if (it == cells_.end()) return;
  it->second->removeSelf();
  cells_.erase(it);
}

engine::sprite::SpriteGroupPtr GameScreen::placeTile(const std::string& set, int col, int row) {
  // Made without a parent, because putInTileLayer chooses the position in the layer.
  auto tile = newSprite(set, ReferencePoint::Center, nullptr);
  const engine::Point c = geo_.centre(col, row);
  tile->x = c.x;
  tile->y = c.y;
  putInTileLayer(tileKey(col, row), tile);
  return tile;
}

void GameScreen::placeLetter(char letter, const ColorList& color, int col, int row) {
  auto text = newText(nullptr, std::string(1, letter), app().fonts().hvnFontBold, 34, color);
  outline(*text);
  const engine::Point c = geo_.centre(col, row);
  text->x = c.x;
  text->y = c.y;
  putInTileLayer(tileKey(col, row) + 1, text);
}

void GameScreen::showLetter(char letter, const ColorList& color, int col, int row) {
  // The text object outlives a change of tile, so a redraw must undo what an earlier erase or
  // animation left on it: eraseAt, for one, may have hidden it or lowered its alpha.
  if (auto text = letterAt(col, row)) {
    text->setText(std::string(1, letter));
    app().utils().setTextColor(text, color);
    text->alpha = 1;
    text->xScale = text->yScale = 1;
    text->isVisible = true;
  } else {
    placeLetter(letter, color, col, row);
  }
}

void GameScreen::_doDrawTile(const std::string& set, const ColorList& color, char letter, int col, int row) {
  // A tile already in the cell keeps its sprite set; `set` counts only when the cell is empty. Use
  // the replace or highlight path to change the look of an existing tile.
  if (auto tile = tileAt(col, row)) {
    tile->xScale = tile->yScale = 0.5;
    tile->isVisible = true;
  } else {
    placeTile(set, col, row);
  }
  showLetter(letter, color, col, row);
}

void GameScreen::_replaceTile(const std::string& set, const ColorList& color, char letter, int col, int row) {
  // The tile is always a new object, so neither the old sprite set nor its hidden state carries
  // over, while the letter's text object is reused if there is one.
  placeTile(set, col, row);
  showLetter(letter, color, col, row);
}

void GameScreen::_highlightTile(const std::string& set, const ColorList& color, int col, int row) {
  auto old = tileAt(col, row);
  auto text = letterAt(col, row);
  if (!old || !text) return;  // only the cells of a typed row are highlighted
  auto tile = placeTile(set, col, row);
  // `old` is still readable after placeTile took it off the board because this function shares
  // ownership. Copying its visibility keeps a hidden tile hidden when the cell is recoloured.
  tile->isVisible = old->isVisible;
  app().utils().setTextColor(text, color);
}

void GameScreen::drawLetter(Path path, const std::string& set, const ColorList& color, Bounce bounce, char letter,
                            int col, int row) {
  // Positions outside columns 1..5 and rows 1..6 are ignored, so callers need no check of their
  // own.
  if (col < 1 || col > GridGeometry::columns || row < 1 || row > GridGeometry::rows) return;
  switch (path) {
    case Path::plain: _doDrawTile(set, color, letter, col, row); break;
    case Path::replace: _replaceTile(set, color, letter, col, row); break;
    case Path::highlight: _highlightTile(set, color, col, row); break;
  }
  // Looked up again because the replace and highlight paths swap the tile object. Highlighting an
  // empty cell creates nothing, which is why either may still be null.
  auto tile = tileAt(col, row);
  auto text = letterAt(col, row);
  if (!tile || !text) return;
  if (bounce == Bounce::bounce) app().primitives().animateTileBounce(tile, text);
  if (bounce == Bounce::inverse) app().primitives().animateTileInverseBounce(tile, text);
}

void GameScreen::drawInPlaceLetter(char letter, int col, int row, bool highlight) {
  drawLetter(highlight ? Path::highlight : Path::plain, "tileGreen", app().fonts().letterInPlaceColor, Bounce::bounce,
             letter, col, row);
}

void GameScreen::drawNotInPlaceLetter(char letter, int col, int row, bool highlight) {
  drawLetter(highlight ? Path::highlight : Path::plain, "tileOrange", app().fonts().letterInWordColor, Bounce::bounce,
             letter, col, row);
}

void GameScreen::drawNotInWordLetter(char letter, int col, int row, bool) {
  // The highlight flag is ignored: a wrong letter keeps the tile it has and changes only its text
  // colour, with the inverse bounce to set it apart.
  drawLetter(Path::plain, "tileWhite", app().fonts().letterNotInWordColor, Bounce::inverse, letter, col, row);
}

void GameScreen::drawNotValidatedLetter(char letter, int col, int row) {
  drawLetter(Path::plain, "tileWhite", app().fonts().letterNotValidatedColor, Bounce::bounce, letter, col, row);
}

void GameScreen::drawAutoGreenLetter(char letter, int col, int row) {
  drawLetter(Path::plain, "tileWhite", app().fonts().letterAutoGreenColor, Bounce::bounce, letter, col, row);
}

void GameScreen::drawFreeLetter(char letter, int col, int row) {
  // Takes the replace path so that a tile hidden earlier in this cell gives way to a visible one,
  // without any bounce.
  drawLetter(Path::replace, "tileWhite", app().fonts().letterAutoGreenColor, Bounce::none, letter, col, row);
}

void GameScreen::drawOverwrittenFreeLetter(char letter, int col, int row) {
  drawLetter(Path::replace, "tileWhite", app().fonts().letterNotValidatedColor, Bounce::bounce, letter, col, row);
}

void GameScreen::drawHuntedLetter(char letter, int col, int row) {
  drawLetter(Path::replace, "tileWhite", app().fonts().letterNotValidatedColor, Bounce::none, letter, col, row);
}

void GameScreen::drawDuplicateCount(char, int col, int row, int count) {
  const engine::Point c = geo_.cell(col, row);
  auto badge = newSprite("powerupCounter", ReferencePoint::Center, dupGroup_.get());
  // The badge is centred on the cell's top-right corner. It lives in dupGroup_, not in the tile
  // layer, so the child order there is undisturbed and clearDupTextGroup can drop all counts at
  // once.
  badge->x = c.x + geo_.w;
  badge->y = c.y;
  auto text = newText(dupGroup_.get(), std::to_string(count), app().fonts().hvnFontHeavy, 12,
                      app().fonts().letterDuplicateColor);
  text->x = badge->x;
  text->y = badge->y;
}

void GameScreen::clearDupTextGroup() {
  while (dupGroup_ && dupGroup_->numChildren() > 0) dupGroup_->child(dupGroup_->numChildren() - 1)->removeSelf();
}

// Has three outcomes for a cell that has both objects: with `animate` the pair plays its closing
// animation and `letter` is ignored; otherwise the tile is hidden, and the text is either hidden
// too or, given a letter, left as a faint black one without a tile.
void GameScreen::eraseAt(int col, int row, std::optional<char> letter, bool animate) {
  auto tile = tileAt(col, row);
  auto text = letterAt(col, row);
  if (!tile || !text) return;
  if (animate) {
    app().primitives().animateClosingTile(tile, text);
    return;
  }
  tile->isVisible = false;
  if (letter) {
    text->setText(std::string(1, *letter));
    app().utils().setTextColor(text, app().fonts().black);
    text->alpha = app().constants().overwrittenGreenLetterAlpha;
    text->isVisible = true;
  } else {
    text->isVisible = false;
  }
}

void GameScreen::clearRow(int row) {
  for (int col = 1; col <= GridGeometry::columns; ++col) eraseAt(col, row, std::nullopt, true);
}

void GameScreen::clearGrid() {
  // removeSelf takes the objects off the display but leaves cells_ as it is, so the loop can run
  // over the map and clear it afterwards.
  for (auto& [key, object] : cells_) object->removeSelf();
  cells_.clear();
  while (scoreGroup_ && scoreGroup_->numChildren() > 0)
    scoreGroup_->child(scoreGroup_->numChildren() - 1)->removeSelf();
  // Without this the next updateScoreCursor could keep hold of a text that is no longer on the
  // board.
  newestScoreText_.reset();
  hideRedGrid();
  clearDupTextGroup();
}

engine::sprite::SpriteGroupPtr GameScreen::gridCell(int index, bool red) const {
  const auto& cells = red ? redGridCells_ : gridCells_;
  // Indexes start at 1 and run row by row; anything outside the list gives null, which showRedRow
  // relies on.
  if (index < 1 || index > static_cast<int>(cells.size())) return nullptr;
  return cells[static_cast<std::size_t>(index - 1)];
}

void GameScreen::hideRedGrid() {
  for (auto& c : gridCells_) c->isVisible = true;
  for (auto& c : redGridCells_) c->isVisible = false;
}

void GameScreen::showRedRow(int row) {
  // Row 2 covers indexes 6 to 10. The plain cell is hidden as its red twin is shown, and
  // hideRedGrid reverses both.
  for (int i = (row - 1) * 5 + 1; i <= row * 5; ++i) {
    if (auto c = gridCell(i, false)) c->isVisible = false;
    // Opaque: a warning must not fade into the board as the plain cells do.
    if (auto c = gridCell(i, true)) {
      c->isVisible = true;
      c->alpha = 1;
    }
  }
}

// --- score column

void GameScreen::updateScoreCursor(int, int row) {
  const double step = geo_.h + geo_.rowOffset;
  // Row 1 sits on the anchor and each further row one step lower, the step being a cell's height
  // plus the row gap, so the scores line up with the grid rows.
  auto yOf = [&](int r) { return scoreAnchor_.y + (r - 1) * step; };
  Fonts& f = app().fonts();
  // With an empty group there is no earlier score to retire. Otherwise the last score is dimmed
  // and an "off" box marks the row above: for row 3 that box goes one step below the anchor, and
  // the new text and "on" box two steps below.
  if (scoreGroup_->numChildren() > 0) {
    if (newestScoreText_) app().utils().setTextColor(newestScoreText_, f.lightBrown);
    auto off = newSprite("lineScoreBoxOff", ReferencePoint::Center, scoreGroup_.get());
    off->x = scoreAnchor_.x;
    off->y = yOf(row - 1);
  }
  std::string points;
  // Rounds and rows count from 1 while the charts count from 0, so round 2, row 3 reads
  // charts[1][2]. If the match, the round or the row has no entry, the text stays empty instead of
  // failing.
  if (_match && _match->letterScores) {
    const auto& charts = *_match->letterScores;
    const int round = _match->getCurrentRound();
    if (round >= 1 && round <= static_cast<int>(charts.size())) {
      const auto& chart = charts[static_cast<std::size_t>(round - 1)];
      if (row >= 1 && row <= static_cast<int>(chart.size())) points = std::to_string(chart[static_cast<std::size_t>(row - 1)]);
    }
  }
  auto text = newText(nullptr, points, f.hvnFontBold, 12, f.white);
  text->x = scoreAnchor_.x + 7;
  text->y = yOf(row);
  scoreGroup_->insertAt(0, text);
  // Remembered so that the next call can dim this text.
  newestScoreText_ = text;
  scoreBoxOn_->x = scoreAnchor_.x;
  scoreBoxOn_->y = yOf(row);
}

void GameScreen::setScoreCursorVisible(bool isVisible) { scoreBoxOn_->isVisible = isVisible; }

// --- cursor

void GameScreen::moveCursor(int col, int row) {
  const engine::Point p = geo_.cell(col, row);
  cursor_->x = p.x;
  cursor_->y = p.y;
  // The clue bubble hangs under the cursor's row, so it has to move along with it, shown or not.
  placeClue(row);
}

void GameScreen::setCursorVisible(bool isVisible) {
  cursor_->isVisible = isVisible;
  // Stopping first also covers a repeated call with true, which would otherwise leave the earlier
  // timer running with no handle to cancel it.
  stopCursorPulse();
  if (isVisible) startCursorPulse();
}

void GameScreen::startCursorPulse() {
  // At least 1, since the time is used as a divisor below.
  const double ms = std::max(1, app().constants().cursorFadeAnimTime);
  const double start = app().rt().getTimer();
  std::weak_ptr<GameScreen> weak = self_;
  // Down to 0.3 over the fade time, back to 1, and again, until stopped. The value moves in
  // a few visible steps rather than every frame: each step redraws the window, and a board
  // left alone would otherwise be drawn 30 times a second for a blinking cursor.
  auto pulse = [weak, ms, start] {
    auto s = weak.lock();
    if (!s || !s->cursor_) return;
    // With a fade time of 400 ms, 600 ms after the start the phase is 1.5 and the fade 0.5, on the
    // way back up. The rounding then snaps it to a step: with 4 steps and a low alpha of 0.3, a
    // fade of 0.4 rounds to 2 of 4 and gives alpha 0.65.
    const double phase = std::fmod(s->app().rt().getTimer() - start, 2 * ms) / ms;  // 0..2
    const double fade = phase <= 1 ? phase : 2 - phase;                             // 0..1..0
    const double alpha = 1 - (1 - kCursorLowAlpha) * std::round(fade * kCursorPulseSteps) / kCursorPulseSteps;
    // Within one step the same value is computed again exactly, so the comparison skips the write
    // and the redraw it would cause.
    if (s->cursor_->alpha != alpha) s->cursor_->alpha = alpha;
  };
  cursor_->alpha = 1;
  // A delay of 0 runs the pulse on every frame, and a count of 0 repeats it until cancelled.
  cursorPulse_ = app().rt().performWithDelay(0, pulse, 0);
}

void GameScreen::stopCursorPulse() { cursorPulse_.cancel(); }

// --- clue

void GameScreen::placeClue(int row) {
  // The clue lies just under the row, an eighth of a cell below its lower edge: for a cell 48 high
  // that is 54 below the cell's top.
  const double y = std::floor(geo_.cell(3, row).y + geo_.h + geo_.h / 8);
  clueBubble_->x = 125;
  clueBubble_->y = y;
  // The text is centred on the bubble's middle (its left edge there put it in the right half).
  clueText_->x = 125 + std::floor(clueBubble_->contentBounds().width() / 2);
  clueText_->y = y;
}

void GameScreen::showClueWord(const std::string& text, int row) {
  // The clue comes from the server: a long one shrinks to stay inside its bubble.
  clueText_->setFont(app().fonts().hvnFontHeavy, kClueTextSize);
  // Clues come in whatever case their writer used; the board shows them as it shows its letters.
  std::string shown = text;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  for (char& c : shown) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  clueText_->setText(shown);
  // Has to follow setFont and setText, since it fits the current text at full size into the
  // bubble's width less an inset on both sides.
  fitTextWidth(*clueText_, clueBubble_->contentBounds().width() - 2 * kClueTextInset);
  placeClue(row);
  clueBubble_->isVisible = true;
  clueText_->isVisible = true;
}

void GameScreen::hideClueWord() {
  clueBubble_->isVisible = false;
  clueText_->isVisible = false;
}

// --- keyboard

void GameScreen::activateKeyboard() { _keyboard->activateKeys(); }
void GameScreen::disableKeyboard() { _keyboard->disableKeys(); }

void GameScreen::enableConfirm() {
  // Kept apart from the look on screen, so that showConfirmLook can combine it again with the
  // input block whenever that changes.
  confirmEnabled_ = true;
  if (!acceptKey_) return;
  acceptKey_->setEnabled(true);
  showConfirmLook();
}

void GameScreen::disableConfirm() {
  confirmEnabled_ = false;
  if (!acceptKey_) return;
  acceptKey_->setEnabled(false);
  showConfirmLook();
}

// The tick looks live only when a tap on it would go through: while the board's input is
// blocked (a guess being marked) it is grey even when the row is a valid word.
void GameScreen::showConfirmLook() {
  if (!acceptKey_) return;
  const bool live = confirmEnabled_ && !isInputBlocked();
  // The sprites are set up only when the look really changes; confirmLookLive_ must therefore
  // match what the key currently shows.
  if (live == confirmLookLive_) return;
  confirmLookLive_ = live;
  if (live)
    acceptKey_->setup("buttonKBoardAccept", "buttonKBoardAcceptPressed");
  else
    acceptKey_->setup("buttonKBoardAcceptGrey", "buttonKBoardAcceptGreyPressed");
  acceptKey_->showUp();
}

void GameScreen::enableSkip() {
  if (skipButton_) skipButton_->isVisible = true;
}

void GameScreen::disableSkip() {
  if (skipButton_) skipButton_->isVisible = false;
}

void GameScreen::setKeyHint(char letter) {
  _keyboard->setKeyOrange(letter);
  _keyboard->animateBounce(letter);
  // The shine waits until the bounce time has passed. Its timer is made by `after`, so
  // _stopAnimations cancels it with the render steps.
  after(app().constants().tileTotalAnimTime, [letter](GameScreen& s) { s._keyboard->animateShineKey(letter); });
}

void GameScreen::setKeyNotInWord(char letter) { _keyboard->setKeyNotInWord(letter); }

void GameScreen::setKeySmashed(int index, char letter) {
  _keyboard->setKeyNotInWord(letter);
  _keyboard->animateBounce(letter);
  _keyboard->animateSmashedKey(index, letter);
}

void GameScreen::setKeyInitial(char letter) { _keyboard->setKeyInitial(letter); }
void GameScreen::setKeyNumber(char letter, int count) { _keyboard->setKeyNumber(letter, count); }
void GameScreen::removeKeyNumber(char letter) { _keyboard->removeKeyNumber(letter); }

void GameScreen::resetKeyboardState() {
  _keyboard->resetColors();
  _keyboard->clearKeyNumbers();
}

// --- power-up slots

engine::sprite::SpriteGroupPtr GameScreen::powerUpIcon(int slot) const {
  if (slot != 1 && slot != 2) return nullptr;
  return slots_[slotIndex(slot)].icon;
}

void GameScreen::onPowerUpChosen(int type, int slot, int usesLeft) {
  const Constants& k = app().constants();
  const char* set = type == k.ppClueIndex   ? "powerupIconClue"
                    : type == k.ppHintIndex ? "powerupIconHint"
                    : type == k.ppSmashIndex ? "powerupIconSmash"
                                             : nullptr;
  // An unknown type stops here, before an icon is created or a slot touched.
  if (!set) return;
  auto icon = newSprite(set, ReferencePoint::TopLeft, group_.get());
  icon->toBack();
  // Every icon is listed here, even one that a later choice in the same slot replaces in s.icon,
  // so clearPowerUps can remove them all.
  powerUpIcons_.push_back(icon);
  std::weak_ptr<GameScreen> weak = self_;
  // A strong pointer here would form a cycle, as the screen owns the icon and the icon owns this
  // listener.
  icon->addTapListener([weak, type, slot](engine::TapEvent&) {
    if (auto s = weak.lock(); s && s->_state) s->_state->onPowerUpTap(type, slot);
    return true;
  });
  if (slot != 1 && slot != 2) return;
  Slot& s = slots_[slotIndex(slot)];
  s.icon = icon;
  if (s.templ) {
    // The icon has no position of its own: it takes the top-left point of the slot's template.
    const VaneBounds b = Utils::getVaneBounds(*s.templ);
    icon->x = b.x;
    icon->y = b.y;
  }
  if (s.badge) s.badge->isVisible = true;
  s.text->setText(std::to_string(usesLeft));
  s.text->isVisible = true;
  if (usesLeft <= 0) disablePowerUpSlot(slot);
}

void GameScreen::onPowerUpUsed(int slot, int usesLeft) {
  if (slot != 1 && slot != 2) return;
  slots_[slotIndex(slot)].text->setText(std::to_string(usesLeft));
  if (usesLeft <= 0) disablePowerUpSlot(slot);
}

void GameScreen::disablePowerUpSlot(int slot) {
  // Only the icon's alpha changes. The tap listener stays attached, so whether a tap has an effect
  // is decided in onPowerUpTap.
  if (auto icon = powerUpIcon(slot)) icon->alpha = app().constants().powerUpNoUseAlpha;
}

void GameScreen::enablePowerUpSlot(int slot) {
  if (auto icon = powerUpIcon(slot)) icon->alpha = 1;
}

void GameScreen::clearPowerUps() {
  // A later turn makes its own icons: the earlier ones go, not only out of sight.
  for (auto& icon : powerUpIcons_) icon->removeSelf();
  powerUpIcons_.clear();
  for (Slot& s : slots_) {
    // With no icon in the slot, powerUpIcon gives null, and enabling or disabling the slot does
    // nothing until the next choice.
    s.icon.reset();
    if (s.badge) s.badge->isVisible = false;
    s.text->isVisible = false;
  }
}

}  // namespace game
