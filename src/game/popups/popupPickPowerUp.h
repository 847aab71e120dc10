#pragma once
#include <memory>

#include "engine/listeners.h"
#include "popups/popup.h"

namespace game {

class App;

// An early power-up popup kept as a module that nothing opens: two texts in a small box
// that a touch anywhere on it closes when the finger lifts.
class PopupPickPowerUp : public std::enable_shared_from_this<PopupPickPowerUp> {
 public:
  static std::shared_ptr<PopupPickPowerUp> create(App& app);

  void show();
  void hide();
  void removeSelf();
  bool isVisible() const { return _base->isVisible(); }
  void setVisible(bool visible) { _base->setVisible(visible); }
  const engine::GroupPtr& getView() const { return _base->getView(); }
  void _insert(const engine::DisplayObjectPtr& object, bool track = false) { _base->_insert(object, track); }

  std::shared_ptr<Popup> _base;

 private:
  PopupPickPowerUp() = default;
  void setTouchHandler(bool on);
  engine::ListenerId touch_ = 0;
};

}  // namespace game
