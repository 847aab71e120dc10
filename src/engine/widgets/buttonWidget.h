#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/group.h"
#include "engine/shapes.h"

namespace engine {

class Runtime;

// A rectangular push button. A touch that begins on it keeps the focus until it ends; the
// handler hears "press" when it begins, "moved" while it moves, and at the end "release"
// when it ends inside the button, "cancelled" when it ends outside or is cancelled.
class ButtonWidget : public Group {
 public:
  struct Event {
    std::string phase;  // "press", "moved", "release", "cancelled"
    double x = 0, y = 0;  // content coordinates
    ButtonWidget* target = nullptr;
    int touchId = 0;  // the touch, for handing it over (TableView::takeFocus)
  };
  using Handler = std::function<bool(const Event&)>;

  struct Options {
    double left = 0, top = 0, width = 0, height = 0;
    double cornerRadius = 0;
    std::string id;
    Color defaultColor{0.5, 0.5, 0.5, 1};
    Color overColor{0.8, 0.8, 0.8, 1};
    // Pictures (absolute paths) drawn at the button's size, at rest and while held; given,
    // they take the place of the coloured face, which stays as the touch area.
    std::string defaultFile, overFile;
  };
  static std::shared_ptr<ButtonWidget> create(Runtime& rt, const Options& o, Group* parent = nullptr);

  Handler onEvent;
  const std::string& id() const { return id_; }
  void setId(const std::string& id) { id_ = id; }
  const std::shared_ptr<Rect>& face() const { return face_; }
  // The pictures, when the options named them and they load.
  const std::shared_ptr<Image>& defaultImage() const { return defaultImage_; }
  const std::shared_ptr<Image>& overImage() const { return overImage_; }
  bool isPressed() const { return pressed_; }

 private:
  ButtonWidget() = default;
  bool onTouch(TouchEvent& e);
  bool inside(double x, double y) const;
  void showPressed(bool pressed);
  Runtime* rt_ = nullptr;
  std::shared_ptr<Rect> face_;
  std::shared_ptr<Image> defaultImage_, overImage_;
  Color default_, over_;
  std::string id_;
  bool pressed_ = false;
  int touchId_ = 0;
};

using ButtonWidgetPtr = std::shared_ptr<ButtonWidget>;

}  // namespace engine
