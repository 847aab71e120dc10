#pragma once
#include <memory>
#include <vector>

#include "engine/group.h"
#include "engine/shapes.h"
#include "modules/curtainSwallow.h"

namespace game {

class App;

// The older, simpler popup: a white rounded panel of the asked size centred on the content
// area over a transparent full-screen curtain, hidden when made.
class Popup : public std::enable_shared_from_this<Popup> {
 public:
  static std::shared_ptr<Popup> create(App& app, double width, double height);

  const engine::GroupPtr& getView() const { return view_; }
  // Every child visible; the curtain swallows touches and taps.
  void show();
  // Every child hidden; the curtain stops swallowing.
  void hide();
  bool isVisible() const { return isVisible_; }
  void setVisible(bool visible);
  void _insert(const engine::DisplayObjectPtr& object, bool track = false);
  // Stops the swallowing and takes the popup off the stage: its view with the curtain, the
  // background and everything inserted, tracked or not.
  void removeSelf();

  const std::shared_ptr<engine::Rect>& curtain() const { return curtain_; }
  const std::shared_ptr<engine::Rect>& background() const { return dispBkg_; }

 private:
  Popup() = default;
  engine::GroupPtr view_;
  std::shared_ptr<engine::Rect> curtain_;
  std::shared_ptr<engine::Rect> dispBkg_;
  bool isVisible_ = false;
  std::vector<engine::DisplayObjectPtr> widgets_;
  CurtainSwallow swallow_;
};

}  // namespace game
