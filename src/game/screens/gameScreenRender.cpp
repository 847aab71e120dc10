// The timed sequences that mark a confirmed row and end a word or a round. Every step of a
// render is a timer set from the moment onDoRender was called, so each lands on the first
// frame at or after its time and no step drifts behind the one before it.
#include <stdexcept>

#include "app.h"
#include "audio/audio.h"
#include "lang/hal.h"
#include "screens/gameScreen.h"
#include "startup/constants.h"
#include "startup/fonts.h"

namespace game {

namespace {

constexpr int kColumns = GridGeometry::columns;

}  // namespace

// --- timers

engine::TimerHandle GameScreen::after(double ms, std::function<void(GameScreen&)> fn) {
  // The timer holds the screen weakly, so a pending step neither keeps it alive nor runs after it
  // is gone. The handle is also stored, which lets _stopAnimations cancel steps whose caller drops
  // the return value.
  std::weak_ptr<GameScreen> weak = self_;
  auto h = app().rt().performWithDelay(ms, [weak, fn = std::move(fn)] {
    if (auto s = weak.lock()) fn(*s);
  });
  _animationSequenceTimerHandles.push_back(h);
  return h;
}

void GameScreen::sequenceAt(double t, std::function<void(GameScreen&)> fn) {
  // Turns a time counted from the render's start into a delay from now: with a start at 1000, t =
  // 500 and the clock at 1200, the delay is 300. This matters for steps scheduled from inside a
  // later step, as `reveal` does.
  after(renderStart_ + t - app().rt().getTimer(), std::move(fn));
}

void GameScreen::tileSequence(double start, double interval, std::function<void(GameScreen&, int)> tick) {
  // The first tick comes one interval after `start`, not at it: start 1000 and interval 100 give
  // ticks at 1100 to 1500, for columns 1 to 5.
  for (int n = 1; n <= kColumns; ++n)
    sequenceAt(start + n * interval, [tick, n](GameScreen& s) { tick(s, n); });
}

std::size_t GameScreen::pendingSequenceTimers() const {
  std::size_t n = 0;
  // Fired timers stay in the list until the next render, so its size would count too many.
  for (const auto& h : _animationSequenceTimerHandles) n += h.isActive() ? 1 : 0;
  return n;
}

void GameScreen::_onAnimationEnded() {
  // The highlight timer has a list of its own: it ends here, at the close of a sequence, and
  // _stopAnimations does not touch it.
  for (auto& h : _animationHighlightTimerHandles) h.cancel();
  _animationHighlightTimerHandles.clear();
}

void GameScreen::_stopAnimations() {
  // The list includes the timer that carries onDoRender's continuation, so stopping during a
  // render means that continuation does not run.
  for (auto& h : _animationSequenceTimerHandles) h.cancel();
  _animationSequenceTimerHandles.clear();
}

void GameScreen::_cancelAnimations() {
  for (auto& h : _animationCancellable) h.cancel();
  _animationCancellable.clear();
}

// --- the render step

void GameScreen::onWordRenderData(std::shared_ptr<const GuessData> guessData, int row) {
  // Must be called before onDoRender, which picks its sequence from this record. highlightTick
  // reads both fields anew on each tick, so changing them while a row is being marked changes what
  // the remaining ticks draw.
  _wordSubmittedData = std::move(guessData);
  _wordSubmittedIndex = row;
}

void GameScreen::onDoRender(Continuation cmd) {
  const Constants& k = app().constants();
  renderStart_ = app().rt().getTimer();
  // Timers of earlier renders that have fired need no cancelling any more.
  std::erase_if(_animationSequenceTimerHandles, [](const engine::TimerHandle& h) { return !h.isActive(); });
  double length = k.wordAnimTime;
  const auto record = _wordSubmittedData;
  // Skipped words are not marked letter by letter unless the word was found. Marking takes five
  // letter times plus one word time: with 200 and 500 that is 1500 ms, and the sequence chosen
  // below starts after it.
  if (record && (record->isWordFound || !record->isWordSkipped)) {
    length = kColumns * k.letterAnimTime + k.wordAnimTime;
    std::weak_ptr<GameScreen> weak = self_;
    // Shared by the repeated calls of one timer, so the ticks count 1 to 5 and each marks its own
    // column.
    auto tick = std::make_shared<int>(0);
    _animationHighlightTimerHandles.push_back(app().rt().performWithDelay(
        k.letterAnimTime,
        [weak, tick] {
          if (auto s = weak.lock()) s->highlightTick(++*tick);
        },
        kColumns));
  }
  if (record) {
    // The order decides when several flags are set: a found word that also ends the round plays
    // the found sequence. With no flag set, `length` stays at the marking time alone.
    if (record->isWordFound)
      length = wordFoundSequence(length);
    else if (record->isRoundEnded)
      length = roundOverSequence(length);
    else if (record->isWordMiss)
      length = missSequence(length);
    else if (record->isWordSkipped)
      length = skipSequence();
  }
  // Runs last, once the whole sequence including its curtain fade is over. An empty continuation
  // is allowed.
  after(length, [cmd = std::move(cmd)](GameScreen&) {
    if (cmd) cmd();
  });
}

void GameScreen::highlightTick(int n) {
  const auto record = _wordSubmittedData;
  if (!record) return;
  const auto& entry = record->at(n);
  // A column without an entry is left as it is, without sound.
  if (!entry) return;
  const int row = _wordSubmittedIndex;
  const engine::Point c = geo_.cell(n, row);
  const std::size_t i = static_cast<std::size_t>(n - 1);
  const char* colour = nullptr;
  // The first flag that is set wins, and an entry with none of the four throws. The "Green",
  // "Yellow" or "Red" chosen here also names the sound below; a hunted letter leaves it null and
  // stays silent.
  if (entry->isInPlace) {
    drawInPlaceLetter(entry->letter, n, row, true);
    if (entry->addedToScore) {
      auto& t = smallScoreTexts_[i];
      t->setText(std::to_string(entry->score.value_or(0)));
      // The small score starts at the middle of the cell's top edge and floats from there.
      t->x = c.x + geo_.w / 2;
      t->y = c.y;
      t->isVisible = true;
      app().primitives().smallTextFloat(t);
      playParticles(stars_[i], "starsParticles", n, row);
    }
    colour = "Green";
  } else if (entry->isNotInPlace) {
    drawNotInPlaceLetter(entry->letter, n, row, true);
    playParticles(arrows_[i], "arrowParticles", n, row);
    colour = "Yellow";
  } else if (entry->isNotInWord) {
    drawNotInWordLetter(entry->letter, n, row, true);
    colour = "Red";
  } else if (entry->isHunted) {
    drawHuntedLetter(entry->letter, n, row);
    // drawHuntedLetter draws without a bounce because `reveal` times its own, so the bounce is
    // added here.
    bounceCell(n, row);
  } else {
    throw std::runtime_error("GameState: Unknown letter state; Cannot render word.");
  }
  if (entry->duplicate) drawDuplicateCount(entry->letter, n, row, *entry->duplicate);
  // An in-place letter in column 3 plays "Letter_Green_3".
  if (colour) app().audio().play(std::string("Letter_") + colour + "_" + std::to_string(n));
}

void GameScreen::playParticles(const engine::sprite::SpriteGroupPtr& sprite, const std::string& set, int col,
                               int row) {
  const engine::Point c = geo_.cell(col, row);
  sprite->x = c.x - geo_.w / 2;
  sprite->y = c.y - geo_.h / 2;
  sprite->isVisible = true;
  sprite->play(set);
}

void GameScreen::bounceCell(int col, int row) {
  auto tile = tileAt(col, row);
  auto text = letterAt(col, row);
  if (tile && text) app().primitives().animateTileBounce(tile, text);
}

// --- word sequences; each gives back the time its render ends

void GameScreen::resetForWordSequence() {
  clearDupTextGroup();
  hideClueWord();
  hideRedGrid();
}

double GameScreen::wordFoundSequence(double s) {
  const Constants& k = app().constants();
  // Copied into the steps below, so they keep to this row even if _wordSubmittedIndex changes
  // before they run.
  const int row = _wordSubmittedIndex;
  sequenceAt(s, [row](GameScreen& g) {
    g.app().primitives().animateFadeIn(g.darkCurtain_);
    g.resetForWordSequence();
    // Only the rows above the found word close; the word itself stays for the bounce and the
    // shine.
    for (int r = 1; r < row; ++r) g.clearRow(r);
  });
  const double bounces = s + k.tileSequenceStartAnimTime;
  tileSequence(bounces, k.tileSequenceInBetweenAnimTime, [row](GameScreen& g, int n) {
    g.bounceCell(n, row);
    g.playParticles(g.stars_[static_cast<std::size_t>(n - 1)], "starsParticles", n, row);
    g.app().audio().play("Letters_Particles");
  });
  // Leaves room for five bounces with their gaps, then a pause. If the bounces start at 2000, with
  // 300 per tile, a gap of 100 and a pause of 400, the shine starts at 4400.
  const double shine =
      bounces + kColumns * (k.tileTotalAnimTime + k.tileSequenceInBetweenAnimTime) + k.tileSequencePauseAnimTime;
  tileSequence(shine, k.tileShineIntervalAnimTime, [row](GameScreen& g, int n) {
    if (auto tile = g.tileAt(n, row)) tile->play("greenTileWipe");
  });
  sequenceAt(shine, [row](GameScreen& g) {
    g._animateBigWord(g.app().hal().text("Animation_Success" + std::to_string(row)));
    g.app().audio().play("WordSuccess");
  });
  const double close = shine + kColumns * (k.tileShineAnimTime + k.tileShineIntervalAnimTime);
  // One frame ahead of the closing, so no particle sprite is still playing over a tile that
  // closes.
  sequenceAt(close - k.oneFrameMs, [](GameScreen& g) {
    for (auto* list : {&g.stars_, &g.arrows_})
      for (auto& sprite : *list) {
        sprite->pause();
        sprite->isVisible = false;
      }
  });
  tileSequence(close, k.tileSequenceInBetweenAnimTime, [row](GameScreen& g, int n) {
    auto tile = g.tileAt(n, row);
    auto text = g.letterAt(n, row);
    if (tile && text) g.app().primitives().animateClosingTile(tile, text);
  });
  const double end = close + kColumns * (k.tileShineAnimTime + k.tileShineIntervalAnimTime);
  sequenceAt(end, [](GameScreen& g) {
    g.app().primitives().animateFadeOut(g.darkCurtain_);
    g._onAnimationEnded();
  });
  // The curtain starts to fade at `end`, so the continuation waits for that fade too.
  return end + k.curtainFadeAnimTime;
}

double GameScreen::missSequence(double s) {
  const Constants& k = app().constants();
  // Unlike the other two endings, a miss first turns the typed cells grey and holds them for a
  // pause before the fall.
  const double grey = s + k.tileSequenceStartAnimTime;
  sequenceAt(grey, [](GameScreen& g) {
    g.resetForWordSequence();
    g.redrawGrey();
  });
  return cascadeSequence(grey + k.preFallPauseAnimTime, "Animation_Fail", "GridCascade_Fail");
}

// Starts at 0, the render's start, because a skipped row has no marking to wait for.
double GameScreen::skipSequence() { return cascadeSequence(0, "Animation_Skip", "GridCascade_skip"); }

double GameScreen::roundOverSequence(double s) {
  return cascadeSequence(s + app().constants().tileSequenceStartAnimTime, "Animation_RoundOver", "GridCascade_skip");
}

// The grid falls at `fallAt`, the hidden word shows in row 6 once it is down, then closes.
double GameScreen::cascadeSequence(double fallAt, const std::string& textKey, const std::string& sound) {
  const Constants& k = app().constants();
  sequenceAt(fallAt, [textKey, sound](GameScreen& g) {
    g.resetForWordSequence();
    g._animateBigWord(g.app().hal().text(textKey));
    g.fallAll();
    g.app().audio().play(sound);
  });
  const double revealAt = fallAt + k.tileFallAnimTime;
  // `revealAt` is passed on because `reveal` schedules its bounces from the render's start, not
  // from the moment it runs.
  sequenceAt(revealAt, [revealAt](GameScreen& g) {
    g.app().primitives().animateFadeIn(g.darkCurtain_);
    g.reveal(revealAt);
  });
  // Gives the revealed word the same time as a marked row, plus a pause, before its tiles close.
  const double close =
      revealAt + kColumns * k.letterAnimTime + k.wordAnimTime + k.tileSequencePauseAnimTime;
  tileSequence(close, k.tileSequenceInBetweenAnimTime, [](GameScreen& g, int n) {
    auto tile = g.tileAt(n, GridGeometry::rows);
    auto text = g.letterAt(n, GridGeometry::rows);
    if (tile && text) g.app().primitives().animateClosingTile(tile, text);
  });
  const double end =
      close + kColumns * (k.tileTotalAnimTime + k.tileSequenceInBetweenAnimTime) + k.curtainFadeAnimTime;
  sequenceAt(end, [](GameScreen& g) {
    g.rightWordText_->isVisible = false;
    g.app().primitives().animateFadeOut(g.darkCurtain_);
    g._onAnimationEnded();
  });
  return end + k.curtainFadeAnimTime;
}

void GameScreen::redrawGrey() {
  // The highlight path never reads the letter, so 0 can be passed. It also keeps each tile's
  // visibility, so erased cells do not reappear in grey.
  for (int row = 1; row <= GridGeometry::rows; ++row)
    for (int col = 1; col <= kColumns; ++col)
      if (tileAt(col, row) && letterAt(col, row))
        drawLetter(Path::highlight, "tileGrey", app().fonts().darkRed, Bounce::none, 0, col, row);
}

void GameScreen::fallAll() {
  for (int row = 1; row <= GridGeometry::rows; ++row)
    for (int col = 1; col <= kColumns; ++col) {
      auto tile = tileAt(col, row);
      auto text = letterAt(col, row);
      if (tile && text) app().primitives().animateTileFall(tile, text, col, row);
    }
}

void GameScreen::reveal(double r) {
  // Drops the fallen tiles from the map, so the letters in row 6 get new objects. The score column
  // is emptied as well.
  clearGrid();
  rightWordText_->isVisible = true;
  const auto record = _wordSubmittedData;
  // One letter per frame; the bounces are made after it, so a bounce that lands in the frame
  // of its letter runs after the letter is drawn.
  std::weak_ptr<GameScreen> weak = self_;
  // The record is captured with this counter, so the word shown stays the same even if a new
  // record arrives before the last letter.
  auto tick = std::make_shared<int>(0);
  _animationSequenceTimerHandles.push_back(app().rt().performWithDelay(
      0,
      [weak, record, tick] {
        auto s = weak.lock();
        const int n = ++*tick;
        if (!s || !record || !record->huntedData) return;
        // `letters` must have an entry for each of the five columns, as the index is not checked.
        const auto& mark = record->huntedData->letters[static_cast<std::size_t>(n - 1)];
        s->drawHuntedLetter(mark.letter, n, GridGeometry::rows);
      },
      kColumns));
  tileSequence(r, app().constants().tileSequenceInBetweenAnimTime,
               [](GameScreen& g, int n) { g.bounceCell(n, GridGeometry::rows); });
}

// --- effects outside the render step

void GameScreen::_animateBigWord(const std::string& text) {
  bigText_->setText(text);
  // The top edge of row 4 lies about halfway down the six rows, and column 3 is the middle one, so
  // the text appears at the grid's centre.
  const engine::Point c = geo_.cell(3, 4);
  bigText_->x = c.x + geo_.w / 2;
  bigText_->y = c.y;
  bigText_->isVisible = true;
  bigText_->toFront();
  app().primitives().bigTextFloat(bigText_);
}

void GameScreen::onInvalidWord(int row) {
  const Constants& k = app().constants();
  app().audio().play("InvalidWord");
  // A shake from an earlier attempt may still be running on these tiles, and two at once would
  // both move them.
  _cancelAnimations();
  _animateBigWord(app().hal().text("Animation_InvalidWord"));
  for (int col = 1; col <= kColumns; ++col) {
    auto tile = tileAt(col, row);
    auto text = letterAt(col, row);
    if (!tile || !text) continue;
    // Taken from the geometry and not from the tile, whose position may be off if its last shake
    // was cancelled midway.
    const engine::Point c = geo_.centre(col, row);
    _animationCancellable.push_back(
        app().primitives().animateShakingTile(tile, text, col * k.shakeDelayTime, c.x, c.y));
  }
}

void GameScreen::onLastTry(int row) {
  showRedRow(row);
  infoText_->setText(app().hal().text("Animation_LastTry"));
  const engine::Point c = geo_.centre(3, row);
  infoText_->x = c.x;
  infoText_->y = c.y;
  infoText_->toFront();
  infoText_->isVisible = true;
  // The same text object serves each warning, so scale and alpha are restored in case the last
  // vanishing animation changed them.
  infoText_->xScale = infoText_->yScale = 1;
  infoText_->alpha = 1;
  app().audio().play("LastTry_Warning");
  app().primitives().animateVanishingText(infoText_);
}

}  // namespace game
