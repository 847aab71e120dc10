#pragma once
#include <functional>
#include <string>

#include "engine/widgets/buttonWidget.h"

namespace game {

class App;

// The engine's push button dressed with the two button images ("content/button.png" and
// "content/button-over.png" while pressed) and a label, white while up and grey while
// pressed. The developer screens and the early pause popup use it.
struct PlainButtonOptions {
  std::string label;
  double left = 0, top = 0, width = 154, height = 40;
  double fontSize = 14;
  std::function<void()> onRelease;  // a touch that ends on the button
  std::function<void()> onPress;    // a touch that begins on it
};

engine::ButtonWidgetPtr plainButton(App& app, const PlainButtonOptions& options);

}  // namespace game
