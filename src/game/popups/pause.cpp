#include "popups/pause.h"

#include "app.h"
#include "engine/widgets/buttonWidget.h"
#include "startup/fonts.h"
#include "startup/utils.h"

namespace game {

namespace {

constexpr double kButtonW = 75, kButtonH = 40;
constexpr const char* kFiller =
    "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et "
    "dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip.";

// The engine's button widget dressed with the two button images and a label: white while
// up, grey while pressed. `onRelease` runs for a touch that ends on the button.
engine::ButtonWidgetPtr imageButton(App& app, const std::string& label, double cx, double cy,
                                    std::function<void()> onRelease) {
  auto& rt = app.rt();
  engine::ButtonWidget::Options o;
  o.left = cx - kButtonW / 2;
  o.top = cy - kButtonH / 2;
  o.width = kButtonW;
  o.height = kButtonH;
  o.id = label;
  o.defaultColor = o.overColor = engine::Color{1, 1, 1, 0};
  auto button = engine::ButtonWidget::create(rt, o);
  button->face()->isHitTestable = true;
  auto image = [&](const char* file) {
    auto img = rt.newImage(button.get(), rt.files().path(file, engine::BaseDir::resource));
    if (img) {
      img->setSize(kButtonW, kButtonH);
      img->x = cx;
      img->y = cy;
    }
    return img;
  };
  auto up = image("content/button.png");
  auto over = image("content/button-over.png");
  if (over) over->isVisible = false;
  engine::Text::Options to;
  to.text = label;
  to.font = app.fonts().hvnFontHeavy;
  auto text = rt.newText(button.get(), to);
  text->x = cx;
  text->y = cy;
  const ColorList white{255}, grey{128};
  app.utils().setTextColor(text, white);
  std::weak_ptr<engine::Image> wUp = up, wOver = over;
  std::weak_ptr<engine::Text> wText = text;
  // The button may outlive the app: it reaches the app only while the app is alive.
  App* owner = &app;
  std::weak_ptr<const void> alive = app.aliveToken();
  button->onEvent = [owner, alive, wUp, wOver, wText, white, grey, onRelease](const engine::ButtonWidget::Event& e) {
    if (!alive.lock()) return true;
    const bool pressed = e.phase == "press" || (e.phase == "moved" && e.target && e.target->isPressed());
    if (auto u = wUp.lock()) u->isVisible = !pressed;
    if (auto v = wOver.lock()) v->isVisible = pressed;
    if (auto t = wText.lock()) owner->utils().setTextColor(t, pressed ? grey : white);
    if (e.phase == "release" && onRelease) onRelease();
    return true;
  };
  return button;
}

}  // namespace

std::shared_ptr<PausePopup> PausePopup::create(App& app) {
  std::shared_ptr<PausePopup> p(new PausePopup());
  const double cw = engine::ScreenMetrics::contentWidth, ch = engine::ScreenMetrics::contentHeight;
  p->_base = Popup::create(app, 0.83 * cw, 0.8 * ch);
  p->gotoMainMenu_ = app.utils().gotoScene("scenes.mainMenu");
  std::weak_ptr<Popup> base = p->_base;
  Command toMenu = p->gotoMainMenu_;
  p->_insert(imageButton(app, "Resume", cw / 2, 0.35 * ch,
                         [base] {
                           if (auto b = base.lock()) b->hide();
                         }),
             true);
  p->_insert(imageButton(app, "Main Menu", cw / 2, 0.45 * ch,
                         [base, toMenu] {
                           if (auto b = base.lock()) b->hide();
                           if (toMenu) toMenu();
                         }),
             true);
  engine::Text::Options to;
  to.text = kFiller;
  to.font = app.fonts().hvnFontHeavy;
  to.fontSize = 12;
  to.boxWidth = 0.6 * cw;
  to.boxHeight = 0.4 * ch;
  auto paragraph = app.rt().newText(nullptr, to);
  paragraph->setReferencePoint(engine::ReferencePoint::TopLeft);
  paragraph->x = 0.22 * cw;
  paragraph->y = 0.55 * ch;
  paragraph->setTextColor(1, 0, 0);
  p->_insert(paragraph);
  p->_base->hide();
  return p;
}

}  // namespace game
