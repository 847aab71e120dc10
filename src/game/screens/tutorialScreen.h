#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "closure/cmd.h"
#include "engine/shapes.h"
#include "engine/transitions.h"
#include "engine/widgets/buttonWidget.h"
#include "modules/baseModule.h"
#include "modules/layoutModule.h"
#include "storyboard/screen.h"

namespace game {

// The two-page rules tutorial: page 1 shows how a guess is marked, page 2 how a round goes.
// One entry (willEnter) runs in one of three modes: both pages with a slide between them
// (no page), page 1 alone with its pre-login and Skip buttons, or page 2 alone. Each entry
// ends at most once, by its exit command or by Skip; later taps do nothing.
class TutorialScreen : public BaseModule, public Screen {
 public:
  static constexpr int pageCount = 2;
  static constexpr double slideTime = 500;
  static constexpr const char* footerLayout = "content.layouts.tutorial";
  static constexpr const char* atlasName = "content.atlasses.pallixSheet";

  static std::shared_ptr<TutorialScreen> create(const ScreenParams& params);

  // Starts an entry: `page` 1 or 2 shows that page alone, absent both; `exitSceneCmd` runs
  // when the player leaves the last page shown.
  void willEnter(std::optional<int> page, Command exitSceneCmd);
  void goToIdx(int index, double time = 0);
  void nextPanel();
  void onNextPanel();
  void exit();
  void hidePanels() { setPanelsVisible(false); }
  void showPanels() { setPanelsVisible(true); }
  void setPanelsVisible(bool visible);
  void setSkipVisible(bool visible);
  static void layoutPanel1(LayoutModule& layout);
  static void layoutPanel2(LayoutModule& layout);
  void removeSelf() override;

  // --- what the scene and tests read
  int currentPage() const { return _index; }
  bool fullPass() const { return _fullPass; }
  // The page alone that this entry shows, or nothing in a full pass.
  std::optional<int> pageAlone() const { return _fullPass ? std::nullopt : std::optional<int>(_index); }
  bool entryEnded() const { return _ended; }
  const std::string& doneText() const { return _doneText; }
  const engine::GroupPtr& container() const { return _container; }
  const std::vector<std::shared_ptr<LayoutModule>>& pages() const { return _pageLayouts; }
  const std::vector<engine::GroupPtr>& panels() const { return _panels; }
  const std::shared_ptr<LayoutModule>& footer() const { return _layoutScreen; }
  const engine::ButtonWidgetPtr& doneArea() const { return _doneArea; }
  const engine::ButtonWidgetPtr& skipArea() const { return _skipArea; }
  const std::shared_ptr<engine::Text>& doneLabel() const { return _doneLabel; }
  const std::shared_ptr<engine::Text>& skipLabel() const { return _skipLabel; }
  double pageStride() const;

 protected:
  friend struct ClassAccess;
  TutorialScreen() = default;
  void build(const ScreenParams& params);

 private:
  void setDoneText(const std::string& key);
  void onDone();
  void onSkip();
  // Hides the pages and runs the entry's exit command, once per entry.
  void runExitAction();
  void funnel(int step);

  std::weak_ptr<TutorialScreen> self_;
  int _index = 1;
  bool _fullPass = true;
  bool _ended = false;
  Command _exitSceneCmd;
  std::string _doneText;
  engine::GroupPtr _container;
  std::vector<engine::GroupPtr> _panels;
  std::vector<std::shared_ptr<LayoutModule>> _pageLayouts;
  std::shared_ptr<LayoutModule> _layoutScreen;
  std::shared_ptr<engine::Text> _doneLabel, _skipLabel;
  engine::ButtonWidgetPtr _doneArea, _skipArea;
  engine::TransitionHandle _slide;
};

}  // namespace game
