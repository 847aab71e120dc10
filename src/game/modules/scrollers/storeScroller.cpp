#include "modules/scrollers/storeScroller.h"

#include "app.h"
#include "audio/audio.h"
#include "data/playerData.h"
#include "discovery/discovery.h"
#include "engine/sprite/spriteFactory.h"
#include "lang/hal.h"
#include "modules/moduleText.h"
#include "network/screenLinks.h"
#include "spriteVane/atlasManager.h"
#include "startup/fonts.h"
#include "startup/settings.h"
#include "startup/utils.h"
#include "store/store.h"
#include "storyboard/sceneOptions.h"
#include "storyboard/storyboard.h"

namespace game {

namespace {

constexpr const char* kFamily = "content.atlasses.pallixSheet";
constexpr const char* kStoreScene = "scenes.store";
using RP = engine::ReferencePoint;
using SpritePtr = std::shared_ptr<engine::sprite::SpriteGroup>;

// Row geometry in content units: the row art is 306 wide, centred on the 320-unit list.
constexpr double kRowLeft = 7, kRowWidth = 306;
constexpr double kIconSize = 50, kIconLeft = kRowLeft + 8;
constexpr double kTextLeft = kIconLeft + kIconSize + 8;
constexpr double kTagWidth = 90, kTagRight = kRowLeft + kRowWidth - 8;

SpritePtr sprite(App& a, const std::string& set, engine::Group* parent, double x, double y) {
  auto factory = a.atlasManager().get(kFamily);
  auto s = factory && factory->hasSet(set) ? factory->newSpriteGroup(set, true, parent) : nullptr;
  if (s) {
    s->x = x;
    s->y = y;
  }
  return s;
}

std::shared_ptr<engine::Text> text(engine::Group& parent, const std::string& value, const std::string& font,
                                   double size, const ColorList& color, RP rp, double x, double y) {
  auto t = moduleText(parent, value, font, size, color);
  t->setReferencePoint(rp);
  t->x = x;
  t->y = y;
  return t;
}

// Shortens a one-line text with "..." until it is no wider than `width`.
void cutToWidth(engine::Text& t, double width) {
  std::string value = t.text();
  if (t.width() <= width) return;
  const RP rp = t.referencePoint();
  const double x = t.x, y = t.y;
  std::size_t n = Utils::characterCount(value);
  while (n > 0 && t.width() > width) {
    --n;
    t.setText(Utils::firstCharacters(value, n) + "...");
  }
  t.setReferencePoint(rp);
  t.x = x;
  t.y = y;
}

// A product's name keeps every word where it can: it shrinks to fit one line, then wraps onto
// two smaller lines above the description, and only then is cut ("Accelerate Economy Level 1"
// and "... Level 2" cut on one line read the same).
void fitTitle(engine::Text& t, double width, double y) {
  fitTextWidth(t, width, 0.75 * t.options().fontSize);
  if (t.width() <= width) return;
  const std::string font = t.options().font;
  for (double size = 12; size >= 10; size -= 1) {
    t.setFont(font, size);
    t.setBox(width, 0);
    bool fits = t.lines().size() <= 2;
    for (double w : t.lineWidths()) fits = fits && w <= width;
    if (fits) break;
  }
  t.setReferencePoint(RP::CenterLeft);
  t.x = kTextLeft;
  // Two lines sit higher, so that the lower one stays clear of the description.
  t.y = t.lines().size() > 1 ? y - 0.2 * t.height() : y;
  if (t.lines().size() > 2) {
    t.setBox(0, 0);
    cutToWidth(t, width);
  }
}

// The pressed and normal looks of a row's button.
struct Look {
  std::weak_ptr<engine::DisplayObject> up, down, content;
  bool pressed = false;
  void set(bool press) {
    if (press == pressed) return;
    pressed = press;
    if (auto u = up.lock()) u->isVisible = !press;
    if (auto d = down.lock()) d->isVisible = press;
    if (auto c = content.lock()) c->y += press ? StoreScroller::embossShift : -StoreScroller::embossShift;
  }
};

// The hit area of a pressable row: the pressed look while held, `onRelease` at the release,
// and a drag off the row hands the touch to the list, which scrolls.
void addPressArea(StoreScroller& owner, engine::TableRenderEvent& e, const std::shared_ptr<Look>& look, double height,
                  std::function<void(StoreScroller&)> onRelease) {
  auto area = app().utils().createTemplateButton(kRowLeft, 0, kRowWidth, height);
  e.view->insert(area);
  std::weak_ptr<BaseModule> weak = owner.weak_from_this();
  std::weak_ptr<engine::ButtonWidget> weakArea = area;
  area->onEvent = [weak, look, weakArea, onRelease = std::move(onRelease)](const engine::ButtonWidget::Event& ev) {
    auto self = std::static_pointer_cast<StoreScroller>(weak.lock());
    auto area = weakArea.lock();
    if (!self || !area) return false;
    if (ev.phase == "press") {
      look->set(true);
      return true;
    }
    if (ev.phase == "release") {
      app().audio().play("Softkey");
      look->set(false);
      onRelease(*self);
      return true;
    }
    if (ev.phase == "cancelled") {
      look->set(false);
      return true;
    }
    if (!Utils::withinBounds(ev.x, ev.y, area->contentBounds())) {
      look->set(false);
      if (self->tableView()) self->tableView()->takeFocus(ev);
      return false;
    }
    return true;
  };
}

}  // namespace

std::shared_ptr<StoreScroller> StoreScroller::create(const Params& params) {
  return instantiate<StoreScroller>(params);
}

void StoreScroller::build(const Params& params) {
  BaseModule::build(params);
  App& a = app();
  const auto& screen = a.rt().screen();
  double width = params.width.value_or(screen.contentWidth - params.left);
  double height = params.height.value_or(screen.contentHeight - params.top);
  Fonts& f = a.fonts();
  _loadingTxt = text(*group_, a.hal().text("Store_Loading"), f.hvnFontBold, 21, f.brown, RP::Center,
                     screen.contentWidth / 2, screen.contentHeight / 2);
  loadingLeft_ = _loadingTxt->contentBounds().xMin;
  loadingY_ = screen.contentHeight / 2;
  _loadingTxt->isVisible = false;
  engine::TableView::Options o;
  // The scroller convention: the list runs from the screen's own top edge to its bottom
  // edge, so a screen taller than the content area shows no empty band above or below it.
  o.left = params.left;
  o.top = screen.screenOriginY + params.top;
  o.width = width;
  o.height = height + (a.utils().getFullscreenHeight() - screen.contentHeight);
  o.hideBackground = true;
  _tableView = engine::TableView::create(a.rt(), o);
  insert(_tableView, true);
  FacebookPromptParams pp;
  pp.group = *this;
  pp.fbLogInCmd = [&a] {
    if (SocialInterface* social = a.screenLinks().links().social) social->guestFacebookLogin();
  };
  _guestFacebookMTXPrompt = FacebookMTXPrompt::create(pp);
  _guestFacebookMTXPrompt->hide();
}

bool StoreScroller::inStore() const {
  return !removed_ && app().storyboard().getCurrentSceneName() == kStoreScene;
}

void StoreScroller::onEnter() {
  if (_tableView) _tableView->scrollToY(0);
  update();
}

void StoreScroller::update() {
  if (removed_) return;
  if (_loadingTxt) _loadingTxt->isVisible = true;
  animateLoadingText();
  std::weak_ptr<BaseModule> weak = weak_from_this();
  app().store().getItems([weak](const std::vector<MtxProduct>& products, const engine::Json& info) {
    if (auto self = std::static_pointer_cast<StoreScroller>(weak.lock())) self->_onItemsReceived(products, info);
  });
}

void StoreScroller::animateLoadingText() {
  dots_.cancel();
  tick(1);
}

void StoreScroller::tick(int count) {
  if (removed_ || !_loadingTxt || !_loadingTxt->isVisible) return;
  _loadingTxt->setText(app().hal().text("Store_Loading") + std::string(static_cast<std::size_t>(count), '.'));
  _loadingTxt->setReferencePoint(RP::CenterLeft);
  _loadingTxt->x = loadingLeft_;
  _loadingTxt->y = loadingY_;
  std::weak_ptr<BaseModule> weak = weak_from_this();
  int next = count % 3 + 1;
  dots_ = app().rt().performWithDelay(loadingPeriodMs, [weak, next] {
    if (auto self = std::static_pointer_cast<StoreScroller>(weak.lock())) self->tick(next);
  });
}

void StoreScroller::_onItemsReceived(const std::vector<MtxProduct>& products, const engine::Json& info) {
  if (removed_) return;
  App& a = app();
  if (_loadingTxt) _loadingTxt->isVisible = false;
  std::vector<StoreRow> planned;
  if (a.store().isAvailable() && !products.empty()) planned = planStoreRows(info, [&a](const engine::Json& id) {
    return a.store().getItem(id);
  }, [&a](const engine::Json& id) { return a.store().isGranted(id); });
  bool anyProduct = false;
  for (const auto& r : planned) anyProduct = anyProduct || r.kind == StoreRow::Kind::item;
  // A store whose file offers none of the products the SDK lists has nothing to sell.
  if (anyProduct) {
    generateTableView(products, info);
    return;
  }
  if (!inStore()) return;
  Hal& hal = a.hal();
  std::weak_ptr<BaseModule> weak = weak_from_this();
  a.utils().showAlert(hal.text("PopUp_NoStore_Title"), hal.text("PopUp_NoStore_Message"),
                      {hal.text("PopUp_NoStore_Ok_Button")}, [weak](const engine::AlertResult&) {
                        auto self = std::static_pointer_cast<StoreScroller>(weak.lock());
                        if (self && self->inStore()) self->goBack(false);
                      });
}

void StoreScroller::goBack(bool delayed) {
  App& a = app();
  SceneOptions o;
  o.effect = "slideRight";
  std::string previous = a.storyboard().getPrevious();
  if (delayed) {
    a.utils().delayedGotoScene(1, previous, o);
  } else {
    o.immediate = true;
    a.utils().gotoScene(previous, o);
  }
}

void StoreScroller::clear() {
  if (_tableView) _tableView->deleteAllRows();
  rows_.clear();
}

void StoreScroller::generateTableView(const std::vector<MtxProduct>&, const engine::Json& info) {
  App& a = app();
  a.utils().log("GFX", "StoreScroller: generateTableView");
  clear();
  rows_ = planStoreRows(
      info, [&a](const engine::Json& id) { return a.store().getItem(id); },
      [&a](const engine::Json& id) { return a.store().isGranted(id); },
      [&a](const std::string& what) { a.utils().log("STORE", "store list: skipped " + what); });
  std::weak_ptr<BaseModule> weak = weak_from_this();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    engine::TableRowSpec s;
    s.height = rows_[i].height;
    s.rowColor = s.lineColor = {0, 0, 0, 0};
    s.id = static_cast<int>(i);
    StoreRow::Kind kind = rows_[i].kind;
    if (kind != StoreRow::Kind::blank)
      s.onRender = [weak, i](engine::TableRenderEvent& e) {
        auto self = std::static_pointer_cast<StoreScroller>(weak.lock());
        if (!self || i >= self->rows_.size()) return;
        const StoreRow& row = self->rows_[i];
        switch (row.kind) {
          case StoreRow::Kind::header: self->renderHeaderRow(e, row); break;
          case StoreRow::Kind::footer: self->renderFooterRow(e); break;
          case StoreRow::Kind::item: self->renderItemRow(e, row); break;
          case StoreRow::Kind::restore: self->renderRestoreRow(e); break;
          case StoreRow::Kind::blank: break;
        }
      };
    _tableView->insertRow(std::move(s));
  }
}

