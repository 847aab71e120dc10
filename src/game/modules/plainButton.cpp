/*
 * Puts a button's images and label on an engine button widget and switches their look from its
 * touch events. The widget's own face is transparent and serves as the touch area, while two
 * stacked images of the same size take turns being visible. One event handler does the switching
 * first and then calls the caller's onPress or onRelease.
 */
#include "modules/plainButton.h"

#include "app.h"
#include "startup/fonts.h"
#include "startup/utils.h"

namespace game {

engine::ButtonWidgetPtr plainButton(App& app, const PlainButtonOptions& options) {
  auto& rt = app.rt();
  const double w = options.width, h = options.height;
  const double cx = options.left + w / 2, cy = options.top + h / 2;
  engine::ButtonWidget::Options o;
  o.left = options.left;
  o.top = options.top;
  o.width = w;
  o.height = h;
  o.id = options.label;
  o.defaultColor = o.overColor = engine::Color{1, 1, 1, 0};
  auto button = engine::ButtonWidget::create(rt, o);
  // The face has alpha 0, so it must be marked to take touches although nothing of it is seen.
  button->face()->isHitTestable = true;
  auto image = [&](const char* file) {
    auto img = rt.newImage(button.get(), rt.files().path(file, engine::BaseDir::resource));
    if (img) {
      img->setSize(w, h);
      img->x = cx;
      img->y = cy;
    }
    return img;
  };
  auto up = image("content/button.png");
  auto over = image("content/button-over.png");
  if (over) over->isVisible = false;
  engine::Text::Options to;
  to.text = options.label;
  to.font = app.fonts().hvnFontHeavy;
  to.fontSize = options.fontSize;
  auto text = rt.newText(button.get(), to);
  text->x = cx;
  text->y = cy;
  const ColorList white{255}, grey{128};
  app.utils().setTextColor(text, white);
  // The handler lives in the button, which holds these children; weak pointers avoid tying their
  // lifetimes to it.
  std::weak_ptr<engine::Image> wUp = up, wOver = over;
  std::weak_ptr<engine::Text> wText = text;
  // The button may outlive the app: it reaches the app only while the app is alive.
  App* owner = &app;
  std::weak_ptr<const void> alive = app.aliveToken();
  auto onRelease = options.onRelease, onPress = options.onPress;
  button->onEvent = [owner, alive, wUp, wOver, wText, white, grey, onRelease,
                     onPress](const engine::ButtonWidget::Event& e) {
    // Must come before `owner` is used: that is a raw pointer, valid only while the token lives.
    if (!alive.lock()) return true;
    // A finger sliding off shows the up image again, and sliding back on shows the pressed one.
    const bool pressed = e.phase == "press" || (e.phase == "moved" && e.target && e.target->isPressed());
    if (auto u = wUp.lock()) u->isVisible = !pressed;
    if (auto v = wOver.lock()) v->isVisible = pressed;
    if (auto t = wText.lock()) owner->utils().setTextColor(t, pressed ? grey : white);
    if (e.phase == "press" && onPress) onPress();
    if (e.phase == "release" && onRelease) onRelease();
    return true;
  };
  return button;
}

}  // namespace game
