/*
 * Assembles the board from the layout's templates, starts and ends a turn on it, and routes input.
 * Key presses and grid taps go to the turn state, which answers through the listener methods;
 * those at the end of the file update the header, open the power-up picker and run the exit
 * command. The display objects and the state are made once in build, while onEnter supplies the
 * match and starts the state, so build has to come first. Handlers hold the screen weakly and do
 * nothing once it is gone. Blocking input rests on listeners added to a transparent curtain, whose
 * ids double as the blocked flag.
 */
#include "screens/gameScreen.h"

#include <cmath>

#include "app.h"
#include "audio/audio.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "lang/hal.h"
#include "modules/pauseModule.h"
#include "modules/powerUpsModule.h"
#include "modules/vaneKeyboardModule.h"
#include "spriteVane/atlasManager.h"
#include "startup/constants.h"
#include "startup/fonts.h"
#include "startup/tapiInterface.h"
#include "state/gameStateModule.h"
#include "startup/utils.h"
#include "state/gameState.h"
#include "state/tutorialGameState.h"
#include "storyboard/storyboard.h"

namespace game {

using engine::ReferencePoint;

namespace {

// The 26 letter keys of the layout in the order the keyboard gives them their letters.
std::vector<std::string> letterKeyNames() {
  // The first key has a name of its own; the loop adds _element1 to _element25, which makes 26.
  std::vector<std::string> names{"inst_buttonKBoard"};
  for (int i = 1; i <= 25; ++i) names.push_back("_element" + std::to_string(i));
  return names;
}

}  // namespace

std::shared_ptr<GameScreen> GameScreen::create(const ScreenParams& params) { return instantiate<GameScreen>(params); }

// Covers a screen destroyed with its tap listener still registered. endTurn and removeSelf set the
// id to 0, so after either of them nothing is left to do here. app_ is a raw pointer, so it is
// used only if the token still locks.
GameScreen::~GameScreen() {
  // The app may be gone first (the scene manager that held the screen went with it).
  if (gridTapListener_ && appAlive_.lock()) app_->rt().removeTapListener(gridTapListener_);
}

// --- building

void GameScreen::build(const ScreenParams& params) {
  BaseModule::build(params);
  // The qualified name matters: the class's own app() dereferences app_, which is still null at
  // this point.
  app_ = &game::app();
  appAlive_ = app_->aliveToken();
  // Held weakly, because the handlers made from it are stored in objects the screen owns, and
  // strong copies would keep the screen alive in a cycle.
  self_ = std::static_pointer_cast<GameScreen>(shared_from_this());
  // A new board reads as a round not begun yet: the power-up picker may show over it before
  // the turn has any numbers of its own.
  _score = 0;
  _attLeft = app_->constants().maxAttempts;
  _isTutorialMatch = params.sceneParams.isTutorialMatch.value_or(false);
  _tutorialQuitFunction = params.sceneParams.tutorialQuitFunction;

  // The state is only created here. Its init and enter wait for onEnter, when the match is known.
  if (_isTutorialMatch)
    _state = TutorialGameState::create(*this);
  else
    _state = GameState::create(*this);

  // newSprite draws on this factory and throws without it, so it is fetched before any part of the
  // board is built.
  factory_ = app().atlasManager().get(atlasName);
  LayoutParams lp;
  lp.group = *group_;
  lp.layoutFile = layoutName;
  lp.atlasFile = atlasName;
  layout_ = LayoutModule::create(lp);
  std::weak_ptr<GameScreen> weak = self_;
  acceptKey_ = layout_->button("inst_buttonKBoardAccept");
  backKey_ = layout_->button("inst_buttonKBoardBack");
  if (acceptKey_)
    acceptKey_->onTap = [weak](const auto&) {
      if (auto s = weak.lock(); s && s->_state) s->_state->confirm();
    };
  if (backKey_)
    backKey_->onTap = [weak](const auto&) {
      if (auto s = weak.lock(); s && s->_state) s->_state->backspace();
    };

  buildGrid();
  // Made without a parent, because the group it belongs to is created later, after the tile and
  // duplicate layers, and takes it in there.
  cursor_ = newSprite("tileSelectionBox", ReferencePoint::TopLeft, nullptr);
  cursor_->isVisible = false;
  buildScoreColumn();
  buildHeader();
  buildKeyboard();

  skipButton_ = layout_->button("inst_buttonNumberWindowSkip");
  if (skipButton_)
    skipButton_->onTap = [weak](const auto&) {
      if (auto s = weak.lock(); s && s->_state) s->_state->onSkipTap();
    };

  buildPowerUpSlots();

  scoreGroup_ = engine::Group::create(group_.get());
  // The place in the creation order matters: grid and score column come before the curtain and are
  // dimmed by it, while the tile layer comes after it and stays bright.
  darkCurtain_ = newFullscreenRect(group_.get());
  // Two factors set the darkness: the fill is about half opaque (128/255 is roughly 0.5), and the
  // object's alpha of 0 hides it. A fade then only has to move alpha.
  darkCurtain_->setFillColor(0, 0, 0, 128 / 255.0);
  darkCurtain_->alpha = 0;

  tileLayer_ = engine::Group::create(group_.get());
  dupGroup_ = engine::Group::create(group_.get());
  cursorGroup_ = engine::Group::create(group_.get());
  cursorGroup_->insert(cursor_);

  clueBubble_ = newSprite("powerupClueSpeechBubble", ReferencePoint::CenterLeft, group_.get());
  clueBubble_->isVisible = false;
  clueText_ = newText(group_.get(), "", app().fonts().hvnFontHeavy, kClueTextSize, app().fonts().black);
  clueText_->setReferencePoint(ReferencePoint::Center);

  buildAnimationObjects();

  inputCurtain_ = newFullscreenRect(group_.get());
  inputCurtain_->setFillColor(1, 1, 1, 0);
  // The fill is fully transparent, so hit testing is asked for explicitly. The curtain swallows
  // input only while blockInputs has listeners on it, and the popup layer, created next, stays
  // above it and usable.
  inputCurtain_->isHitTestable = true;

  buildPopups();
  buildPauseButton();
}

engine::sprite::SpriteGroupPtr GameScreen::newSprite(const std::string& set, ReferencePoint ref,
                                                     engine::Group* parent) {
  auto s = factory_ ? factory_->newSpriteGroup(set, true, parent) : nullptr;
  // A missing set stops the build and names itself, so callers use the result without a null
  // check.
  if (!s) throw std::runtime_error("GameScreen: the sprite set " + set + " is missing");
  s->setReferencePoint(ref);
  s->x = s->y = 0;
  return s;
}

std::shared_ptr<engine::Text> GameScreen::newText(engine::Group* parent, const std::string& text,
                                                  const std::string& font, double size, const ColorList& color) {
  engine::Text::Options o;
  o.text = text;
  o.font = font;
  o.fontSize = size;
  auto t = app().rt().newText(parent, o);
  app().utils().setTextColor(t, color);
  return t;
}

// Texts drawn over tiles keep their colour and get a dark ring, so white and green read on
// cream and green tiles alike.
void GameScreen::outline(engine::Text& text) { text.outline = engine::TextOutline{{0.16, 0.11, 0.07, 0.85}, 1}; }

std::shared_ptr<engine::Rect> GameScreen::newFullscreenRect(engine::Group* parent) {
  // The rectangle starts at the screen origin, not at 0,0, so it covers the letterbox bands too.
  // With an origin of -20 and a full width of 360 it spans -20 to 340.
  const auto& screen = app().rt().screen();
  return engine::Rect::create(parent, screen.screenOriginX, screen.screenOriginY, app().utils().getFullscreenWidth(),
                              app().utils().getFullscreenHeight());
}

void GameScreen::buildGrid() {
  // The templates are hidden but still measured below for position, size and alpha.
  if (auto templates = layout_->groupNamed("tileGrid")) templates->isVisible = false;
  std::array<VaneBounds, 5> cells;
  std::array<double, 5> alphas{};
  for (int i = 1; i <= 5; ++i) {
    auto e = layout_->element("inst_tileGrid" + std::to_string(i));
    // The geometry is taken from the first and the fifth cell and each column copies its own
    // template, so the grid cannot be built with one missing.
    if (!e) throw std::runtime_error("GameScreen: the layout has no template cell " + std::to_string(i));
    cells[i - 1] = Utils::getVaneBounds(*e);
    alphas[i - 1] = e->alpha;
  }
  geo_.left = cells[0].x;
  geo_.top = cells[0].y;
  geo_.w = cells[0].w;
  geo_.h = cells[0].h;
  geo_.rowOffset = app().constants().resolution.gameScreenTileYOffset;
  geo_.lastColumnX = cells[4].x;

  // The background follows the templates' own x; the letters follow the pitch.
  redGridGroup_ = engine::Group::create(group_.get());
  gridGroup_ = engine::Group::create(group_.get());
  for (int k = 0; k < GridGeometry::rows; ++k) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      auto place = [&](const char* set, engine::Group* parent) {
        auto s = newSprite(set, ReferencePoint::TopLeft, parent);
        s->x = cells[i].x;
        // Rows are stacked from the single template row. With cells 40 high and an offset of 4,
        // the third row (k = 2) lies 88 below the first.
        s->y = cells[i].y + k * (geo_.h + geo_.rowOffset);
        s->alpha = alphas[i];
        return s;
      };
      // Cells are stored row by row, so column c of row r has index (r - 1) * 5 + c - 1: column 3
      // of row 2 is index 7. The hidden red twin gets the same index in its own list.
      gridCells_.push_back(place("tileGrid", gridGroup_.get()));
      auto red = place("tileGridRed", redGridGroup_.get());
      red->isVisible = false;
      redGridCells_.push_back(red);
    }
  }
}

