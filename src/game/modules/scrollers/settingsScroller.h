#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "closure/cmd.h"
#include "engine/native.h"
#include "engine/shapes.h"
#include "engine/widgets/tableView.h"
#include "modules/baseModule.h"
#include "modules/curtainSwallow.h"
#include "modules/scrollers/settingsRow.h"

namespace game {

class FacebookLogoutPromptModule;
class LayoutModule;

struct SettingsScrollerParams : ModuleParams {
  double top = 0, left = 0;
  std::optional<double> width, height;
};

// The options list: sound, account, rules and pages, usage sharing, version. One popup at a
// time (a framed web page or the usage-sharing consent) sits over it behind a curtain; while
// it shows the list is locked and its rows ignore touches.
class SettingsScroller : public BaseModule {
 public:
  using Row = SettingsRow;
  using RowKind = SettingsRow::Kind;
  static constexpr double buttonIconX = 0.225, labelX = 0.30, embossShift = 2;
  static constexpr double frameY = 60, frameHeight = 400;
  static double rowHeight(RowKind kind);

  static std::shared_ptr<SettingsScroller> create(const SettingsScrollerParams& params);

  // The title text and the widest it may be.
  void setTitleTxt(const std::shared_ptr<engine::Text>& text, double maxWidth = 1e9) {
    _titleTxt = text;
    titleMaxWidth_ = maxWidth;
  }
  void generateTableView();
  // Appends the developer section's rows (settingsDebugSection) to the list. Nothing in a
  // player's run calls it.
  void generateDebugSection();
  void clear();
  void onEnter() { generateTableView(); }
  bool onBackKeyPressed(const engine::KeyEvent& e);
  void logout();
  // Without an alert result (the warning's logout button) it logs out; with one, only
  // button 2 ("clicked") does.
  void confirmLogout(const std::optional<engine::AlertResult>& event);
  void closePopup();
  void launchWebPopup(const std::string& title, const std::string& url, const std::optional<std::string>& folder);
  void openDataUsagePopup(const Row& row);
  void removeSelf() override;

  bool hasPopup() const { return _popup != nullptr; }
  const std::shared_ptr<BaseModule>& popup() const { return _popup; }
  const engine::TableViewPtr& tableView() const { return _tableView; }
  const std::vector<Row>& rows() const { return rows_; }
  const std::shared_ptr<FacebookLogoutPromptModule>& logoutPrompt() const { return _guestFacebookLogoutPrompt; }
  const std::shared_ptr<engine::Rect>& curtain() const { return _curtain; }
  // The page addresses as the rows open them.
  std::string helpURL() const;
  std::string creditsURL() const;
  std::string eulaURL() const;
  std::string privacyURL() const;
  std::string termsURL() const;
  std::string legalBaseURL() const;

 protected:
  friend struct ClassAccess;
  SettingsScroller() = default;
  void build(const SettingsScrollerParams& params);

 private:
  void add(Row row);
  void drawRow(engine::TableRenderEvent& e, const Row& row);
  void drawButtonRow(engine::TableRenderEvent& e, const Row& row);
  void drawToggleRow(engine::TableRenderEvent& e, const Row& row);
  void openPopupSlot();
  void removePopup();
  void doLogout();
  void setTitle(const std::string& text);
  void refreshToggles();

  engine::TableViewPtr _tableView;
  std::shared_ptr<BaseModule> _popup;
  std::shared_ptr<engine::Rect> _curtain;
  CurtainSwallow curtainSwallow_;
  std::shared_ptr<engine::Text> _titleTxt;
  std::shared_ptr<FacebookLogoutPromptModule> _guestFacebookLogoutPrompt;
  std::vector<Row> rows_;
  bool popupOpen_ = false;
  double titleMaxWidth_ = 1e9;
};

}  // namespace game