// --- rows

void StoreScroller::renderHeaderRow(engine::TableRenderEvent& e, const StoreRow& row) {
  App& a = app();
  sprite(a, "popupHeaderNormal", e.view.get(), 1, 0);
  std::string title = row.nameId.empty() ? "" : a.hal().get(row.nameId).value_or("");
  if (title.empty()) title = row.name;
  auto t = text(*e.view, storeDisplayText(title), a.fonts().universFont, 14, a.fonts().brown, RP::CenterLeft,
                kRowLeft + 12, 0.35 * e.height);
  cutToWidth(*t, kRowWidth - 24);
  e.view->toBack();
}

void StoreScroller::renderFooterRow(engine::TableRenderEvent& e) {
  sprite(app(), "popupBottom", e.view.get(), kRowLeft, 0);
  e.view->toBack();
}

void StoreScroller::renderItemRow(engine::TableRenderEvent& e, const StoreRow& row) {
  App& a = app();
  Fonts& f = a.fonts();
  const bool owned = row.style == StoreRow::Style::owned;
  const char* set = row.style == StoreRow::Style::consumable ? "popupTurnButton"
                    : owned                                  ? "popupFinishedButton"
                                                             : "popupWaitButton";
  auto bg = sprite(a, set, e.view.get(), kRowLeft, 0);
  if (bg && row.style == StoreRow::Style::forSale) {
    // Mirrored in place at its drawn scale: its right edge where its left edge was.
    bg->xScale = -bg->xScale;
    bg->x = kRowLeft + kRowWidth;
  }
  const ColorList& descColour = row.style == StoreRow::Style::consumable ? f.lightGreen : owned ? f.cream : f.brown;
  auto content = engine::Group::create();
  // The icon arrives later; a row drawn anew or gone by then drops it.
  std::weak_ptr<engine::Group> weakView = e.view;
  double h = e.height;
  a.store().getImage(row.entry, [weakView, h](engine::DisplayObjectPtr icon) {
    auto view = weakView.lock();
    if (!icon) return;
    if (!view || view->isRemoved()) {
      icon->removeSelf();
      return;
    }
    view->insert(icon);
    double w = icon->width(), ih = icon->height();
    if (w > 0 && ih > 0) {
      icon->xScale = kIconSize / w;
      icon->yScale = kIconSize / ih;
    }
    icon->setReferencePoint(engine::ReferencePoint::CenterLeft);
    icon->x = kIconLeft;
    icon->y = 0.48 * h;
  });
  double textRight = owned ? kRowLeft + kRowWidth - 40 : kTagRight - kTagWidth - 4;
  auto title = text(*e.view, storeDisplayText(row.product.title), f.hvnFontHeavy, 15, f.white, RP::CenterLeft,
                    kTextLeft, 0.36 * h);
  fitTitle(*title, textRight - kTextLeft, 0.36 * h);
  auto desc = text(*e.view, storeDisplayText(row.product.desc), f.hvnFontBold, 10, descColour, RP::CenterLeft,
                   kTextLeft, 0.62 * h);
  cutToWidth(*desc, textRight - kTextLeft);
  if (owned) {
    sprite(a, "iconResultCheck", e.view.get(), kRowLeft + kRowWidth - 36, 0.48 * h - 13);
    return;  // no hit area: every touch goes to the list, so a drag scrolls it
  }
  auto up = sprite(a, "buttonPriceTag", e.view.get(), kTagRight - kTagWidth, 0.48 * h - 14);
  auto down = sprite(a, "buttonPriceTagPressed", e.view.get(), kTagRight - kTagWidth, 0.48 * h - 14);
  if (down) down->isVisible = false;
  e.view->insert(content);
  auto price = text(*content, storePriceText(row.product, row.entry), f.hvnFontHeavy, 17, f.black, RP::CenterRight,
                    kTagRight - 8, 0.48 * h);
  cutToWidth(*price, kTagWidth - 14);
  auto look = std::make_shared<Look>();
  look->up = up;
  look->down = down;
  look->content = content;
  MtxProduct product = row.product;
  addPressArea(*this, e, look, std::min(h, 67.0), [product](StoreScroller& self) { self.buy(product); });
}

