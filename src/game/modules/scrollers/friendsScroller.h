#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/playerData.h"
#include "engine/shapes.h"
#include "engine/timers.h"
#include "engine/widgets/tableView.h"
#include "modules/baseModule.h"

namespace game {

class App;

// What the friends list keeps between its instances (module-wide): the stale flag and the
// content height counter that the fast-scroll strip reads.
struct FriendsScrollerState {
  explicit FriendsScrollerState(App&) {}
  bool stale = true;
  double contentHeight = 0;
};

// The friends list: the Play section (friends who have the game) and the Invite section
// (those who have not), each in name order with a divider per first letter. Rows are
// inserted three a frame with the progress in the loading text; a strip along the right
// edge scrolls the list by position. Friend rows open the match confirmation.
class FriendsScroller : public BaseModule {
 public:
  enum class RowKind { blank, header, divider, friendRow, footer };
  struct Row {
    RowKind kind = RowKind::blank;
    std::string title;          // header and divider
    bool rightJustify = false;  // header and divider: the Invite section
    data::FacebookFriend friendRecord;
    bool playing = false;
  };
  struct Params : ModuleParams {};

  static constexpr double tableViewTop = 42;
  static constexpr double matchBG = 8;
  static constexpr double headerTextX = 15;
  static constexpr double footerX = 8;
  static constexpr double embossShift = 2;
  static constexpr double imageOffset = 20;
  static constexpr double bgHeaderLeftPosition = 2;
  static constexpr double headerTxtPosition = 18;  // on the header band's face, clear of its border
  static constexpr int rowsPerFrame = 3;
  static constexpr int blanksAfterPlay = 3;
  static constexpr double stripInset = 40, stripRightOffset = 25, stripWidth = 20, stripTimeMs = 100;
  // At rest the strip is clear (it still takes touches): even faint, it lay as a grey band
  // over the avatars of the Invite rows. It shows while held.
  static constexpr double stripAlphaRest = 0, stripAlphaHeld = 100 / 255.0;
  // A friend picture larger than this on either side counts as never arrived.
  static constexpr int maxPictureSide = 1024;
  static double rowHeight(RowKind kind);

  static std::shared_ptr<FriendsScroller> create(const Params& params);

  // Rebuilds the list when it is stale.
  void update();
  void generateTableView();
  void clear();
  void removeSelf() override;

  // A friend's divider key: its first ASCII letter in its own case, else the
  // special-characters text.
  static std::string dividerKey(const std::string& name, const std::string& special);
  // A social id the game may use (it names a file and goes to the server): 1 to 64 ASCII
  // letters, digits, "_" or "-".
  static bool isUsableId(const std::string& id);

  const engine::TableViewPtr& tableView() const { return _tableView; }
  const std::shared_ptr<engine::Text>& loadingText() const { return _loadingTxt; }
  const std::shared_ptr<engine::Text>& noFriendText() const { return _noFriendText; }
  const std::shared_ptr<engine::Rect>& fastScrollStrip() const { return strip_; }
  std::size_t queuedRows() const { return _commands.size(); }
  // The rows inserted so far, in order.
  const std::vector<Row>& rows() const { return rows_; }
  bool isBuilding() const { return frameListener_ != 0; }

 protected:
  friend struct ClassAccess;
  FriendsScroller() = default;
  void build(const Params& params);

 private:
  void queue(Row row);
  void queueSection(const std::vector<data::FacebookFriend>& friends, bool playing);
  void onFrame();
  void stopBuild();
  void insertRow(const Row& row);
  bool onStripTouch(engine::TouchEvent& e);

  // Row drawing (friendRows.cpp).
  void drawRow(engine::TableRenderEvent& e, const Row& row);
  void drawFriendRow(engine::TableRenderEvent& e, const Row& row);
  void confirm(const Row& row);

  engine::TableViewPtr _tableView;
  std::shared_ptr<engine::Text> _loadingTxt, _noFriendText;
  std::shared_ptr<engine::Rect> strip_;
  std::deque<Row> _commands;
  std::vector<Row> rows_;
  engine::ListenerId frameListener_ = 0;
  engine::ListenerId friendsChanged_ = 0;
  double lastStripScroll_ = -1e9;
  bool stripHeld_ = false;
};

}  // namespace game
