#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "animations/primitives.h"
#include "closure/cmd.h"
#include "data/matchData.h"
#include "engine/shapes.h"
#include "engine/sprite/spriteFactory.h"
#include "engine/timers.h"
#include "engine/transitions.h"
#include "modules/baseModule.h"
#include "modules/layoutModule.h"
#include "screens/gameScreenGeometry.h"
#include "state/gameStateListener.h"
#include "storyboard/screen.h"

namespace game {

class App;
class TurnState;
class VaneKeyboardModule;
class PauseModule;
class PowerUpsModule;

// One player's turn of one round: the 6 x 5 grid, the cursor, the score column, the header,
// the keyboard, the power-up slots, the clue bubble, the popups of the turn and the timed
// sequences after each confirmed guess. It holds no rules: the turn state it makes draws
// through the listener operations below, and every input goes back to the state.
//
// The class is spread over files by group of operations:
//   gameScreen.cpp         building, the turn's life cycle, input routing, keys
//   gameScreenBoard.cpp    cells, drawing paths, score column, cursor, clue, slots, keyboard
//   gameScreenRender.cpp   the render sequences, the invalid-word shake, the last-try warning
class GameScreen : public BaseModule, public Screen, public GameStateListener {
 public:
  static constexpr const char* layoutName = "content.layouts.gameSceneLayout";
  static constexpr const char* atlasName = "content.atlasses.pallixSheet";

  static std::shared_ptr<GameScreen> create(const ScreenParams& params);
  ~GameScreen() override;

  // --- the scene's operations
  void onEnter(const SceneParams& params) override;
  void onEnter(bool paused, Command exitSceneCmd);
  void onExit() override;
  // onExit in two halves, for a board that slides out: the turn ends at once, while the
  // header, grid and slots keep what the player last saw until the board is gone.
  void endTurn();
  void resetBoard();
  void removeSelf() override;
  void updateScore();
  bool onBackKeyPressed(const engine::KeyEvent& e) override;
  bool onMenuKeyPressed(const engine::KeyEvent& e) override;

  // --- turn events
  void onStateChanged(int attLeft, std::int64_t score) override;
  void onRoundStart() override;
  void onEndTurn() override;
  void onEndGame() override;
  void onSuspend() override {}
  void onResume() override;
  void onInvalidWord(int row) override;
  void onLastTry(int row) override;

  // --- input gating
  void activateKeyboard() override;
  void disableKeyboard() override;
  void blockInputs() override;
  void unblockInputs() override;
  void enableConfirm() override;
  void disableConfirm() override;
  void enableSkip() override;
  void disableSkip() override;

  // --- cursor and score column
  void moveCursor(int col, int row) override;
  void setCursorVisible(bool isVisible) override;
  void setScoreCursorVisible(bool isVisible) override;
  void updateScoreCursor(int col, int row) override;

  // --- grid
  void drawFreeLetter(char letter, int col, int row) override;
  void drawOverwrittenFreeLetter(char letter, int col, int row) override;
  void drawNotValidatedLetter(char letter, int col, int row) override;
  void drawAutoGreenLetter(char letter, int col, int row) override;
  void drawInPlaceLetter(char letter, int col, int row, bool highlight) override;
  void drawNotInPlaceLetter(char letter, int col, int row, bool highlight) override;
  void drawNotInWordLetter(char letter, int col, int row, bool highlight) override;
  void drawDuplicateCount(char letter, int col, int row, int count) override;
  void eraseAt(int col, int row, std::optional<char> letter, bool animate = false) override;
  void clearGrid() override;
  void clearDupTextGroup() override;
  void clearRow(int row) override;
  void drawHuntedLetter(char letter, int col, int row) override;

  // --- clue, keyboard and power-up slots
  void showClueWord(const std::string& text, int row) override;
  void hideClueWord() override;
  void setKeyHint(char letter) override;
  void setKeyNumber(char letter, int count) override;
  void removeKeyNumber(char letter) override;
  void setKeyInitial(char letter) override;
  void setKeyNotInWord(char letter) override;
  void setKeySmashed(int index, char letter) override;
  void resetKeyboardState() override;
  void onPowerUpChosen(int type, int slot, int usesLeft) override;
  void onPowerUpUsed(int slot, int usesLeft) override;
  void disablePowerUpSlot(int slot) override;
  void enablePowerUpSlot(int slot) override;
  void clearPowerUps();

  // --- render protocol
  void onWordRenderData(std::shared_ptr<const GuessData> guessData, int row) override;
  void onDoRender(Continuation cmd) override;

