#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/events.h"
#include "engine/shapes.h"
#include "engine/timers.h"
#include "engine/widgets/tableView.h"
#include "modules/baseModule.h"
#include "modules/facebookMTXPrompt.h"
#include "screens/storeRows.h"

namespace game {

// The store's list: the loading text with its dots, the rows the store service's products
// and store file give (restore section, categories with their item rows), purchases and
// restores from the rows with their result alerts, and the save-purchases prompt a guest
// sees after a purchase. One purchase or restore from the list runs at a time.
class StoreScroller : public BaseModule {
 public:
  static constexpr double embossShift = 2;
  static constexpr double loadingPeriodMs = 500;
  struct Params : ModuleParams {
    double top = 0, left = 0;
    std::optional<double> width, height;
  };
  static std::shared_ptr<StoreScroller> create(const Params& params);

  void onEnter();
  void update();
  void onExit();
  bool onBackKeyPressed(const engine::KeyEvent& e);
  void generateTableView(const std::vector<MtxProduct>& products, const engine::Json& storeInfo);
  void clear();
  void removeSelf() override;

  // Buying and restoring, as the rows start them; ignored (and logged) while one runs.
  void buy(const MtxProduct& product);
  void restore();

  // --- what the tests read
  const engine::TableViewPtr& tableView() const { return _tableView; }
  const std::shared_ptr<engine::Text>& loadingText() const { return _loadingTxt; }
  const std::shared_ptr<FacebookMTXPrompt>& prompt() const { return _guestFacebookMTXPrompt; }
  const std::vector<StoreRow>& rows() const { return rows_; }
  bool busy() const { return busy_; }

 protected:
  friend struct ClassAccess;
  StoreScroller() = default;
  void build(const Params& params);

 private:
  void _onItemsReceived(const std::vector<MtxProduct>& products, const engine::Json& storeInfo);
  void animateLoadingText();
  void tick(int count);
  void renderHeaderRow(engine::TableRenderEvent& e, const StoreRow& row);
  void renderFooterRow(engine::TableRenderEvent& e);
  void renderItemRow(engine::TableRenderEvent& e, const StoreRow& row);
  void renderRestoreRow(engine::TableRenderEvent& e);
  void goBack(bool delayed);
  // Whether the list is still shown in the store scene.
  bool inStore() const;

  engine::TableViewPtr _tableView;
  std::shared_ptr<engine::Text> _loadingTxt;
  double loadingLeft_ = 0, loadingY_ = 0;
  engine::TimerHandle dots_;
  std::shared_ptr<FacebookMTXPrompt> _guestFacebookMTXPrompt;
  std::vector<StoreRow> rows_;
  bool busy_ = false;
  bool removed_ = false;
};

}  // namespace game
