/*
 * Builds a pause panel on top of a Popup base, sized as a share of the content area, and hands it
 * back hidden. The buttons act through callbacks that hold the base weakly and carry their own
 * copy of the menu command, so they need no PausePopup pointer. Showing, hiding and removal are
 * all forwarded to the base.
 */
#include "popups/pause.h"

#include "app.h"
#include "modules/plainButton.h"
#include "startup/fonts.h"
#include "startup/utils.h"

namespace game {

namespace {

constexpr double kButtonW = 75, kButtonH = 40;
constexpr const char* kFiller =
    "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et "
    "dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip.";

// A plain button of the pause popup's size, centred on (cx, cy).
engine::ButtonWidgetPtr imageButton(App& app, const std::string& label, double cx, double cy,
                                    std::function<void()> onRelease) {
  PlainButtonOptions o;
  o.label = label;
  // Turns the centre into a top-left corner: a cx of 160 gives left 122.5, which is 160 - 75 / 2.
  o.left = cx - kButtonW / 2;
  o.top = cy - kButtonH / 2;
  o.width = kButtonW;
  o.height = kButtonH;
  o.onRelease = std::move(onRelease);
  return plainButton(app, o);
}

}  // namespace

std::shared_ptr<PausePopup> PausePopup::create(App& app) {
  std::shared_ptr<PausePopup> p(new PausePopup());
  const double cw = engine::ScreenMetrics::contentWidth, ch = engine::ScreenMetrics::contentHeight;
  p->_base = Popup::create(app, 0.83 * cw, 0.8 * ch);
  p->gotoMainMenu_ = app.utils().gotoScene("scenes.mainMenu");
  // The base holds the buttons, so a strong pointer in their callbacks could keep the popup alive
  // through its own children.
  std::weak_ptr<Popup> base = p->_base;
  Command toMenu = p->gotoMainMenu_;
  p->_insert(imageButton(app, "Resume", cw / 2, 0.35 * ch,
                         [base] {
                           if (auto b = base.lock()) b->hide();
                         }),
             true);
  // Hides the popup before the scene change starts; an empty command just leaves it hidden.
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
  // Popup::create hid the base before these children existed, and _insert leaves visibility alone,
  // so this second hide covers them.
  p->_base->hide();
  return p;
}

}  // namespace game