void GameScreen::buildScoreColumn() {
  // The template's centre: the column's x and the y of row 1's box.
  if (auto on = layout_->element("inst_lineScoreBoxOn")) {
    on->isVisible = false;
    const VaneBounds b = Utils::getVaneBounds(*on);
    scoreAnchor_ = {b.x + b.w / 2, b.y + b.h / 2};
  }
  scoreBoxOn_ = newSprite("lineScoreBoxOn", ReferencePoint::Center, group_.get());
  scoreBoxOn_->x = scoreAnchor_.x;
  scoreBoxOn_->y = scoreAnchor_.y;
  scoreBoxOn_->isVisible = false;
  if (auto off = layout_->element("inst_lineScoreBoxOff")) off->isVisible = false;
}

void GameScreen::buildHeader() {
  Fonts& f = app().fonts();
  auto box = [&](const char* name, const char* titleKey, std::shared_ptr<engine::Text>& title,
                 std::shared_ptr<engine::Text>& value) {
    const auto element = layout_->element(name);
    // A box the layout lacks falls back to default bounds, so the texts exist either way and later
    // updates have something to write to.
    const VaneBounds b = element ? Utils::getVaneBounds(*element) : VaneBounds{};
    title = newText(group_.get(), app().hal().text(titleKey), f.hvnFontBold, 8, f.white);
    title->setReferencePoint(ReferencePoint::TopLeft);
    title->x = b.x + 5;
    title->y = b.y;
    value = newText(group_.get(), "0", f.hvnFontHeavy, 21, f.brown);
    value->x = b.x + b.w / 2;
    // Placed at 0.65 of the height to leave room for the title at the top: a box at y 10 with
    // height 40 puts the number at 36.
    value->y = b.y + 0.65 * b.h;
  };
  // The layout's numbering runs the other way round: box 02 carries the guesses and box 01 the
  // score.
  box("inst_scoreBoxWhite02", "GameScene_Guesses_Title", attTitle_, attValue_);
  box("inst_scoreBoxWhite01", "GameScene_Score_Title", scoreTitle_, scoreValue_);
  // Replaces the placeholder zeros with the counters build has already set.
  updateScore();
}

