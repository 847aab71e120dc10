// The rows of the options list and their touches.
#include "app.h"
#include "audio/audio.h"
#include "modules/moduleText.h"
#include "modules/scrollers/settingsScroller.h"
#include "spriteVane/atlasManager.h"
#include "startup/fonts.h"
#include "startup/utils.h"

namespace game {

namespace {

constexpr const char* kFamily = "content.atlasses.pallixSheet";

engine::sprite::SpriteGroupPtr sprite(engine::Group& parent, const std::string& set, engine::ReferencePoint rp,
                                      double x, double y) {
  auto s = app().atlasManager().get(kFamily, true)->newSpriteGroup(set, true, &parent);
  if (!s) return nullptr;
  s->setReferencePoint(rp);
  s->x = x;
  s->y = y;
  return s;
}

// The look of one pressable state: its image, its pressed twin and what moves with it.
struct PressLook {
  std::weak_ptr<engine::DisplayObject> up, down, content;
  void set(bool pressed) const {
    if (auto u = up.lock()) u->alpha = pressed ? 0.0 : 1.0;
    if (auto d = down.lock()) d->alpha = pressed ? 1.0 : 0.0;
    if (auto c = content.lock()) c->y = pressed ? SettingsScroller::embossShift : 0.0;
  }
  bool inside(double x, double y) const {
    auto d = down.lock();
    return d && Utils::withinBounds(x, y, d->contentBounds());
  }
};

// The row tiles behind a button or toggle, and the hit area over the button image.
engine::ButtonWidgetPtr rowBase(engine::TableRenderEvent& e, const std::string& buttonImg) {
  App& a = app();
  engine::Group& view = *e.view;
  const double w = e.width, h = e.height;
  sprite(view, "popupTile", engine::ReferencePoint::TopCenter, w / 2 + 1, 0);
  sprite(view, "popupTile", engine::ReferencePoint::BottomCenter, w / 2 + 1, h + 4);
  auto probe = a.atlasManager().get(kFamily, true)->newSpriteGroup(buttonImg, true, nullptr);
  const double bw = probe ? probe->width() * 0.5 : w, bh = probe ? probe->height() * 0.5 : h;
  TemplateButtonOptions to;
  to.cornerRadius = 30;
  return a.utils().createTemplateButton(w / 2 - bw / 2, h / 2 - bh / 2, bw, bh, to);
}

struct IconAndLabel {
  engine::GroupPtr content;
  std::shared_ptr<engine::Text> label;
};

// `labelRight`: where the label must end (the button's edge, or a toggle's mark).
IconAndLabel iconAndLabel(engine::Group& parent, const SettingsScroller::Row& row, double w, double h,
                          double labelRight) {
  App& a = app();
  Fonts& f = a.fonts();
  auto content = engine::Group::create(&parent);
  if (!row.Icon.empty()) sprite(*content, row.Icon, engine::ReferencePoint::Center, SettingsScroller::buttonIconX * w, h / 2);
  auto label = moduleText(*content, row.Name, f.hvnFontHeavy, 17, f.white);
  fitTextWidth(*label, labelRight - SettingsScroller::labelX * w);
  label->setReferencePoint(engine::ReferencePoint::CenterLeft);
  label->x = SettingsScroller::labelX * w;
  label->y = h / 2;
  return {content, label};
}

}  // namespace

void SettingsScroller::drawRow(engine::TableRenderEvent& e, const Row& row) {
  App& a = app();
  Fonts& f = a.fonts();
  engine::Group& view = *e.view;
  const double w = e.width, h = e.height;
  switch (row.kind) {
    case RowKind::blank:
      return;
    case RowKind::header: {
      // Drawn at half scale, its right edge meets the content area's.
      if (auto probe = a.atlasManager().get(kFamily, true)->newSpriteGroup("popupHeaderNormal", true, nullptr))
        sprite(view, "popupHeaderNormal", engine::ReferencePoint::TopLeft,
               engine::ScreenMetrics::contentWidth - probe->width() / 2, 0);
      auto t = moduleText(view, row.Title, f.universFont, 14, f.brown);
      t->setReferencePoint(engine::ReferencePoint::CenterLeft);
      t->x = 18;  // on the band's face, clear of the panel's side border
      t->y = 0.4 * h;
      view.toBack();
      return;
    }
    case RowKind::footer:
      sprite(view, "popupBottom", engine::ReferencePoint::TopLeft, 8, 0);
      view.toBack();
      return;
    case RowKind::version: {
      auto t = moduleText(view, row.versionText, f.hvnFontBold, 10, f.brown);
      addReadingRim(*t, kDeepRim, 0.6);  // below the panel, on the green background
      t->setReferencePoint(engine::ReferencePoint::Center);
      t->x = w / 2;
      t->y = h / 2;
      return;
    }
    case RowKind::button:
      drawButtonRow(e, row);
      return;
    case RowKind::toggle:
      drawToggleRow(e, row);
      return;
  }
}

void SettingsScroller::drawButtonRow(engine::TableRenderEvent& e, const Row& row) {
  engine::Group& view = *e.view;
  const double w = e.width, h = e.height;
  auto area = rowBase(e, row.ButtonImg);
  auto img = sprite(view, row.ButtonImg, engine::ReferencePoint::Center, w / 2, h / 2);
  view.insert(area);
  auto down = sprite(view, row.ButtonImg + "Pressed", engine::ReferencePoint::Center, w / 2, h / 2);
  if (down) down->alpha = 0;
  // A long label shrinks to end well inside the button's rim, not a few pixels from it.
  const double buttonRight = img ? w / 2 + img->width() / 4 - 14 : w;
  auto content = iconAndLabel(view, row, w, h, buttonRight).content;
  view.toFront();

  PressLook look{img, down, content};
  std::weak_ptr<BaseModule> weak = weak_from_this();
  auto released = row.Released;
  area->onEvent = [weak, look, released](const engine::ButtonWidget::Event& ev) {
    auto self = std::static_pointer_cast<SettingsScroller>(weak.lock());
    if (!self || self->popupOpen_) return true;
    if (ev.phase == "press") {
      look.set(true);
      return true;
    }
    if (ev.phase == "release") {
      app().audio().play("Softkey");
      look.set(false);
      if (released) released();
      return true;
    }
    if (ev.phase == "cancelled") {
      look.set(false);
      return true;
    }
    if (!look.inside(ev.x, ev.y)) {
      look.set(false);
      if (self->_tableView) self->_tableView->takeFocus(ev);
      return false;
    }
    return true;
  };
}

void SettingsScroller::drawToggleRow(engine::TableRenderEvent& e, const Row& row) {
  engine::Group& view = *e.view;
  const double w = e.width, h = e.height;
  auto area = rowBase(e, "buttonGreen");
  view.insert(area);
  auto state = [&](const char* img, const char* mark) {
    auto g = engine::Group::create(&view);
    auto up = sprite(*g, img, engine::ReferencePoint::Center, w / 2, h / 2);
    auto down = sprite(*g, std::string(img) + "Pressed", engine::ReferencePoint::Center, w / 2, h / 2);
    if (down) down->alpha = 0;
    auto content = engine::Group::create(g.get());
    sprite(*content, mark, engine::ReferencePoint::Center, 0.75 * w, h / 2);
    return std::make_pair(g, PressLook{up, down, content});
  };
  auto [onGroup, onLook] = state("buttonGreen", "iconOnGreen");
  auto [offGroup, offLook] = state("buttonGrey", "iconOff");
  // The label ends before the on or off mark (96 wide at layout scale).
  auto [content, label] = iconAndLabel(view, row, w, h, 0.75 * w - 24 - 4);
  // Set smaller to end before the mark, the white label reads on the light grey switch, and on
  // the green one, only with a near-black rim.
  addReadingRim(*label, kDeepRim, 1.0);
  const bool value = row.Get && row.Get();
  (value ? offGroup : onGroup)->alpha = 0;

  std::weak_ptr<BaseModule> weak = weak_from_this();
  std::weak_ptr<engine::Group> weakOn = onGroup, weakOff = offGroup;
  std::weak_ptr<engine::DisplayObject> weakContent = content;
  Row record = row;
  area->onEvent = [weak, record, onLook, offLook, weakOn, weakOff, weakContent](
                      const engine::ButtonWidget::Event& ev) mutable {
    Row& row = record;
    auto self = std::static_pointer_cast<SettingsScroller>(weak.lock());
    if (!self || self->popupOpen_) return true;
    const bool value = row.Get && row.Get();
    const PressLook& look = value ? onLook : offLook;
    auto shift = [&](bool pressed) {
      look.set(pressed);
      if (auto c = weakContent.lock()) c->y = pressed ? embossShift : 0.0;
    };
    if (ev.phase == "press") {
      shift(true);
      return true;
    }
    if (ev.phase == "release") {
      shift(false);
      if (row.Trigger) {
        row.Trigger(row);
      } else {
        auto shown = value ? weakOn.lock() : weakOff.lock(), other = value ? weakOff.lock() : weakOn.lock();
        if (shown) shown->alpha = 0;
        if (other) other->alpha = 1;
        if (row.Set) row.Set(!value);
      }
      // Last, after the change: switching the sound off is silent, switching it on clicks.
      app().audio().play("Softkey");
      return true;
    }
    if (ev.phase == "cancelled") {
      shift(false);
      return true;
    }
    if (!look.inside(ev.x, ev.y)) {
      shift(false);
      if (self->_tableView) self->_tableView->takeFocus(ev);
      return false;
    }
    return true;
  };
}

}  // namespace game
