// The usage-sharing consent popup of the options list: it explains the change and asks; only
// Yes changes the value.
#include "app.h"
#include "audio/audio.h"
#include "lang/hal.h"
#include "modules/layoutModule.h"
#include "modules/moduleText.h"
#include "modules/scrollers/settingsScroller.h"
#include "startup/fonts.h"
#include "startup/utils.h"

namespace game {

namespace {

// The consent popup's display group with its layout, on the stage above the whole scene.
class DataUsagePopup : public BaseModule {
 public:
  static std::shared_ptr<DataUsagePopup> create(const ModuleParams& p) { return instantiate<DataUsagePopup>(p); }
  // Set by the opener after creation, because the layout needs this popup as its parent group.
  std::shared_ptr<LayoutModule> layout;
  void removeSelf() override {
    // The layout goes first, while the popup group it was built in is still there.
    if (layout) layout->removeSelf();
    layout.reset();
    BaseModule::removeSelf();
  }

 protected:
  friend struct game::ClassAccess;
  DataUsagePopup() = default;
};

std::shared_ptr<engine::Text> boxed(engine::Group& parent, const std::string& text, const std::string& font, double size,
                                    const ColorList& color, double width, engine::ReferencePoint rp, double x,
                                    double y) {
  auto t = moduleText(parent, text, font, size, color, width, 0);
  t->setAlign(engine::TextAlign::center);
  t->setReferencePoint(rp);
  t->x = x;
  t->y = y;
  return t;
}

}  // namespace

// Reads the row's value once, picks the Disable or Enable texts from it and wires both buttons.
// Yes writes the opposite of the value read at opening; No only closes.
void SettingsScroller::openDataUsagePopup(const Row& row) {
  App& a = app();
  Fonts& f = a.fonts();
  Hal& hal = a.hal();
  openPopupSlot();
  ModuleParams mp;
  mp.group = a.rt().stage();
  auto popup = DataUsagePopup::create(mp);
  // The new popup is stored in _popup only further down, so this call cannot reach it through that
  // member.
  removePopup();
  LayoutParams lp;
  lp.group = *popup;
  lp.layoutFile = "content.layouts.dataSharingLayout";
  popup->layout = LayoutModule::create(lp);
  _popup = popup;
  auto& layout = *popup->layout;
  // A missing layout element gives default bounds, so the texts and buttons are still created.
  auto bounds = [&](const char* name) {
    return layout.element(name) ? layout.getBounds(name, true) : VaneBounds{};
  };

  // A row without a getter counts as off and gets the Enable texts.
  const bool on = row.Get && row.Get();
  engine::Group& g = *popup->group();
  const VaneBounds header = bounds("inst_popupHeaderNormal");
  auto title = moduleText(g, hal.text(on ? "DataSharing_Disable_Title" : "DataSharing_Enable_Title"), f.universFont, 14,
                          f.brown, header.w - 16, 0);
  title->setAlign(engine::TextAlign::center);
  title->setReferencePoint(engine::ReferencePoint::TopLeft);
  // The 8 units here and the 16 taken off the width leave equal margins: a header 300 wide gives a
  // text box of 284.
  title->x = header.x + 8;
  title->y = header.y;
  boxed(g, on ? "" : hal.text("DataSharing_Enable_Message1"), f.hvnFontHeavy, 12, f.brown, 0.75 * header.w,
        engine::ReferencePoint::TopCenter, header.x + header.w / 2, header.y + 24);
  const VaneBounds window = bounds("inst_popupPunchOutWindowTile01");
  addReadingRim(*boxed(g, hal.text(on ? "DataSharing_Disable_Message" : "DataSharing_Enable_Message2"), f.hvnFontBold,
                       12, f.green, 0.75 * window.w, engine::ReferencePoint::TopCenter, window.x + window.w / 2,
                       window.y - 4),
                kGreenRim, 0.6);
  const VaneBounds tile = bounds("inst_popupTile04");
  auto prompt = moduleText(g, hal.text(on ? "DataSharing_Disable_Prompt" : "DataSharing_Enable_Prompt"), f.hvnFontHeavy,
                           12, f.brown);
  prompt->setReferencePoint(engine::ReferencePoint::TopCenter);
  prompt->x = tile.x + tile.w / 2;
  prompt->y = tile.y + 16;

  std::weak_ptr<BaseModule> weak = weak_from_this();
  for (int yes = 0; yes < 2; ++yes) {
    const char* name = yes ? "inst_buttonYes" : "inst_buttonNo";
    const VaneBounds b = bounds(name);
    // The layout's sprite button supplies the look and the pressed state, while the template
    // button created below receives the touches.
    auto kit = layout.button(name);
    TemplateButtonOptions to;
    to.cornerRadius = 30;
    auto area = a.utils().createTemplateButton(b.x, b.y, b.w, b.h, to);
    g.insert(area);
    // The label has its own group so that the pressed look can shift it by 2 units and return it
    // to 0 without knowing where the text sits.
    auto label = engine::Group::create(&g);
    auto text = moduleText(*label, hal.text(yes ? "PopUp_Yes_Button" : "PopUp_No_Button"), f.hvnFontHeavy, 14, f.white);
    text->setReferencePoint(engine::ReferencePoint::Center);
    text->x = b.x + b.w / 2 + 8;
    text->y = b.y + b.h / 2 - 2;
    std::weak_ptr<engine::sprite::SpriteButton> weakKit = kit;
    std::weak_ptr<engine::Group> weakLabel = label;
    // The handler is stored on the area itself, so capturing the area strongly would keep it alive
    // through its own callback.
    std::weak_ptr<engine::ButtonWidget> weakArea = area;
    auto look = [weakKit, weakLabel](bool down) {
      if (auto k = weakKit.lock()) down ? k->showDown() : k->showUp();
      if (auto l = weakLabel.lock()) l->y = down ? 2.0 : 0.0;
    };
    const bool isYes = yes == 1;
    // row is captured as a copy, since the reference passed in need not outlive this call, while
    // the handler runs later.
    area->onEvent = [weak, look, weakKit, weakArea, isYes, row, on](const engine::ButtonWidget::Event& ev) {
      auto self = std::static_pointer_cast<SettingsScroller>(weak.lock());
      if (!self) return true;
      auto kit = weakKit.lock();
      // Read before look changes the state; it tells whether the press still holds when the
      // release arrives.
      const bool down = kit && kit->state() == engine::sprite::SpriteButton::State::down;
      if (ev.phase == "press") {
        look(true);
      } else if (ev.phase == "moved") {
        // Once the touch leaves the button, coming back does not press it again.
        auto area = weakArea.lock();
        // Leaving the area puts the sprite back up, and only a press puts it down again. Press,
        // slide off, slide back and release therefore finds down false and does nothing, leaving
        // the popup open.
        if (area && !Utils::withinBounds(ev.x, ev.y, area->contentBounds())) look(false);
      } else if (ev.phase == "release") {
        if (!down) return true;
        app().audio().play("Softkey");
        look(false);
        if (isYes && row.Set) {
          // The value is written before the toggles are refreshed, so the refresh can pick up the
          // new one.
          row.Set(!on);
          self->refreshToggles();
        }
        // Closing comes last, after the look and the row have been used, and happens for both
        // answers.
        self->closePopup();
      } else {
        // Any other phase, such as a cancelled touch, restores the raised look without choosing an
        // answer.
        look(false);
      }
      return true;
    };
  }
}

}  // namespace game