void GameScreen::buildKeyboard() {
  auto indicator = newSprite("buttonKBoardLarge", ReferencePoint::Center, nullptr);
  indicator->isVisible = false;
  VaneKeyboardParams kp;
  kp.group = *this;
  kp.ind = indicator;
  // A key the layout lacks goes in as null instead of being skipped, so the keys after it keep
  // their positions and with them their letters.
  for (const auto& name : letterKeyNames()) kp.keyGroup.push_back(layout_->button(name));
  std::weak_ptr<GameScreen> weak = self_;
  kp.onInputLetter = [weak](char letter) {
    if (auto s = weak.lock(); s && s->_state) s->_state->inputLetter(letter);
  };
  _keyboard = VaneKeyboardModule::create(kp);
}

void GameScreen::buildPowerUpSlots() {
  badgeTextGroup_ = engine::Group::create(group_.get());
  const double margin = -app().rt().screen().screenOriginX;  // letterbox's left band, content units
  const std::array<const char*, 2> templ = {"inst_powerupClueSmall", "inst_powerupHintSmall"};
  const std::array<const char*, 2> badges = {"inst_powerupCounter01", "inst_powerupCounter02"};
  for (std::size_t i = 0; i < 2; ++i) {
    Slot& s = slots_[i];
    s.templ = layout_->element(templ[i]);
    s.badge = layout_->element(badges[i]);
    // The icon and the badge move by the same margin, which keeps them together: with a screen
    // origin of -20, both go 20 to the right.
    for (auto* e : {&s.templ, &s.badge}) {
      if (!*e) continue;
      (*e)->x += margin;
      (*e)->isVisible = false;
    }
    s.text = newText(badgeTextGroup_.get(), "", app().fonts().hvnFontHeavy, 12, app().fonts().powerUpUsesLeftColor);
    s.text->isVisible = false;
    if (s.badge) {
      // Measured after the shift above, so the number lands on the badge where it now stands.
      const VaneBounds b = Utils::getVaneBounds(*s.badge);
      s.text->x = b.x + 0.5 * b.w;
      s.text->y = b.y + 0.4 * b.h;
    }
  }
}