  // --- read by the scene and by tests
  const std::shared_ptr<TurnState>& state() const { return _state; }
  bool isTutorialMatch() const { return _isTutorialMatch; }
  const GridGeometry& geometry() const { return geo_; }
  const std::shared_ptr<LayoutModule>& layout() const { return layout_; }
  const std::shared_ptr<VaneKeyboardModule>& keyboard() const { return _keyboard; }
  const std::shared_ptr<PowerUpsModule>& powerUps() const { return _powerUp; }
  const std::shared_ptr<PauseModule>& pauseMenu() const { return _pause; }
  const std::shared_ptr<engine::sprite::SpriteButton>& acceptKey() const { return acceptKey_; }
  std::int64_t headerScore() const { return _score; }
  int headerAttemptsLeft() const { return _attLeft; }
  // The header's two numbers as drawn.
  const std::shared_ptr<engine::Text>& attemptsLeftText() const { return attValue_; }
  const std::shared_ptr<engine::Text>& scoreText() const { return scoreValue_; }
  const std::string& backKeyExitScene() const { return _backKeyExitScene; }
  bool isInputBlocked() const { return curtainTouch_ != 0; }
  // The cell's tile and letter (null when it has none); keys as the tile layer orders them.
  engine::sprite::SpriteGroupPtr tileAt(int col, int row) const;
  std::shared_ptr<engine::Text> letterAt(int col, int row) const;
  static int tileKey(int col, int row) { return (row - 1) * 10 + 2 * col - 1; }
  const engine::GroupPtr& tileLayer() const { return tileLayer_; }
  const engine::GroupPtr& scoreColumn() const { return scoreGroup_; }
  const engine::GroupPtr& duplicateLayer() const { return dupGroup_; }
  const engine::sprite::SpriteGroupPtr& cursor() const { return cursor_; }
  const engine::sprite::SpriteGroupPtr& currentRowBox() const { return scoreBoxOn_; }
  const engine::sprite::SpriteGroupPtr& clueBubble() const { return clueBubble_; }
  const std::shared_ptr<engine::Text>& clueText() const { return clueText_; }
  const std::shared_ptr<engine::Rect>& darkCurtain() const { return darkCurtain_; }
  const std::shared_ptr<engine::Rect>& inputCurtain() const { return inputCurtain_; }
  const std::shared_ptr<engine::Text>& bigText() const { return bigText_; }
  const std::shared_ptr<engine::Text>& infoText() const { return infoText_; }
  const std::shared_ptr<engine::Text>& rightWordText() const { return rightWordText_; }
  // Icons of the slots now on the board, slot 1 first (null for an empty slot).
  engine::sprite::SpriteGroupPtr powerUpIcon(int slot) const;
  const std::shared_ptr<engine::Text>& powerUpBadgeText(int slot) const { return slots_[slotIndex(slot)].text; }
  const engine::DisplayObjectPtr& powerUpBadge(int slot) const { return slots_[slotIndex(slot)].badge; }
  // Background cell i (1..30, row by row) of the normal or the red grid.
  engine::sprite::SpriteGroupPtr gridCell(int index, bool red) const;
  std::size_t pendingSequenceTimers() const;

 protected:
  friend struct ClassAccess;
  GameScreen() = default;
  void build(const ScreenParams& params);

 private:
  struct Slot {
    engine::sprite::SpriteGroupPtr icon;
    engine::DisplayObjectPtr templ;  // the layout's slot icon
    engine::DisplayObjectPtr badge;  // the layout's badge
    std::shared_ptr<engine::Text> text;
  };
  enum class Path { plain, replace, highlight };
  enum class Bounce { none, bounce, inverse };
  static std::size_t slotIndex(int slot) { return slot == 2 ? 1 : 0; }

  // --- building (gameScreen.cpp)
  void buildGrid();
  void buildScoreColumn();
  void buildHeader();
  void buildKeyboard();
  void buildPowerUpSlots();
  void buildAnimationObjects();
  void buildPopups();
  void buildPauseButton();
  engine::sprite::SpriteGroupPtr newSprite(const std::string& set, engine::ReferencePoint ref, engine::Group* parent);
  static void outline(engine::Text& text);
  void showConfirmLook();
  std::shared_ptr<engine::Text> newText(engine::Group* parent, const std::string& text, const std::string& font,
                                        double size, const std::vector<int>& color);
  std::shared_ptr<engine::Rect> newFullscreenRect(engine::Group* parent);
  bool onGridTap(const engine::TapEvent& e);
  void askTutorialQuit();
  void _onPowerUpSelected(const std::vector<int>& types);
  void funnel(int step);
  void togglePause();
  App& app() const { return *app_; }

  // --- cells (gameScreenBoard.cpp)
  void drawLetter(Path path, const std::string& set, const std::vector<int>& color, Bounce bounce, char letter, int col,
                  int row);
  void _doDrawTile(const std::string& set, const std::vector<int>& color, char letter, int col, int row);
  void _replaceTile(const std::string& set, const std::vector<int>& color, char letter, int col, int row);
  void _highlightTile(const std::string& set, const std::vector<int>& color, int col, int row);
  engine::sprite::SpriteGroupPtr placeTile(const std::string& set, int col, int row);
  void placeLetter(char letter, const std::vector<int>& color, int col, int row);
  // Shows `letter` in the cell, reusing the cell's text when it has one.
  void showLetter(char letter, const std::vector<int>& color, int col, int row);
  void putInTileLayer(int key, const engine::DisplayObjectPtr& object);
  void removeFromTileLayer(int key);
  void hideRedGrid();
  void showRedRow(int row);
  void placeClue(int row);
  void startCursorPulse();
  void stopCursorPulse();

