/*
 * Turns the calls a game state makes on its screen into lines of text that tests compare. The
 * overrides pass their arguments to one logging template, which appends a line to a shared list
 * and then runs an optional hook. Tests take a mark, act, and read the lines added since, or
 * filter the whole list by operation. Rendering is the one call with a reply: its continuation is
 * stored and must be run, by hand or by the runtime, before the state can go on.
 */
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "state/gameStateListener.h"

namespace turn_test {

// Logs every listener call as a line ("drawFreeLetter L 1 1"). The render continuation is
// kept; with `autoRender` it is called on the next frame, as a screen would once its
// animation is over.
class RecordingListener : public game::GameStateListener {
 public:
  // The runtime is held by reference and must outlive the listener; fixtures declare their engine
  // first for that reason.
  explicit RecordingListener(engine::Runtime& rt) : rt_(rt) {}

  std::vector<std::string> calls;
  bool autoRender = true;
  // The log line of onWordRenderData holds the row alone, so the record itself is kept here. The
  // next such call replaces it.
  std::shared_ptr<const game::GuessData> lastRecord;
  int lastRecordRow = 0;
  // Holds one continuation at a time: a second onDoRender before this one has run replaces it.
  // Empty when nothing waits.
  Continuation pending;
  std::function<void(const std::string&)> onCall;  // runs after each call is logged

  // Lines since the mark, and a fresh mark.
  std::size_t mark() const { return calls.size(); }
  // The mark must not exceed the current number of lines, so a mark taken before `calls` was
  // cleared is no longer usable. A mark equal to the size gives an empty list.
  std::vector<std::string> since(std::size_t mark) const { return {calls.begin() + static_cast<long>(mark), calls.end()}; }
  // The calls of one operation (lines starting with `op`).
  std::vector<std::string> only(const std::string& op) const { return filter(calls, op); }
  // Matches the bare operation or the operation followed by a space, so "clearRow" finds "clearRow
  // 2" but an operation that merely begins with the same letters is left out.
  static std::vector<std::string> filter(const std::vector<std::string>& lines, const std::string& op);
  int count(const std::string& line) const;
  // Compares the whole line, arguments included: has("setKeyHint") is false when the log holds
  // "setKeyHint N".
  bool has(const std::string& line) const { return count(line) > 0; }
  // Calls the kept continuation now; false when there is none.
  bool finishRender();

  void onStateChanged(int attLeft, std::int64_t score) override { log("onStateChanged", attLeft, score); }
  void onRoundStart() override { log("onRoundStart"); }
  void onEndTurn() override { log("onEndTurn"); }
  void onEndGame() override { log("onEndGame"); }
  void onSuspend() override { log("onSuspend"); }
  void onResume() override { log("onResume"); }
  void onInvalidWord(int row) override { log("onInvalidWord", row); }
  void onLastTry(int row) override { log("onLastTry", row); }
  void activateKeyboard() override { log("activateKeyboard"); }
  void disableKeyboard() override { log("disableKeyboard"); }
  void blockInputs() override { log("blockInputs"); }
  void unblockInputs() override { log("unblockInputs"); }
  void enableConfirm() override { log("enableConfirm"); }
  void disableConfirm() override { log("disableConfirm"); }
  void enableSkip() override { log("enableSkip"); }
  void disableSkip() override { log("disableSkip"); }
  void moveCursor(int col, int row) override { log("moveCursor", col, row); }
  void setCursorVisible(bool v) override { log("setCursorVisible", v); }
  void setScoreCursorVisible(bool v) override { log("setScoreCursorVisible", v); }
  void updateScoreCursor(int col, int row) override { log("updateScoreCursor", col, row); }
  void drawFreeLetter(char l, int col, int row) override { log("drawFreeLetter", l, col, row); }
  void drawOverwrittenFreeLetter(char l, int col, int row) override { log("drawOverwrittenFreeLetter", l, col, row); }
  void drawNotValidatedLetter(char l, int col, int row) override { log("drawNotValidatedLetter", l, col, row); }
  void drawAutoGreenLetter(char l, int col, int row) override { log("drawAutoGreenLetter", l, col, row); }
  void drawInPlaceLetter(char l, int col, int row, bool h) override { log("drawInPlaceLetter", l, col, row, h); }
  void drawNotInPlaceLetter(char l, int col, int row, bool h) override { log("drawNotInPlaceLetter", l, col, row, h); }
  void drawNotInWordLetter(char l, int col, int row, bool h) override { log("drawNotInWordLetter", l, col, row, h); }
  void drawDuplicateCount(char l, int col, int row, int n) override { log("drawDuplicateCount", l, col, row, n); }
  void eraseAt(int col, int row, std::optional<char> l, bool animate) override {
    // An empty optional is logged as "-", which keeps the number of fields fixed: "eraseAt 1 1 C
    // false" with a letter, "eraseAt 1 1 - false" without.
    log("eraseAt", col, row, l ? std::string(1, *l) : std::string("-"), animate);
  }
  void clearGrid() override { log("clearGrid"); }
  void clearDupTextGroup() override { log("clearDupTextGroup"); }
  void clearRow(int row) override { log("clearRow", row); }
  void drawHuntedLetter(char l, int col, int row) override { log("drawHuntedLetter", l, col, row); }
  void showClueWord(const std::string& text, int row) override { log("showClueWord", text, row); }
  void hideClueWord() override { log("hideClueWord"); }
  void setKeyHint(char l) override { log("setKeyHint", l); }
  void setKeyNumber(char l, int n) override { log("setKeyNumber", l, n); }
  void removeKeyNumber(char l) override { log("removeKeyNumber", l); }
  void setKeyInitial(char l) override { log("setKeyInitial", l); }
  void setKeyNotInWord(char l) override { log("setKeyNotInWord", l); }
  void setKeySmashed(int i, char l) override { log("setKeySmashed", i, l); }
  void resetKeyboardState() override { log("resetKeyboardState"); }
  void onPowerUpChosen(int type, int slot, int uses) override { log("onPowerUpChosen", type, slot, uses); }
  void onPowerUpUsed(int slot, int uses) override { log("onPowerUpUsed", slot, uses); }
  void disablePowerUpSlot(int slot) override { log("disablePowerUpSlot", slot); }
  void enablePowerUpSlot(int slot) override { log("enablePowerUpSlot", slot); }
  void onWordRenderData(std::shared_ptr<const game::GuessData> g, int row) override;
  void onDoRender(Continuation cmd) override;

 private:
  static std::string text(const std::string& s) { return s; }
  // Needed beside the std::string overload: a plain character pointer would otherwise convert to
  // bool first and be logged as "true".
  static std::string text(const char* s) { return s; }
  // Keeps a letter a letter; without this overload a char would be promoted to int and logged as
  // its code.
  static std::string text(char c) { return std::string(1, c); }
  static std::string text(bool b) { return b ? "true" : "false"; }
  static std::string text(int n) { return std::to_string(n); }
  static std::string text(std::int64_t n) { return std::to_string(n); }
  // Appends each value after a space, in argument order, so log("moveCursor", 5, 1) gives
  // "moveCursor 5 1" and a call without values gives the name alone. A new argument type needs its
  // own text overload.
  template <class... V>
  void log(const char* op, const V&... values) {
    std::string line = op;
    ((line += " " + text(values)), ...);
    calls.push_back(line);
    // The hook gets the local string and not the stored element, so it may cause further calls
    // that make `calls` grow. Those lines then follow this one.
    if (onCall) onCall(line);
  }
  engine::Runtime& rt_;
};

}  // namespace turn_test