void StoreScroller::renderRestoreRow(engine::TableRenderEvent& e) {
  App& a = app();
  Fonts& f = a.fonts();
  auto up = sprite(a, "popupTurnButton", e.view.get(), kRowLeft, 0);
  auto down = sprite(a, "popupTurnButtonPressed", e.view.get(), kRowLeft, 0);
  if (down) down->isVisible = false;
  auto content = engine::Group::create(e.view.get());
  double h = e.height;
  // The icon keeps its size; its drawn height is its frame's at the sprite's scale.
  if (auto icon = sprite(a, "storeRevert", content.get(), kIconLeft, 0))
    icon->y = 0.48 * h - icon->height() * icon->yScale / 2;
  text(*content, a.hal().text("Store_RestoreItem_Name"), f.hvnFontHeavy, 15, f.white, RP::CenterLeft, kTextLeft,
       0.36 * h);
  text(*content, a.hal().text("Store_RestoreItem_Description"), f.hvnFontBold, 10, f.lightGreen, RP::CenterLeft,
       kTextLeft, 0.62 * h);
  auto look = std::make_shared<Look>();
  look->up = up;
  look->down = down;
  look->content = content;
  addPressArea(*this, e, look, std::min(h, 67.0), [](StoreScroller& self) { self.restore(); });
}

