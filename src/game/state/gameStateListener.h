#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "state/guessData.h"

namespace game {

// What a turn state asks of the game screen. The screen implements it and hands it to the
// state, which calls nothing else of the screen. Letters are 'A'..'Z', columns 1..5, rows 1..6,
// slots 1..2, power-up types 1 clue, 2 hint, 3 smash. Results are not used.
class GameStateListener {
 public:
  using Continuation = std::function<void()>;
  virtual ~GameStateListener() = default;

  // --- turn events
  virtual void onStateChanged(int attLeft, std::int64_t score) = 0;
  virtual void onRoundStart() = 0;
  virtual void onEndTurn() = 0;
  virtual void onEndGame() = 0;
  virtual void onSuspend() = 0;
  virtual void onResume() = 0;
  virtual void onInvalidWord(int row) = 0;
  virtual void onLastTry(int row) = 0;

  // --- input gating
  virtual void activateKeyboard() = 0;
  virtual void disableKeyboard() = 0;
  virtual void blockInputs() = 0;
  virtual void unblockInputs() = 0;
  virtual void enableConfirm() = 0;
  virtual void disableConfirm() = 0;
  virtual void enableSkip() = 0;
  virtual void disableSkip() = 0;

  // --- cursor and the current row's score box
  virtual void moveCursor(int col, int row) = 0;
  virtual void setCursorVisible(bool isVisible) = 0;
  virtual void setScoreCursorVisible(bool isVisible) = 0;
  virtual void updateScoreCursor(int col, int row) = 0;

  // --- grid
  virtual void drawFreeLetter(char letter, int col, int row) = 0;
  virtual void drawOverwrittenFreeLetter(char letter, int col, int row) = 0;
  virtual void drawNotValidatedLetter(char letter, int col, int row) = 0;
  virtual void drawAutoGreenLetter(char letter, int col, int row) = 0;
  virtual void drawInPlaceLetter(char letter, int col, int row, bool highlight) = 0;
  virtual void drawNotInPlaceLetter(char letter, int col, int row, bool highlight) = 0;
  virtual void drawNotInWordLetter(char letter, int col, int row, bool highlight) = 0;
  virtual void drawDuplicateCount(char letter, int col, int row, int count) = 0;
  // `letter`: the ghost (carried green or free letter) to show faded in the emptied cell.
  virtual void eraseAt(int col, int row, std::optional<char> letter, bool animate = false) = 0;
  virtual void clearGrid() = 0;
  virtual void clearDupTextGroup() = 0;
  // Used by the screen inside its own animations; no state calls them.
  virtual void clearRow(int row) = 0;
  virtual void drawHuntedLetter(char letter, int col, int row) = 0;

  // --- clue, keyboard and power-up slots
  virtual void showClueWord(const std::string& text, int row) = 0;
  virtual void hideClueWord() = 0;
  virtual void setKeyHint(char letter) = 0;
  virtual void setKeyNumber(char letter, int count) = 0;
  virtual void removeKeyNumber(char letter) = 0;
  virtual void setKeyInitial(char letter) = 0;
  virtual void setKeyNotInWord(char letter) = 0;
  virtual void setKeySmashed(int index, char letter) = 0;
  virtual void resetKeyboardState() = 0;
  virtual void onPowerUpChosen(int type, int slot, int usesLeft) = 0;
  virtual void onPowerUpUsed(int slot, int usesLeft) = 0;
  virtual void disablePowerUpSlot(int slot) = 0;
  virtual void enablePowerUpSlot(int slot) = 0;

  // --- render protocol: keep the row record, then animate it and call `cmd` once when done.
  virtual void onWordRenderData(std::shared_ptr<const GuessData> guessData, int row) = 0;
  virtual void onDoRender(Continuation cmd) = 0;

  // Kept for the screen's record; they have no behaviour.
  virtual void onDisplayHunted() {}
  virtual void onNextWord() {}
};

}  // namespace game
