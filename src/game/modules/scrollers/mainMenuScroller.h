#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "closure/cmd.h"
#include "data/matchData.h"
#include "engine/events.h"
#include "engine/listeners.h"
#include "engine/sprite/spriteGroup.h"
#include "engine/timers.h"
#include "engine/widgets/buttonWidget.h"
#include "engine/widgets/tableView.h"
#include "modules/baseModule.h"
#include "modules/scrollers/mainMenuRows.h"

namespace game {

class FacebookConnectPromptModule;
class FacebookRandomPromptModule;

// The lobby's match list: the NEW GAME panel (friend and random buttons, a row per random
// match being paired), YOUR TURN with the cross-promotion strip under it, THEIR TURN and
// GAME OVER. It keeps itself current with a chain of three requests, re-armed by a one-shot
// timer (5 s while a random match waits for an opponent, else 2 min), push notifications and
// the screen's resume; it opens, plays, rematches and nudges matches, starts new ones, and
// shows the guests' log-in prompts in place of some of them.
//
// A match row names its match by id: every draw and tap looks the match up again, so a tap
// or a picture that comes after a refresh re-sorted the list reaches its own match or none.
class MainMenuScroller : public BaseModule {
 public:
  struct Params : ModuleParams {
    double top = 0;
    double left = 0;
    std::optional<double> width, height;
  };
  // A piece of a row that reacts to touches: its sprite, its pressed twin, the texts and
  // images that move with the press, and its hit area. The row's drawing owns them.
  struct Pressable {
    std::weak_ptr<engine::sprite::SpriteGroup> up, down;
    std::weak_ptr<engine::Group> content;
    std::weak_ptr<engine::ButtonWidget> tmplButton;
    bool pressed = false;
    void press();
    void release();
  };

  static std::shared_ptr<MainMenuScroller> create(const Params& params);

  // --- the table
  void generateTableView();
  void clear();
  // Places the strip's icons into a strip row being drawn.
  void renderDiscoveryIcons(const engine::GroupPtr& group, const engine::TableRowPtr& row);

  // --- lifecycle (called by the lobby screen)
  void onEnter();
  void onExit();
  void removeSelf() override;
  bool onBackKeyPressed(const engine::KeyEvent& e);

  // --- refresh
  void updateData(bool showIndicator);
  double getRefreshPeriod() const;
  void stopRefreshTimer();
  void popRandomMatchNotification();

  // --- actions
  void openMatch(const data::MatchPtr& match);
  void playMatch(const data::MatchPtr& match);
  void rematch(const data::MatchPtr& match);
  void nudge(const data::MatchPtr& match);
  void friendGame();
  void randomGame();
  void onPlayRandom();

  // --- what the tests and the screen read (the prompts are made when first shown)
  const engine::TableViewPtr& tableView() const { return _tableView; }
  const std::vector<lobby::LobbyRow>& rows() const { return rows_; }
  bool isUpdating() const { return _updatingData; }
  bool isEntered() const { return entered_; }
  bool hasRefreshTimer() const { return _refreshTimerHandle.isActive(); }
  const std::shared_ptr<FacebookConnectPromptModule>& connectPrompt() const { return _guestFacebookConnectPrompt; }
  const std::shared_ptr<FacebookRandomPromptModule>& randomPrompt() const { return _guestFacebookRandomPrompt; }

 protected:
  friend struct ClassAccess;
  MainMenuScroller() = default;
  void build(const Params& params);

 private:
  struct ChainState;
  struct RowRender;
  // Runs `fn` only while the list lives.
  template <class Fn>
  Command guarded(Fn fn) {
    std::weak_ptr<BaseModule> weak = weak_from_this();
    return [weak, fn] {
      auto self = std::static_pointer_cast<MainMenuScroller>(weak.lock());
      if (self && self->_tableView) fn(*self);
    };
  }
  void makePrompts();
  // What every row's stamp reads, fetched once per replacement of the rows.
  struct StampContext;
  engine::TableRowSpec specOf(const lobby::LobbyRow& row, int nthOfKind, const StampContext& context);
  void render(engine::TableRenderEvent& e, const lobby::LobbyRow& row);
  void drawHeader(engine::TableRenderEvent& e, lobby::Section section);
  void drawPiece(engine::TableRenderEvent& e, const char* set, bool strip);
  void drawNoMatches(engine::TableRenderEvent& e);
  void drawPending(engine::TableRenderEvent& e);
  void drawNewGame(engine::TableRenderEvent& e);
  void drawMatch(engine::TableRenderEvent& e, const data::Id& id);
  Pressable makePressable(engine::Group& parent, const std::string& set, double x, double y);
  void watchTouches(const engine::ButtonWidgetPtr& area, const std::shared_ptr<Pressable>& piece,
                    std::function<void()> action);
  static std::string stampOf(const data::MatchData& m, const StampContext& context);
  // What a strip row drawn now shows of the strip list held.
  static std::string stripStamp();
  // Has the drawn strip row drawn again when the list held is no longer the one it shows.
  void refreshStripRow();
  void completeChain(bool scrollTop);
  void openWith(const data::MatchPtr& match, bool play);
  void failIncomplete();
  void setIndicator(bool up);

  double _top = 0, _left = 0, _width = 0, _height = 0;
  engine::TableViewPtr _tableView;
  std::vector<lobby::LobbyRow> rows_;
  struct {
    std::weak_ptr<engine::Group> group;
    std::weak_ptr<engine::TableRow> row;
    std::string shows;  // stripStamp() when it was drawn
  } _discoveryRow;
  std::shared_ptr<FacebookConnectPromptModule> _guestFacebookConnectPrompt;
  std::shared_ptr<FacebookRandomPromptModule> _guestFacebookRandomPrompt;
  bool _updatingData = false;
  bool entered_ = false;
  engine::TimerHandle _refreshTimerHandle;
  engine::ListenerId _onRefreshDiscovery = 0, _onNotification = 0;
  std::shared_ptr<ChainState> chain_;
  bool networkShown_ = false;  // an action's request is under way
};

}  // namespace game