  // --- sequences (gameScreenRender.cpp)
  // A one-shot timer of the sequence list, `ms` from now; it does nothing once the screen is gone.
  engine::TimerHandle after(double ms, std::function<void(GameScreen&)> fn);
  // The same at `t` ms from the start of the running render.
  void sequenceAt(double t, std::function<void(GameScreen&)> fn);
  // Ticks at start + interval, start + 2 interval, ... start + 5 interval from the render's
  // start; tick n acts on column n.
  void tileSequence(double start, double interval, std::function<void(GameScreen&, int col)> tick);
  void highlightTick(int col);
  double wordFoundSequence(double s);
  double missSequence(double s);
  double skipSequence();
  double roundOverSequence(double s);
  double cascadeSequence(double fallAt, const std::string& textKey, const std::string& sound);
  void resetForWordSequence();
  void redrawGrey();
  void fallAll();
  void reveal(double r);
  void _animateBigWord(const std::string& text);
  void _onAnimationEnded();
  void _stopAnimations();
  void _cancelAnimations();
  void bounceCell(int col, int row);
  void playParticles(const engine::sprite::SpriteGroupPtr& sprite, const std::string& set, int col, int row);

  App* app_ = nullptr;
  std::weak_ptr<const void> appAlive_;
  std::weak_ptr<GameScreen> self_;

  // --- turn fields
  bool _isTutorialMatch = false;
  Command _tutorialQuitFunction;
  std::shared_ptr<TurnState> _state;
  data::MatchPtr _match;
  std::int64_t _score = 0;
  int _attLeft = 0;
  Command _exitSceneCmd;
  std::string _backKeyExitScene = "scenes.summary";
  std::shared_ptr<const GuessData> _wordSubmittedData;
  int _wordSubmittedIndex = 0;
  std::vector<engine::TimerHandle> _animationHighlightTimerHandles;
  std::vector<engine::TimerHandle> _animationSequenceTimerHandles;
  std::vector<Primitives::ShakeHandle> _animationCancellable;
  double renderStart_ = 0;
  std::shared_ptr<VaneKeyboardModule> _keyboard;
  std::shared_ptr<PowerUpsModule> _powerUp;
  std::shared_ptr<PauseModule> _pause;

  // --- board
  engine::sprite::SpriteFactoryPtr factory_;
  std::shared_ptr<LayoutModule> layout_;
  GridGeometry geo_;
  engine::GroupPtr redGridGroup_, gridGroup_;
  std::vector<engine::sprite::SpriteGroupPtr> gridCells_, redGridCells_;
  engine::sprite::SpriteGroupPtr scoreBoxOn_;
  engine::Point scoreAnchor_;
  std::shared_ptr<engine::Text> attTitle_, attValue_, scoreTitle_, scoreValue_;
  engine::GroupPtr badgeTextGroup_;
  engine::GroupPtr scoreGroup_;
  std::shared_ptr<engine::Text> newestScoreText_;
  std::shared_ptr<engine::Rect> darkCurtain_;
  engine::GroupPtr tileLayer_, dupGroup_, cursorGroup_;
  std::map<int, engine::DisplayObjectPtr> cells_;  // tile layer by key
  engine::sprite::SpriteGroupPtr cursor_;
  engine::TimerHandle cursorPulse_;
  static constexpr double kCursorLowAlpha = 0.3;
  static constexpr int kCursorPulseSteps = 5;  // per fade: about 12 redraws a second
  static constexpr double kClueTextSize = 14;
  static constexpr double kClueTextInset = 8;  // kept clear at each end of the bubble
  engine::sprite::SpriteGroupPtr clueBubble_;
  std::shared_ptr<engine::Text> clueText_;
  std::array<std::shared_ptr<engine::Text>, 5> smallScoreTexts_;
  std::shared_ptr<engine::Text> bigText_, infoText_, rightWordText_;
  engine::GroupPtr particleGroup_;
  std::array<engine::sprite::SpriteGroupPtr, 5> stars_, arrows_;
  std::shared_ptr<engine::Rect> inputCurtain_;
  engine::ListenerId curtainTouch_ = 0, curtainTap_ = 0;
  engine::TimerHandle pendingUnblock_;
  bool confirmEnabled_ = false;
  std::optional<bool> confirmLookLive_;  // the look the tick shows; unset until first drawn
  engine::GroupPtr popupLayer_;
  std::array<Slot, 2> slots_;
  std::vector<engine::sprite::SpriteGroupPtr> powerUpIcons_;
  engine::ListenerId gridTapListener_ = 0;
  std::shared_ptr<engine::sprite::SpriteButton> acceptKey_, backKey_, skipButton_, pauseButton_;
};

}  // namespace game
