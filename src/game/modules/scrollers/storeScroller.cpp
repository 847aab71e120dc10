/*
 * Shows the products on sale and runs purchases and restores. update shows the loading text and
 * asks the store for items; _onItemsReceived then either rebuilds the table or tells the player
 * that there is nothing to sell and goes back. Rows are drawn on demand from rows_ by index, and
 * pressing one leads to buy or restore, which share busy_ so that one transaction runs at a time.
 * After a success, closing the alert calls update again, so the rows show what is now owned.
 * Answers can arrive late, so callbacks check a weak pointer, and removed_ where the list would be
 * touched.
 */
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
// The scene name inStore compares with; it has to match the name the storyboard knows.
constexpr const char* kStoreScene = "scenes.store";
using RP = engine::ReferencePoint;
using SpritePtr = std::shared_ptr<engine::sprite::SpriteGroup>;

// Row geometry in content units: the row art is 306 wide, centred on the 320-unit list.
constexpr double kRowLeft = 7, kRowWidth = 306;
// The left edge is 7 + 8 = 15, so the icon spans 15 to 65 and the texts begin at 73.
constexpr double kIconSize = 50, kIconLeft = kRowLeft + 8;
constexpr double kTextLeft = kIconLeft + kIconSize + 8;
// The right edge is 7 + 306 - 8 = 305, so the price tag spans 215 to 305.
constexpr double kTagWidth = 90, kTagRight = kRowLeft + kRowWidth - 8;
// The middle of a row's name and description, as a share of the row's height.
constexpr double kTextBlockCentre = 0.47;

// Gives null when the atlas family or the set is missing, so a caller that goes on to use the
// sprite has to test it first. The sprite is already in `parent` when it is returned.
SpritePtr sprite(App& a, const std::string& set, engine::Group* parent, double x, double y) {
  auto factory = a.atlasManager().get(kFamily);
  auto s = factory && factory->hasSet(set) ? factory->newSpriteGroup(set, true, parent) : nullptr;
  if (s) {
    s->x = x;
    s->y = y;
  }
  return s;
}

// The reference point is set before x and y, because the position is that of the reference point.
std::shared_ptr<engine::Text> text(engine::Group& parent, const std::string& value, const std::string& font,
                                   double size, const ColorList& color, RP rp, double x, double y) {
  auto t = moduleText(parent, value, font, size, color);
  t->setReferencePoint(rp);
  t->x = x;
  t->y = y;
  return t;
}

// What a row writes beside its icon, and how it reads on the row's face.
struct RowTexts {
  std::string title, desc;
  ColorList descColour;
  std::optional<engine::TextOutline> titleRim, descRim;
};

// The texts of a row on the mid green face: the name with a near-black rim, the description in
// white on the face's darker lower half (light green stays under 4.5:1 there, rim or not).
RowTexts greenFaceTexts(std::string title, std::string desc) {
  return {std::move(title), std::move(desc), app().fonts().white, engine::TextOutline{kDeepRim, 1.0}, std::nullopt};
}

// The name above the description, as a block on the row's face: each keeps every word where it
// can (it shrinks on its line, then wraps onto two smaller lines, and only then is cut: "Earn
// double amount of to..." and "Earn triple amount of toke..." said nothing), and the block is
// centred where one line of each stood.
void placeRowTexts(engine::Group& parent, const RowTexts& r, double width, double rowHeight) {
  App& a = app();
  Fonts& f = a.fonts();
  // Both texts start at y 0: their heights are known only after fitting, and the block is placed
  // from those heights at the end.
  auto title = text(parent, r.title, f.hvnFontHeavy, 15, f.white, RP::TopLeft, kTextLeft, 0);
  // On one line the name may shrink from 15 to 11.25; the listed sizes are for the wrapped form.
  // For the description the one-line limit is 8.5.
  fitTextLines(*title, width, 0.75 * 15, {12, 11, 10});
  auto desc = text(parent, r.desc, f.hvnFontBold, 10, r.descColour, RP::TopLeft, kTextLeft, 0);
  fitTextLines(*desc, width, 0.85 * 10, {9, 8.5});
  title->outline = r.titleRim;
  desc->outline = r.descRim;
  constexpr double gap = 2;
  // Centres the pair as one block. In a row 67 high with a name of 18 and a description of 12, the
  // block is 32 high, its top is 31.49 - 16 = 15.49, and the description starts at 35.49.
  const double top = kTextBlockCentre * rowHeight - (title->height() + gap + desc->height()) / 2;
  title->y = top;
  desc->y = top + title->height() + gap;
}

