#pragma once
#include <memory>
#include <vector>

#include "data/matchData.h"
#include "engine/group.h"
#include "engine/widgets/tableView.h"
#include "modules/baseModule.h"
#include "modules/layoutFile.h"
#include "screens/buildRoundResults.h"

namespace game {

// The list of the round results screen: one row per hunted word with player 1's outcome on
// the left, the word's letters in the middle and player 2's outcome on the right. A side
// shows only once that player has finished the round. Rows are drawn from the row layout,
// which is read once per list; the table view draws a row only while it is near the view.
class RoundResultsScroller : public BaseModule {
 public:
  static constexpr const char* rowLayoutName = "content.layouts.endGameStats";
  static constexpr double rowHeight = 72;
  static constexpr double top = 110;     // below the visible screen's top edge
  static constexpr double bottom = 50;   // above its bottom edge
  struct Params : ModuleParams {};

  static std::shared_ptr<RoundResultsScroller> create(const Params& params);

  void clear();
  // Fills the six power-up slots of a drawn row.
  void configurePowerUps(const RoundWordResult& row, const data::MatchData& match, const LayoutFile::Build& layout,
                         engine::Group& view);
  void generateTableView(const RoundResults& results);
  // Back to the top at once, then the rows of `results`.
  void update(const RoundResults& results);
  void removeSelf() override;

  int roundIdx() const { return roundIdx_; }
  const engine::TableViewPtr& tableView() const { return _tableView; }
  // The word rows that have a list row, in order.
  const std::vector<RoundWordResult>& rows() const { return rows_; }
  // Draws word row `row` into `view` (as the list does whenever it shows that row).
  void drawRow(engine::Group& view, const RoundWordResult& row);
  // Whether a side of the row shows: played by that player, who has finished the round.
  bool sideShown(const RoundWordResult& row, int side) const;

 protected:
  friend struct ClassAccess;
  RoundResultsScroller() = default;
  void build(const Params& params);

 private:
  std::shared_ptr<LayoutFile> rowLayout_;
  engine::TableViewPtr _tableView;
  std::vector<RoundWordResult> rows_;
  int roundIdx_ = 0;
  bool p1Finished_ = false, p2Finished_ = false;
};

}  // namespace game