// --- purchases

void StoreScroller::buy(const MtxProduct& product) {
  App& a = app();
  if (busy_) {
    a.utils().log("STORE", "a purchase or restore is running; the tap on " + product.sellID + " is ignored");
    return;
  }
  busy_ = true;
  std::weak_ptr<BaseModule> weak = weak_from_this();
  App* ap = &a;
  std::weak_ptr<const void> appAlive = a.aliveToken();
  a.store().purchaseItem(product, [weak, ap, appAlive, product](bool ok, std::optional<int>, std::optional<int>,
                                                                const engine::Json&) {
    if (!appAlive.lock()) return;
    App& a = *ap;
    if (auto self = std::static_pointer_cast<StoreScroller>(weak.lock())) self->busy_ = false;
    Hal& hal = a.hal();
    if (!ok) {
      a.utils().showAlert("", hal.format("Error_Transaction", storeDisplayText(product.title)).value_or(""),
                          {hal.text("Popup_Ok_Button")}, {}, true);
      return;
    }
    std::string sellId = product.sellID;
    a.utils().showAlert("", hal.text("Transaction_Completed_Message"), {hal.text("Popup_Ok_Button")},
                        [weak, ap, appAlive, sellId](const engine::AlertResult&) {
                          if (!appAlive.lock()) return;
                          App& a = *ap;
                          if (a.discovery().isMTXInStrip(sellId)) a.discovery().clear();
                          // The store is gone: only the strip is left to put right.
                          auto self = std::static_pointer_cast<StoreScroller>(weak.lock());
                          if (!self || self->removed_) return;
                          self->update();
                          const auto& player = a.playerData().localPlayer1();
                          auto once = a.settings().get("logoutOnceKey");
                          bool onceSet = once && !once->is_null() && !(once->is_boolean() && !once->get<bool>());
                          if (player && player->kavoData.isGuest && !onceSet && self->_guestFacebookMTXPrompt)
                            self->_guestFacebookMTXPrompt->show();
                        },
                        true);
  });
}