void GameScreen::buildAnimationObjects() {
  Fonts& f = app().fonts();
  for (auto& t : smallScoreTexts_) {
    t = newText(group_.get(), "", f.hvnFontHeavy, 12, f.white);
    outline(*t);
    t->isVisible = false;
  }
  bigText_ = newText(group_.get(), "", f.hvnFontHeavy, 26, f.white);
  outline(*bigText_);
  bigText_->isVisible = false;
  infoText_ = newText(group_.get(), "", f.hvnFontHeavy, 28, f.white);
  // The last-try warning: a heavy dark-red rim, so it reads as an alarm on the red row.
  infoText_->outline = engine::TextOutline{{0.43, 0.06, 0.0, 1.0}, 2};
  infoText_->isVisible = false;
  rightWordText_ = newText(group_.get(), app().hal().text("Animation_RightWord"), f.hvnFontHeavy, 16, f.white);
  outline(*rightWordText_);
  // Column 3 of row 6, then half a cell to the right and a quarter of a cell up: the text is
  // centred on the middle column near the top of the last row.
  const engine::Point c = geo_.cell(3, 6);
  rightWordText_->x = c.x + geo_.w / 2;
  rightWordText_->y = c.y - geo_.h / 4;
  rightWordText_->isVisible = false;
  particleGroup_ = engine::Group::create(group_.get());
  for (std::size_t i = 0; i < 5; ++i) {
    stars_[i] = newSprite("starsParticles", ReferencePoint::TopLeft, particleGroup_.get());
    stars_[i]->isVisible = false;
    arrows_[i] = newSprite("arrowParticles", ReferencePoint::TopLeft, particleGroup_.get());
    arrows_[i]->isVisible = false;
  }
}

void GameScreen::buildPopups() {
  popupLayer_ = engine::Group::create(group_.get());
  PowerUpsParams pp;
  pp.group = *this;
  std::weak_ptr<GameScreen> weak = self_;
  pp.doneCb = [weak](const std::vector<int>& types) {
    if (auto s = weak.lock()) s->_onPowerUpSelected(types);
  };
  _powerUp = PowerUpsModule::create(pp);
  // Stays hidden until onRoundStart shows it with the match's costs.
  _powerUp->hide();
  popupLayer_->insert(_powerUp->group());
  _pause = PauseModule::create();
  // Inserted after the picker, so the pause menu lies on top if both are showing.
  popupLayer_->insert(_pause->group());
}

void GameScreen::buildPauseButton() {
  pauseButton_ = layout_->button("inst_buttonPause");
  if (!pauseButton_) return;
  std::weak_ptr<GameScreen> weak = self_;
  // In a tutorial the same button is redrawn as Cancel and asks whether to quit instead of opening
  // the pause menu.
  if (_isTutorialMatch) {
    pauseButton_->setup("buttonCancel", "buttonCancelPressed");
    pauseButton_->showUp();
    pauseButton_->onTap = [weak](const auto&) {
      if (auto s = weak.lock()) {
        s->app().audio().play("Softkey");
        s->askTutorialQuit();
      }
    };
  } else {
    pauseButton_->onTap = [weak](const auto&) {
      if (auto s = weak.lock()) {
        s->app().audio().play("Softkey");
        if (s->_pause) s->_pause->show();
      }
    };
  }
}

void GameScreen::askTutorialQuit() {
  Hal& hal = app().hal();
  std::weak_ptr<GameScreen> weak = self_;
  app().utils().showAlert("", hal.text("Tutorial_Quit_Message"), {hal.text("PopUp_No_Button"), hal.text("PopUp_Yes_Button")},
                          [weak](const engine::AlertResult& r) {
                            auto s = weak.lock();
                            // Buttons count from 1 in the order they were passed, so index 2 is
                            // Yes. No, or an alert closed without a click, leaves the tutorial
                            // running.
                            if (s && r.action == "clicked" && r.index == 2 && s->_tutorialQuitFunction)
                              s->_tutorialQuitFunction();
                          });
}

