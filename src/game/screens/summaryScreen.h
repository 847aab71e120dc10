/*
 * Declares the match summary screen as a display module that also takes part in scene entry and
 * exit. The object holds shared handles to its texts, buttons, star bursts and prompts, and the
 * accessors hand those same members out for reading. Rounds and bursts are counted from 1 at the
 * accessors and from 0 in the arrays, while sides are 0 and 1 throughout. The action button's
 * state is spread over a stored command, a kind and a label, which have to agree. A new object
 * starts unarmed, with no audio channel and an entry count of 0.
 */
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "closure/cmd.h"
#include "engine/shapes.h"
#include "engine/sprite/spriteGroup.h"
#include "engine/widgets/buttonWidget.h"
#include "modules/baseModule.h"
#include "modules/layoutModule.h"
#include "particles/particle.h"
#include "screens/summaryRules.h"
#include "storyboard/screen.h"

namespace game {

// One match as the two players' score sheet: the title band with the tokens and the store,
// the players panel, the three round rows with their buttons, the totals row, the outcome
// show once the match is over, and the action button (rematch, play, next game or menu)
// with the share button after a win. Every entry fetches the match and its rounds again.
class FacebookConnectPromptModule;
class FacebookRandomPromptModule;

class SummaryScreen : public BaseModule, public Screen {
 public:
  static constexpr const char* layoutName = "content.layouts.gameSummary";

  static std::shared_ptr<SummaryScreen> create(const ScreenParams& params);

  void onEnter(const SceneParams& params) override;
  void onExit() override;
  bool onBackKeyPressed(const engine::KeyEvent& e) override;
  void removeSelf() override;
  void updateActionModule();
  void updatePlayerModule();
  void updateSummaryModule();
  void doRematch();

  // --- what the tests read
  const std::shared_ptr<LayoutModule>& layout() const { return _layout; }
  // Returns the member by reference, so a kept reference follows later reassignment, and the
  // pointer is null until something sets it. The const covers the handle, not the object behind
  // it.
  const std::shared_ptr<Particle>& letters() const { return _letters; }
  const std::shared_ptr<engine::Rect>& veil() const { return _rect; }
  const std::shared_ptr<engine::Text>& tokens() const { return _playerTokensTxt; }
  const std::shared_ptr<engine::Text>& actionLabel() const { return actionLabel_; }
  const engine::ButtonWidgetPtr& actionArea() const { return actionArea_; }
  const engine::ButtonWidgetPtr& shareArea() const { return shareArea_; }
  // round must be 1 to 3: std::array's operator[] makes no check, so 0 or 4 would read outside the
  // array.
  const engine::ButtonWidgetPtr& roundArea(int round) const { return roundAreas_[round - 1]; }
  const std::shared_ptr<engine::Text>& roundLabel(int round) const { return roundLabels_[round - 1]; }
  // The two indexes differ in base: cellText(1, 3) reads cells_[1][2], the second side's third
  // round.
  const std::shared_ptr<engine::Text>& cellText(int side, int round) const { return cells_[side][round - 1]; }
  const std::shared_ptr<engine::Text>& totalText(int side) const { return _playerTotals[side]; }
  const std::shared_ptr<engine::Text>& totalLabel() const { return _totalLabel; }
  const std::shared_ptr<engine::Text>& outcomeText() const { return _finalOutcome; }
  const std::shared_ptr<engine::Text>& nameText(int side) const { return names_[side]; }
  // n runs from 1 to 6, so starBurst(6) reads the last slot, _starBursts[5].
  const std::shared_ptr<engine::sprite::SpriteGroup>& starBurst(int n) const { return _starBursts[n - 1]; }
  std::optional<int> audioChannel() const { return _audio; }
  summary::SummaryAction::Kind actionKind() const { return actionKind_; }
  // The module type is just forward declared here, so a caller that dereferences the result must
  // include its full definition.
  const std::shared_ptr<FacebookConnectPromptModule>& connectPrompt() const { return _guestFacebookConnectPrompt; }
  const std::shared_ptr<FacebookRandomPromptModule>& rematchPrompt() const { return _guestFacebookRematchPrompt; }
  // The flag is stored inverted: changedScene starts true, so this is false until the flag is
  // cleared.
  bool armed() const { return !changedScene; }

 protected:
  friend struct ClassAccess;
  SummaryScreen() = default;
  void build(const ScreenParams& params);

 private:
  // A template with no body here, so it can be instantiated just where its definition is visible.
  template <class Fn>
  Command guarded(Fn fn);
  void _onGetMatchRounds();
  void _showShare(bool flag);
  // Replaces the command alone; actionKind_ and the label keep their values, so changing the
  // action means updating those as well.
  void _updateTap(Command cmd) { actionCmd_ = std::move(cmd); }
  void _updateText(const std::string& text);
  void _roundPlayed(int round, bool flag);
  void fitCell(engine::Text& cell, int round);
  void clearBursts();
  void showBursts(summary::OutcomeShow::Bursts side);
  void failIncomplete();
  void share();
  void makePrompts();
  void hidePrompts();
  engine::ButtonWidgetPtr wrap(const std::string& buttonName, const engine::DisplayObjectPtr& label, double radius,
                               Command onRelease);
  void setNetworkIndicator(bool up);

  std::shared_ptr<LayoutModule> _layout;
  std::shared_ptr<Particle> _letters;
  std::shared_ptr<engine::Rect> _rect;
  std::shared_ptr<engine::Text> _playerTokensTxt, _title, storeLabel_;
  bool changedScene = true;
  Command actionCmd_;
  summary::SummaryAction::Kind actionKind_ = summary::SummaryAction::Kind::menu;
  std::shared_ptr<engine::Text> actionLabel_, shareLabel_;
  engine::GroupPtr actionLabelGroup_, shareLabelGroup_;
  engine::ButtonWidgetPtr actionArea_, shareArea_, storeArea_;
  // Plain numbers that start at 0, which can't be told from a real position, so they mean nothing
  // before they are set.
  double actionHomeX_ = 0, rematchX_ = 0;
  std::array<engine::ButtonWidgetPtr, 3> roundAreas_;
  std::array<std::shared_ptr<engine::Text>, 3> roundLabels_;
  std::shared_ptr<engine::Text> _totalLabel;
  double p1VsX = 0, p2VsX = 0;
  std::array<std::shared_ptr<engine::sprite::SpriteGroup>, 6> _starBursts;
  engine::GroupPtr burstGroup_;
  std::array<std::shared_ptr<engine::sprite::SpriteGroup>, 2> frames_;
  std::array<VaneBounds, 2> frameBounds_{};
  std::array<engine::GroupPtr, 2> avatars_;
  std::array<std::shared_ptr<engine::Text>, 2> names_;
  // Side first, then round less one: two rows of three cells.
  std::array<std::array<std::shared_ptr<engine::Text>, 3>, 2> cells_;
  std::array<std::shared_ptr<engine::Text>, 2> _playerTotals;
  std::shared_ptr<engine::Text> _finalOutcome;
  std::shared_ptr<FacebookConnectPromptModule> _guestFacebookConnectPrompt;
  std::shared_ptr<FacebookRandomPromptModule> _guestFacebookRematchPrompt;
  // Empty means no channel; test has_value() or the optional itself, since a held 0 is still a
  // value.
  std::optional<int> _audio;
  int entry_ = 0;
  bool networkShown_ = false;
};

}  // namespace game