void StoreScroller::restore() {
  App& a = app();
  if (busy_) {
    a.utils().log("STORE", "a purchase or restore is running; the restore tap is ignored");
    return;
  }
  busy_ = true;
  std::weak_ptr<BaseModule> weak = weak_from_this();
  App* ap = &a;
  std::weak_ptr<const void> appAlive = a.aliveToken();
  a.store().restoreItems([weak, ap, appAlive](bool ok, std::optional<int>, std::optional<int>,
                                              const engine::Json& receipt) {
    if (!appAlive.lock()) return;
    App& a = *ap;
    if (auto self = std::static_pointer_cast<StoreScroller>(weak.lock())) self->busy_ = false;
    Hal& hal = a.hal();
    if (!ok) {
      a.utils().showAlert("", hal.text("Store_Restore_Message_Error"), {hal.text("Popup_Ok_Button")}, {}, true);
      return;
    }
    std::string sellId = receipt.is_object() && receipt.value("sellID", engine::Json()).is_string()
                             ? receipt["sellID"].get<std::string>()
                             : "";
    a.utils().showAlert("", hal.text("Store_Restore_Message_Success"), {hal.text("Popup_Ok_Button")},
                        [weak, ap, appAlive, sellId](const engine::AlertResult&) {
                          if (!appAlive.lock()) return;
                          App& a = *ap;
                          if (!sellId.empty() && a.discovery().isMTXInStrip(sellId)) a.discovery().clear();
                          auto self = std::static_pointer_cast<StoreScroller>(weak.lock());
                          if (self && !self->removed_) self->update();
                        },
                        true);
  });
}

// --- keys and lifetime

bool StoreScroller::onBackKeyPressed(const engine::KeyEvent& e) {
  if (e.phase == "up") {
    if (_guestFacebookMTXPrompt && _guestFacebookMTXPrompt->isVisible()) _guestFacebookMTXPrompt->hide();
    else goBack(true);
  }
  return true;
}

void StoreScroller::onExit() {
  if (_guestFacebookMTXPrompt) _guestFacebookMTXPrompt->hide();
}

void StoreScroller::removeSelf() {
  removed_ = true;
  dots_.cancel();
  if (_guestFacebookMTXPrompt) _guestFacebookMTXPrompt->removeSelf();
  _guestFacebookMTXPrompt.reset();
  BaseModule::removeSelf();
  _tableView.reset();
  _loadingTxt.reset();
}

}  // namespace game