void GameScreen::funnel(int step) {
  // Telemetry joins with the online services; until then the steps go nowhere.
  if (auto* tapi = app().gameState().links().tapi) tapi->onFunnelProgression(step);
}

// The picker is already hidden when the state receives the choice. Step 13 follows the step 12
// reported when the picker was opened.
void GameScreen::_onPowerUpSelected(const std::vector<int>& types) {
  funnel(13);
  if (_powerUp) _powerUp->hide();
  if (_state) _state->onPowerUpsSelected(types);
}

// --- the turn's life cycle

void GameScreen::onEnter(const SceneParams& params) { onEnter(params.paused.value_or(false), params.exitSceneCmd); }

void GameScreen::onEnter(bool paused, Command exitSceneCmd) {
  auto& matches = app().matchData();
  // A tutorial gets a match created on each entry; otherwise the turn plays the match that is
  // already active.
  _match = _isTutorialMatch ? matches.createTutorialMatch() : matches.activeMatch();
  rightWordText_->isVisible = false;
  darkCurtain_->alpha = 0;
  if (paused && _pause) _pause->show();
  // A command passed in by the caller wins. Without one, the turn ends in the round results scene
  // with showCompletion set.
  if (exitSceneCmd) {
    _exitSceneCmd = std::move(exitSceneCmd);
  } else {
    SceneOptions o;
    SceneParams p;
    p.showCompletion = true;
    o.params = p;
    _exitSceneCmd = app().utils().gotoScene("scenes.roundResults", o);
  }
  const std::string& previous = app().storyboard().getPrevious();
  // Only these two scenes are remembered as the back key's target. After any other one the earlier
  // value stays, which is the summary scene at first.
  if (previous == "scenes.mainMenu" || previous == "scenes.summary") _backKeyExitScene = previous;
  // The check keeps a second entry without an exit between from registering a second listener,
  // which would send each tap to the state twice.
  if (!gridTapListener_) {
    std::weak_ptr<GameScreen> weak = self_;
    gridTapListener_ = app().rt().addTapListener([weak](const engine::TapEvent& e) {
      auto s = weak.lock();
      return s && s->onGridTap(e);
    });
  }
  // init hands over the match and the player before enter starts the turn on them.
  _state->init(_match, app().playerData().localPlayer1());
  _state->enter();
}

void GameScreen::onExit() {
  endTurn();
  resetBoard();
}

void GameScreen::resetBoard() {
  // The counters are set before updateScore, which draws whatever they hold.
  _attLeft = app().constants().maxAttempts;
  _score = 0;
  updateScore();
  clearGrid();
  clearPowerUps();
  resetKeyboardState();
  hideClueWord();
}

void GameScreen::endTurn() {
  // The listener goes first, so no grid tap can reach the state while it is being shut down.
  if (gridTapListener_) app().rt().removeTapListener(gridTapListener_);
  gridTapListener_ = 0;
  if (_pause) _pause->hide();
  if (_powerUp) {
    _powerUp->onExit();
    _powerUp->hide();
  }
  if (_state) _state->exit();
  // Runs after the state's exit, so animations are stopped once the state has finished its own
  // closing steps.
  _onAnimationEnded();
  _stopAnimations();
  rightWordText_->isVisible = false;
  darkCurtain_->alpha = 0;
  // Takes effect 1 ms later, unless a new block arrives first and cancels it.
  unblockInputs();
}

void GameScreen::removeSelf() {
  if (gridTapListener_ && app_) app().rt().removeTapListener(gridTapListener_);
  gridTapListener_ = 0;
  stopCursorPulse();
  if (layout_) layout_->removeSelf();
  if (_keyboard) _keyboard->removeSelf();
  // The handlers test _state before using it, so from here on a late key press does nothing, even
  // if something still holds the screen.
  _state.reset();
  _match.reset();
  if (inputCurtain_) inputCurtain_->removeSelf();
  inputCurtain_.reset();
  // The ids belonged to the curtain just removed. At zero, isInputBlocked reads false, and an
  // unblock still due finds no curtain and returns.
  curtainTouch_ = curtainTap_ = 0;
  if (_pause) _pause->removeSelf();
  if (_powerUp) _powerUp->removeSelf();
  _onAnimationEnded();
  _stopAnimations();
  BaseModule::removeSelf();
  if (group_) group_->removeSelf();
}