// The pressed and normal looks of a row's button.
struct Look {
  // Weak, because the row's view owns these objects. If the row is deleted while pressed, a later
  // set finds nothing to change.
  std::weak_ptr<engine::DisplayObject> up, down, content;
  bool pressed = false;
  void set(bool press) {
    // The content is moved by a relative step below, so setting the same state twice would shift
    // it twice and leave it out of place.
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
  // Spans the full width of the row art, so the whole row reacts and not only its price tag.
  auto area = app().utils().createTemplateButton(kRowLeft, 0, kRowWidth, height);
  e.view->insert(area);
  std::weak_ptr<BaseModule> weak = owner.weak_from_this();
  // The area owns onEvent, so a strong pointer to itself in that callback would keep it alive for
  // good.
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
      // The look is put back before the action runs, so the row is at rest whatever onRelease does
      // to the list.
      look->set(false);
      onRelease(*self);
      return true;
    }
    if (ev.phase == "cancelled") {
      look->set(false);
      return true;
    }
    // Reached by the remaining phases, such as a move. Inside the area the touch is kept; outside
    // it the look is reset and the list takes the focus.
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

// Uses weak_from_this through the prompt's group and later callbacks only, and fetches nothing:
// the list stays empty until onEnter calls update.
void StoreScroller::build(const Params& params) {
  BaseModule::build(params);
  App& a = app();
  const auto& screen = a.rt().screen();
  double width = params.width.value_or(screen.contentWidth - params.left);
  double height = params.height.value_or(screen.contentHeight - params.top);
  Fonts& f = a.fonts();
  _loadingTxt = text(*group_, a.hal().text("Store_Loading"), f.hvnFontBold, 21, f.brown, RP::Center,
                     screen.contentWidth / 2, screen.contentHeight / 2);
  // Measured while the text is centred and has no dots. tick pins the text to this edge, so the
  // dots grow to the right and the words stay still.
  loadingLeft_ = _loadingTxt->contentBounds().xMin;
  loadingY_ = screen.contentHeight / 2;
  _loadingTxt->isVisible = false;
  engine::TableView::Options o;
  // The scroller convention: the list runs from the screen's own top edge to its bottom
  // edge, so a screen taller than the content area shows no empty band above or below it.
  o.left = params.left;
  o.top = screen.screenOriginY + params.top;
  o.width = width;
  // Adds the screen height beyond the content area. With a content height of 480, a full height of
  // 568, an origin of -44 and a top of 50, the list starts at 6, is 430 + 88 = 518 high and ends
  // at 524, the bottom of the screen.
  o.height = height + (a.utils().getFullscreenHeight() - screen.contentHeight);
  o.hideBackground = true;
  _tableView = engine::TableView::create(a.rt(), o);
  insert(_tableView, true);
  FacebookPromptParams pp;
  pp.group = *this;
  pp.fbLogInCmd = [&a] {
    // Without a social interface the login button does nothing.
    if (SocialInterface* social = a.screenLinks().links().social) social->guestFacebookLogin();
  };
  _guestFacebookMTXPrompt = FacebookMTXPrompt::create(pp);
  _guestFacebookMTXPrompt->hide();
}

// False as soon as the scroller is removed, even if the store scene is still the current one.
bool StoreScroller::inStore() const {
  return !removed_ && app().storyboard().getCurrentSceneName() == kStoreScene;
}

void StoreScroller::onEnter() {
  // Scrolls up before the fetch, so the old rows, which stay until the answer comes, also show
  // from the top.
  if (_tableView) _tableView->scrollToY(0);
  update();
}

// Leaves the current rows in place while it waits. An answer with products clears the list before
// filling it, so overlapping requests do not double the rows.
void StoreScroller::update() {
  if (removed_) return;
  // Must be visible before the animation starts, because tick stops at a hidden text.
  if (_loadingTxt) _loadingTxt->isVisible = true;
  animateLoadingText();
  std::weak_ptr<BaseModule> weak = weak_from_this();
  app().store().getItems([weak](const std::vector<MtxProduct>& products, const engine::Json& info) {
    if (auto self = std::static_pointer_cast<StoreScroller>(weak.lock())) self->_onItemsReceived(products, info);
  });
}

void StoreScroller::animateLoadingText() {
  // Ends the earlier chain of timers; otherwise a second update would leave two chains changing
  // the same text.
  dots_.cancel();
  tick(1);
}

// Writes the dots and schedules the next step. The chain has no end of its own: it stops once the
// text is hidden, which _onItemsReceived does, or the scroller is removed.
void StoreScroller::tick(int count) {
  if (removed_ || !_loadingTxt || !_loadingTxt->isVisible) return;
  _loadingTxt->setText(app().hal().text("Store_Loading") + std::string(static_cast<std::size_t>(count), '.'));
  // The new text has another width, so the anchor and position are set again after each change.
  _loadingTxt->setReferencePoint(RP::CenterLeft);
  _loadingTxt->x = loadingLeft_;
  _loadingTxt->y = loadingY_;
  std::weak_ptr<BaseModule> weak = weak_from_this();
  // Runs 1, 2, 3 and back to 1: 1 % 3 + 1 is 2, 2 % 3 + 1 is 3, and 3 % 3 + 1 is 1.
  int next = count % 3 + 1;
  dots_ = app().rt().performWithDelay(loadingPeriodMs, [weak, next] {
    if (auto self = std::static_pointer_cast<StoreScroller>(weak.lock())) self->tick(next);
  });
}

// Plans the rows once just to learn whether there is anything to sell. An unavailable store or an
// empty product list leaves the plan empty and so takes the alert path.
void StoreScroller::_onItemsReceived(const std::vector<MtxProduct>& products, const engine::Json& info) {
  if (removed_) return;
  App& a = app();
  if (_loadingTxt) _loadingTxt->isVisible = false;
  std::vector<StoreRow> planned;
  // No log callback is passed here, so skipped entries are reported once, by generateTableView,
  // and not twice.
  if (a.store().isAvailable() && !products.empty()) planned = planStoreRows(info, [&a](const engine::Json& id) {
    return a.store().getItem(id);
  }, [&a](const engine::Json& id) { return a.store().isGranted(id); });
  bool anyProduct = false;
  // Only item rows count: headers, footers and the restore row alone do not make a store.
  for (const auto& r : planned) anyProduct = anyProduct || r.kind == StoreRow::Kind::item;
  // A store whose file offers none of the products the SDK lists has nothing to sell.
  if (anyProduct) {
    generateTableView(products, info);
    return;
  }
  // The answer may come after the player has moved on, and an alert about the store would then
  // appear over another scene.
  if (!inStore()) return;
  Hal& hal = a.hal();
  std::weak_ptr<BaseModule> weak = weak_from_this();
  a.utils().showAlert(hal.text("PopUp_NoStore_Title"), hal.text("PopUp_NoStore_Message"),
                      {hal.text("PopUp_NoStore_Ok_Button")}, [weak](const engine::AlertResult&) {
                        auto self = std::static_pointer_cast<StoreScroller>(weak.lock());
                        // Checked again, since the scene can change while the alert is open, and
                        // goBack would then pull the player out of the wrong one.
                        if (self && self->inStore()) self->goBack(false);
                      });
}

// The back key uses the delayed form; the answer to the "no store" alert uses the immediate one.
// Both return to the scene the storyboard names as previous.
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

// Table rows and rows_ go together, because the row callbacks look up rows_ by index.
void StoreScroller::clear() {
  if (_tableView) _tableView->deleteAllRows();
  rows_.clear();
}

// The product list is not used here: each row's product comes from store().getItem through
// planStoreRows.
void StoreScroller::generateTableView(const std::vector<MtxProduct>&, const engine::Json& info) {
  App& a = app();
  a.utils().log("GFX", "StoreScroller: generateTableView");
  clear();
  // Planned in full before the first insertRow, so a row drawn during insertion finds its entry
  // and rows_ does not change size in the loop.
  rows_ = planStoreRows(
      info, [&a](const engine::Json& id) { return a.store().getItem(id); },
      [&a](const engine::Json& id) { return a.store().isGranted(id); },
      [&a](const std::string& what) { a.utils().log("STORE", "store list: skipped " + what); });
  std::weak_ptr<BaseModule> weak = weak_from_this();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    engine::TableRowSpec s;
    s.height = rows_[i].height;
    s.rowColor = s.lineColor = {0, 0, 0, 0};
    // Equal to the row's index in rows_, counted from 0.
    s.id = static_cast<int>(i);
    StoreRow::Kind kind = rows_[i].kind;
    // A blank row gets no callback at all; its height alone makes the gap.
    if (kind != StoreRow::Kind::blank)
      s.onRender = [weak, i](engine::TableRenderEvent& e) {
        auto self = std::static_pointer_cast<StoreScroller>(weak.lock());
        // The table may draw after clear has run or the scroller has gone, so both are tested
        // before the row is used.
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
  // An empty id, an unknown id and an empty translation all end in the name from the row itself.
  std::string title = row.nameId.empty() ? "" : a.hal().get(row.nameId).value_or("");
  if (title.empty()) title = row.name;
  auto t = text(*e.view, storeDisplayText(title), a.fonts().universFont, 14, a.fonts().brown, RP::CenterLeft,
                kRowLeft + 12, 0.35 * e.height);
  // 306 - 24 leaves 282 units, a margin of 12 on each side; a longer title is cut.
  cutTextToWidth(*t, kRowWidth - 24);
  // Moves the whole row view, not just its art, behind its siblings, so a neighbouring row covers
  // it where they overlap.
  e.view->toBack();
}

void StoreScroller::renderFooterRow(engine::TableRenderEvent& e) {
  sprite(app(), "popupBottom", e.view.get(), kRowLeft, 0);
  e.view->toBack();
}

// The style decides the face, the text colours and whether the row can be pressed. An owned row
// gets a check mark and returns early; the others get a price tag and a press area.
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
    // After the flip the art extends to the left of x, so x moves to 7 + 306 = 313 to cover the
    // same span.
    bg->x = kRowLeft + kRowWidth;
  }
  auto content = engine::Group::create();
  // The icon arrives later; a row drawn anew or gone by then drops it.
  std::weak_ptr<engine::Group> weakView = e.view;
  double h = e.height;
  a.store().getImage(row.entry, [weakView, h](engine::DisplayObjectPtr icon) {
    auto view = weakView.lock();
    if (!icon) return;
    // The view may still be held somewhere after it was taken off the display, so isRemoved is
    // tested as well as the weak pointer. The icon is removed then, or it would stay without a
    // row.
    if (!view || view->isRemoved()) {
      icon->removeSelf();
      return;
    }
    view->insert(icon);
    double w = icon->width(), ih = icon->height();
    // Guards the division. Each axis is scaled by itself, so an icon of 100 by 80 gets 0.5 and
    // 0.625 and is drawn 50 by 50.
    if (w > 0 && ih > 0) {
      icon->xScale = kIconSize / w;
      icon->yScale = kIconSize / ih;
    }
    icon->setReferencePoint(engine::ReferencePoint::CenterLeft);
    icon->x = kIconLeft;
    icon->y = 0.48 * h;
  });
  // An owned row has no price tag, so its texts may run to 273, a width of 200. Other rows stop 4
  // units before the tag, at 211, a width of 138.
  double textRight = owned ? kRowLeft + kRowWidth - 40 : kTagRight - kTagWidth - 4;
  RowTexts texts{storeDisplayText(row.product.title), storeDisplayText(row.product.desc), f.brown, std::nullopt,
                 std::nullopt};
  switch (row.style) {
    case StoreRow::Style::consumable: texts = greenFaceTexts(texts.title, texts.desc); break;
    case StoreRow::Style::owned: texts.descColour = f.cream; break;
    // White on the orange face takes a dark rim; brown reads there alone.
    case StoreRow::Style::forSale: texts.titleRim = engine::TextOutline{kDarkRim, 1.0}; break;
  }
  placeRowTexts(*e.view, texts, textRight - kTextLeft, h);
  if (owned) {
    sprite(a, "iconResultCheck", e.view.get(), kRowLeft + kRowWidth - 36, 0.48 * h - 13);
    return;  // no hit area: every touch goes to the list, so a drag scrolls it
  }
  auto up = sprite(a, "buttonPriceTag", e.view.get(), kTagRight - kTagWidth, 0.48 * h - 14);
  auto down = sprite(a, "buttonPriceTagPressed", e.view.get(), kTagRight - kTagWidth, 0.48 * h - 14);
  // Matches the starting state of Look, where pressed is false.
  if (down) down->isVisible = false;
  // Inserted after both tag sprites, so the price is drawn over whichever of them shows.
  e.view->insert(content);
  auto price = text(*content, storePriceText(row.product, row.entry), f.hvnFontHeavy, 17, f.black, RP::CenterRight,
                    kTagRight - 8, 0.48 * h);
  // The tag is 90 wide, which leaves 76 for the price; a longer one is cut.
  cutTextToWidth(*price, kTagWidth - 14);
  auto look = std::make_shared<Look>();
  look->up = up;
  look->down = down;
  look->content = content;
  // A copy, because `row` lives in rows_, which is emptied at each rebuild while the press
  // callback may still exist.
  MtxProduct product = row.product;
  // The press area is at most 67 high, so in a taller row the part below that does not react.
  addPressArea(*this, e, look, std::min(h, 67.0), [product](StoreScroller& self) { self.buy(product); });
}

