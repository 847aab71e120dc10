#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "data/matchData.h"
#include "engine/shapes.h"
#include "engine/sprite/spriteGroup.h"
#include "modules/layoutModule.h"
#include "screens/buildRoundResults.h"
#include "storyboard/screen.h"

namespace game {

class RoundCompletionModule;
class RoundResultsScroller;

// One round of the active match for both players: the header with each side's avatar,
// first name, round score and words found, and the list of the round's words. Built once per
// scene, entered many times: each entry fetches the rounds, the round's power-up history and
// both players' attempts, then fills the header and the list (and shows the round-completion
// popup when asked). NEXT and the back key lead to the summary, the menu key to the lobby,
// after the post-game interstitial for a player with ads who came from the game.
class RoundResultsScreen : public LayoutModule, public Screen {
 public:
  static constexpr const char* layoutName = "content.layouts.endGame";

  static std::shared_ptr<RoundResultsScreen> create(const ScreenParams& params);

  void onEnter(const SceneParams& params) override;
  void onEnter(std::optional<int> roundToSee, bool showCompletion);
  void updatePlayerModule(const RoundResults& results);
  void onGetAttempts(bool showCompletion);
  bool onBackKeyPressed(const engine::KeyEvent& e) override;
  bool onMenuKeyPressed(const engine::KeyEvent& e) override;
  void removeSelf() override;

  int roundIdx() const { return _roundIdx; }
  bool showAd() const { return _showAd; }
  const std::shared_ptr<engine::Text>& title() const { return _title; }
  // Player 1's texts (side 0) and player 2's (side 1): name, score, words.
  const std::array<std::shared_ptr<engine::Text>, 3>& sideTexts(int side) const { return texts_[side]; }
  const engine::GroupPtr& avatar(int side) const { return avatars_[side]; }
  const std::shared_ptr<RoundResultsScroller>& scroller() const { return _scroller; }
  const std::shared_ptr<RoundCompletionModule>& roundCompletion() const { return _roundCompletion; }

 protected:
  friend struct ClassAccess;
  RoundResultsScreen() = default;
  void build(const ScreenParams& params);

 private:
  // Runs `fn` only while this screen lives and the entry that asked is still the current one.
  template <class Fn>
  Command guarded(Fn fn);
  void startFetchChain(bool showCompletion);
  // Empties the header and the list, for an entry whose results have not come yet.
  void clearResults();
  // The VS bars and avatar frames by the local player's side of `match`.
  void updateSides(const data::MatchData& match);
  void failIncomplete();
  void leave(const std::string& scene, const std::string& effect, bool delayed);
  void setNetworkIndicator(bool up);

  int _roundIdx = 1;
  bool _showAd = true;
  std::string _exitScene = "scenes.summary";
  std::shared_ptr<RoundResultsScroller> _scroller;
  std::shared_ptr<engine::Text> _title;
  double p1VsX = 0, p2VsX = 0;
  std::array<std::shared_ptr<engine::sprite::SpriteGroup>, 2> frames_;
  std::array<VaneBounds, 2> frameBounds_{};
  std::array<engine::GroupPtr, 2> avatars_;
  std::array<std::array<std::shared_ptr<engine::Text>, 3>, 2> texts_;
  std::shared_ptr<RoundCompletionModule> _roundCompletion;
  engine::ButtonWidgetPtr nextArea_;
  int entry_ = 0;       // counts the entries; an answer of an earlier one is dropped
  bool left_ = false;   // NEXT, back or menu already acted in this entry
  bool networkShown_ = false;
};

}  // namespace game