void GameScreen::updateScore() {
  if (attValue_) attValue_->setText(std::to_string(_attLeft));
  if (scoreValue_) scoreValue_->setText(std::to_string(_score));
}

// --- input

bool GameScreen::onGridTap(const engine::TapEvent& e) {
  if (!_state || !group_) return false;
  // Taps arrive in content coordinates while the cells are laid out in the group's own. If the
  // group has moved 30 to the right, a tap at x 150 is looked up at 120.
  const engine::Point p = group_->contentToLocal(e.x, e.y);
  auto cell = geo_.cellAt(p.x, p.y);
  // Returning false reports a tap outside the cells as not handled.
  if (!cell) return false;
  _state->onTap(cell->first, cell->second);
  return true;
}

void GameScreen::blockInputs() {
  // A block that comes while an earlier unblock is still due wins over it.
  pendingUnblock_.cancel();
  // A nonzero touch id means the curtain is already closed, so repeated blocks add no second pair
  // of listeners, whose ids would overwrite the first.
  if (!inputCurtain_ || curtainTouch_) return;
  curtainTouch_ = inputCurtain_->addTouchListener([](engine::TouchEvent&) { return true; });
  curtainTap_ = inputCurtain_->addTapListener([](engine::TapEvent&) { return true; });
  showConfirmLook();
}

void GameScreen::unblockInputs() {
  std::weak_ptr<GameScreen> weak = self_;
  pendingUnblock_.cancel();
  // The earlier timer is cancelled first, so at most one unblock is pending. In the sequence
  // block, unblock, block within the delay, the last call cancels this timer and the curtain stays
  // closed throughout.
  pendingUnblock_ = app().rt().performWithDelay(1, [weak] {
    auto s = weak.lock();
    // The screen or its curtain may have been removed during the delay.
    if (!s || !s->inputCurtain_) return;
    s->inputCurtain_->removeTouchListener(s->curtainTouch_);
    s->inputCurtain_->removeTapListener(s->curtainTap_);
    s->curtainTouch_ = s->curtainTap_ = 0;
    s->showConfirmLook();
  });
}

void GameScreen::togglePause() {
  if (!_pause) return;
  if (_pause->isVisible())
    _pause->hide();
  else
    _pause->show();
}

// A tutorial reports the key as not handled. Otherwise each phase is taken, but only up acts: the
// picker gets the first chance, and if it declines, the scene goes back to where the player came
// from. With no picker showing, the key toggles the pause menu.
bool GameScreen::onBackKeyPressed(const engine::KeyEvent& e) {
  if (_isTutorialMatch) return false;
  if (e.phase != "up") return true;
  const bool pickerShown = _powerUp && _powerUp->isVisible();
  if (pickerShown && _powerUp->onBackKeyPressed(e)) return true;
  if (pickerShown) {
    SceneOptions o;
    o.effect = "slideRight";
    app().utils().delayedGotoScene(1, _backKeyExitScene, o);
  } else {
    togglePause();
  }
  return true;
}

// Unlike the back key, this one toggles the pause menu without asking whether the picker is
// showing.
bool GameScreen::onMenuKeyPressed(const engine::KeyEvent& e) {
  if (_isTutorialMatch) return false;
  if (e.phase == "up") togglePause();
  return true;
}

// --- turn events

void GameScreen::onStateChanged(int attLeft, std::int64_t score) {
  _attLeft = attLeft;
  _score = score;
  updateScore();
}

void GameScreen::onRoundStart() {
  // The costs come from the match that onEnter stored; without a match the picker stays closed.
  if (_powerUp && _match) _powerUp->show(_match->powerUpCosts);
  funnel(12);
}

void GameScreen::onEndTurn() {
  if (_exitSceneCmd) _exitSceneCmd();
}

// The end of the game leaves by the same command as the end of a turn, the one chosen in onEnter.
void GameScreen::onEndGame() {
  if (_exitSceneCmd) _exitSceneCmd();
}

void GameScreen::onResume() {
  if (_isTutorialMatch) return;
  // With the picker up, the player is still choosing power-ups, so no pause menu is put over it.
  if (_powerUp && _powerUp->isVisible()) return;
  // show rather than togglePause, so a menu that was already open does not close on resume.
  if (_pause) _pause->show();
}

}  // namespace game