void StoreScroller::renderRestoreRow(engine::TableRenderEvent& e) {
  App& a = app();
  // Here the whole face changes when pressed, where an item row swaps only its price tag.
  auto up = sprite(a, "popupTurnButton", e.view.get(), kRowLeft, 0);
  auto down = sprite(a, "popupTurnButtonPressed", e.view.get(), kRowLeft, 0);
  if (down) down->isVisible = false;
  // Created after both faces, so the icon and texts are drawn above them and shift together on a
  // press.
  auto content = engine::Group::create(e.view.get());
  double h = e.height;
  // The icon keeps its size; its drawn height is its frame's at the sprite's scale.
  if (auto icon = sprite(a, "storeRevert", content.get(), kIconLeft, 0))
    icon->y = 0.48 * h - icon->height() * icon->yScale / 2;
  placeRowTexts(*content,
                greenFaceTexts(a.hal().text("Store_RestoreItem_Name"), a.hal().text("Store_RestoreItem_Description")),
                kRowLeft + kRowWidth - 8 - kTextLeft, h);
  auto look = std::make_shared<Look>();
  look->up = up;
  look->down = down;
  look->content = content;
  addPressArea(*this, e, look, std::min(h, 67.0), [](StoreScroller& self) { self.restore(); });
}

// --- purchases

