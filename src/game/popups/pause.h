#pragma once
#include <memory>

#include "closure/cmd.h"
#include "popups/popup.h"

namespace game {

class App;

// An early pause popup kept as a module that nothing opens: Resume and Main Menu buttons
// and a placeholder paragraph on the simple popup.
class PausePopup {
 public:
  static std::shared_ptr<PausePopup> create(App& app);

  void show() { _base->show(); }
  void hide() { _base->hide(); }
  bool isVisible() const { return _base->isVisible(); }
  void setVisible(bool visible) { _base->setVisible(visible); }
  const engine::GroupPtr& getView() const { return _base->getView(); }
  void _insert(const engine::DisplayObjectPtr& object, bool track = false) { _base->_insert(object, track); }
  void removeSelf() { _base->removeSelf(); }

  std::shared_ptr<Popup> _base;

 private:
  PausePopup() = default;
  Command gotoMainMenu_;
};

}  // namespace game