void StoreScroller::buy(const MtxProduct& product) {
  App& a = app();
  // Shared with restore: a tap during either transaction is logged and dropped, not queued.
  if (busy_) {
    a.utils().log("STORE", "a purchase or restore is running; the tap on " + product.sellID + " is ignored");
    return;
  }
  busy_ = true;
  std::weak_ptr<BaseModule> weak = weak_from_this();
  App* ap = &a;
  // The store may answer after the App is gone. The raw pointer is followed only once this token
  // shows that the App still exists.
  std::weak_ptr<const void> appAlive = a.aliveToken();
  a.store().purchaseItem(product, [weak, ap, appAlive, product](bool ok, std::optional<int>, std::optional<int>,
                                                                const engine::Json&) {
    if (!appAlive.lock()) return;
    App& a = *ap;
    // Cleared before the result is looked at, so a failed purchase also frees the next tap. The
    // alerts below do not need the scroller and appear even if it has been removed.
    if (auto self = std::static_pointer_cast<StoreScroller>(weak.lock())) self->busy_ = false;
    Hal& hal = a.hal();
    if (!ok) {
      // A message that cannot be formatted becomes an empty text.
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
                          // removed_ is tested as well, because another owner can keep a removed
                          // scroller alive and the weak pointer would still lock.
                          if (!self || self->removed_) return;
                          // Fetches again, so that the bought product is redrawn with its new
                          // state.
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
  // The same flag as in buy, so a restore cannot start while a purchase is running, nor the other
  // way round.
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
    // Released on failure as well as success, before either alert is shown.
    if (auto self = std::static_pointer_cast<StoreScroller>(weak.lock())) self->busy_ = false;
    Hal& hal = a.hal();
    if (!ok) {
      a.utils().showAlert("", hal.text("Store_Restore_Message_Error"), {hal.text("Popup_Ok_Button")}, {}, true);
      return;
    }
    // The receipt may be something other than an object, or have no text under sellID. The id is
    // then empty and the strip is left alone.
    std::string sellId = receipt.is_object() && receipt.value("sellID", engine::Json()).is_string()
                             ? receipt["sellID"].get<std::string>()
                             : "";
    a.utils().showAlert("", hal.text("Store_Restore_Message_Success"), {hal.text("Popup_Ok_Button")},
                        [weak, ap, appAlive, sellId](const engine::AlertResult&) {
                          if (!appAlive.lock()) return;
                          App& a = *ap;
                          // Done before the scroller is looked at, so the strip is cleared even
                          // when the store list has gone.
                          if (!sellId.empty() && a.discovery().isMTXInStrip(sellId)) a.discovery().clear();
                          auto self = std::static_pointer_cast<StoreScroller>(weak.lock());
                          if (self && !self->removed_) self->update();
                        },
                        true);
  });
}

// --- keys and lifetime

bool StoreScroller::onBackKeyPressed(const engine::KeyEvent& e) {
  // Acts on "up" only but returns true for every phase. A visible prompt is closed first, and it
  // takes another press to leave the store.
  if (e.phase == "up") {
    if (_guestFacebookMTXPrompt && _guestFacebookMTXPrompt->isVisible()) _guestFacebookMTXPrompt->hide();
    else goBack(true);
  }
  return true;
}

void StoreScroller::onExit() {
  // Hidden on the way out, so the prompt is not still showing when the player comes back.
  if (_guestFacebookMTXPrompt) _guestFacebookMTXPrompt->hide();
}

void StoreScroller::removeSelf() {
  // Set before anything is released, so that callbacks and tick, which test it, stop while the
  // members below are being reset.
  removed_ = true;
  dots_.cancel();
  if (_guestFacebookMTXPrompt) _guestFacebookMTXPrompt->removeSelf();
  // The prompt was built with this module as its group, so it is removed before the module itself
  // goes.
  _guestFacebookMTXPrompt.reset();
  BaseModule::removeSelf();
  // The table and the loading text sit in this module's group, so only the references are dropped
  // here.
  _tableView.reset();
  _loadingTxt.reset();
}

}  // namespace game
