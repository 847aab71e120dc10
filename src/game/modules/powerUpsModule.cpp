/*
 * Runs the picker in which a player fills up to two slots with power-ups before play. Tapping a
 * choice checks the limit and the balance and then fills the first free slot; tapping a filled
 * slot empties it and moves the next pick down. The picks live in ppSelected_, usedSlots_ and
 * numPPSelected_, which have to change together. The play button hands the picked types to
 * doneCb_. show() brings in the prices, hide() leaves the picks alone, and onExit() clears them.
 * Two child popups, the help and the lack of tokens, are built here and start hidden.
 */
#include "modules/powerUpsModule.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app.h"
#include "audio/audio.h"
#include "data/playerData.h"
#include "lang/hal.h"
#include "modules/moduleText.h"
#include "modules/notEnoughTokensModule.h"
#include "modules/powerUpsAboutModule.h"
#include "spriteVane/atlasManager.h"
#include "startup/constants.h"
#include "startup/fonts.h"
#include "startup/settings.h"
#include "startup/utils.h"
#include "storyboard/sceneOptions.h"

namespace game {

namespace {

// How far the choice labels sit above 1.1 icon heights below the icons' tops: there they lay
// on the window's lower rim.
constexpr double kChoiceLabelLift = 5;

// No local player and no known token count both read as a balance of 0.
std::int64_t localBalance() {
  const auto& p = app().playerData().localPlayer1();
  return p ? p->kavoData.tokens.value_or(0) : 0;
}

// Sets the position alone; the text is centred there as long as its reference point is left as
// created.
void centreOn(const std::shared_ptr<engine::Text>& t, double x, double y) {
  t->x = x;
  t->y = y;
}

}  // namespace

void PowerUpsModule::build(const PowerUpsParams& params) {
  ModalPopup::build(ModalPopupParams::of(params, layoutName));
  doneCb_ = params.doneCb;
  App& a = app();
  auto& f = a.fonts();
  auto& hal = a.hal();
  auto bounds = [&](const char* name) { return Utils::getVaneBounds(*layout_->element(name)); };
  engine::Group& g = *popupGroup_;
  // The handlers below are held by objects this module owns, so they take it weakly and do nothing
  // once it is gone.
  std::weak_ptr<BaseModule> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<PowerUpsModule>(weak.lock()); };

  // Store, with the balance in the window beside it.
  VaneBounds store = bounds("inst_buttonStore");
  auto storeLabel = moduleText(g, hal.text("MainMenu_Store_Button"), f.hvnFontHeavy, 12, f.white);
  centreOn(storeLabel, store.x + 0.5 * store.w, store.y + 0.4 * store.h);
  VaneBounds window = bounds("inst_tokenWindow");
  // Empty until show() writes the balance.
  playerTokensTxt_ = moduleText(g, "", f.hvnFontHeavy, 12, f.white);
  centreOn(playerTokensTxt_, std::floor(window.x + 0.54 * window.w), storeLabel->y);
  VaneButtonOptions storeOpts;
  storeOpts.cornerRadius = 15;
  storeArea_ = a.utils().createVaneButtonWrapper(
      layout_->button("inst_buttonStore"), storeLabel,
      [] {
        SceneOptions now;
        now.immediate = true;
        app().utils().gotoScene("scenes.store", now);
      },
      storeOpts);
  g.insert(storeArea_);

  VaneBounds done = bounds("inst_buttonDone");
  auto playLabel = moduleText(g, hal.text("PowerUpSelection_Play_Button"), f.hvnFontHeavy, 18, std::nullopt);
  centreOn(playLabel, done.x + done.w / 2, done.y + done.h / 2);
  VaneButtonOptions playOpts;
  playOpts.cornerRadius = 30;
  playArea_ = a.utils().createVaneButtonWrapper(
      layout_->button("inst_buttonDone"), playLabel,
      [self] {
        if (auto s = self()) s->_onDoneTap();
      },
      playOpts);
  g.insert(playArea_);

  // Built with the picker as its parent and hidden straight away; it does not pass through show(),
  // so the "seen" flag stays untouched.
  helpPopup_ = PowerUpsAboutModule::create({*this});
  helpPopup_->hide();
  if (auto help = layout_->button("inst_buttonHelp")) {
    help->onTap = [self](const engine::sprite::SpriteButton::Event&) {
      auto s = self();
      if (!s) return;
      app().audio().play("Softkey");
      if (s->helpPopup_) s->helpPopup_->show();
    };
  }

  VaneBounds header = bounds("inst_popupHeaderNormal");
  auto title = moduleText(g, hal.text("PowerUpSelection_Title"), f.universFont, 14, f.brown);
  title->setReferencePoint(engine::ReferencePoint::TopLeft);
  title->x = std::floor(header.x + 0.05 * header.w);
  title->y = header.y;
  VaneBounds top = bounds("inst_popupPunchOutWindowTop");
  auto instruction = moduleText(g, hal.text("PowerUpSelection_PickUpInstruction"), f.hvnFontBold, 12, f.brown);
  centreOn(instruction, std::floor(top.x + top.w / 2), std::floor(top.y + top.h));

  struct Choice {
    const char* element;
    const char* label;
    int type;
    engine::sprite::SpriteButtonPtr* field;
  } choices[] = {{"inst_powerupClue", "PowerUpSelection_Clue_Label", a.constants().ppClueIndex, &ppClueBtn_},
                 {"inst_powerupHint", "PowerUpSelection_Hint_Label", a.constants().ppHintIndex, &ppHintBtn_},
                 {"inst_powerupSmash", "PowerUpSelection_Smash_Label", a.constants().ppSmashIndex, &ppSmashBtn_}};
  // The three labels share one line (the icons' frames differ by a pixel or two, which set
  // HINT higher than the others), lifted clear of the window's lower rim.
  double labelY = 1e9;
  // Takes the highest of the three candidate lines. Icons at y 100 with heights 50 and 52 give 155
  // - 5 = 150 and 157 - 5 = 152, so all labels go to 150.
  for (const auto& c : choices) {
    VaneBounds b = bounds(c.element);
    labelY = std::min(labelY, std::floor(b.y + 1.1 * b.h) - kChoiceLabelLift);
  }
  for (const auto& c : choices) {
    VaneBounds b = bounds(c.element);
    auto label = moduleText(g, hal.text(c.label), f.hvnFontHeavy, 12, f.brown);
    centreOn(label, std::floor(b.x + b.w / 2), labelY);
    *c.field = layout_->button(c.element);
    // A copy for the handler, which outlives the local `choices` array.
    int type = c.type;
    if (*c.field)
      (*c.field)->onTap = [self, type](const engine::sprite::SpriteButton::Event&) {
        auto s = self();
        if (!s) return;
        app().audio().play("Softkey");
        s->_onPowerUpSelected(type);
      };
  }

  auto factory = a.atlasManager().get("content.atlasses.pallixSheet", true);
  // Slots are numbered from 1 in the names, maps and handlers, but from 0 in the arrays, hence the
  // `slot - 1` throughout.
  for (int slot = 1; slot <= 2; ++slot) {
    std::string n = slot == 1 ? "01" : "02";
    std::size_t i = static_cast<std::size_t>(slot - 1);
    slotsFrame_[i] = layout_->sprite("inst_slotPowerUp" + n);
    // The icon over the frame shows its pressed art; the tap goes on to the frame beneath.
    slotsButtons_[i] = layout_->button("inst_powerupClue" + n);
    if (slotsButtons_[i]) slotsButtons_[i]->isVisible = false;
    VaneBounds token = bounds(("inst_iconToken" + n).c_str());
    auto cost = moduleText(g, "", f.hvnFontBold, 12, f.brown);
    centreOn(cost, std::floor(token.x - 0.5 * token.w), std::floor(token.y + 0.5 * token.h));
    (slot == 1 ? tokenCost01_ : tokenCost02_) = cost;
    auto layoutX = layout_->element("inst_iconX" + n);
    // The layout's own X only lends its position: it is hidden, and a sprite created in the
    // popup's group takes its place. Without the atlas there is no mark, and the frame alone takes
    // the taps.
    VaneBounds xb = bounds(("inst_iconX" + n).c_str());
    if (layoutX) layoutX->isVisible = false;
    slotsXDelete_[i] = factory ? factory->newSpriteGroup("iconX", true, &g) : nullptr;
    if (slotsXDelete_[i]) {
      slotsXDelete_[i]->x = xb.x;
      slotsXDelete_[i]->y = xb.y;
      slotsXDelete_[i]->isVisible = false;
    }
    // Frame and X do the same, so a tap on either empties the slot. A tap on an empty slot changes
    // nothing, as _onSlotDelete finds no pick there.
    for (auto target : {std::static_pointer_cast<engine::DisplayObject>(slotsFrame_[i]),
                        std::static_pointer_cast<engine::DisplayObject>(slotsXDelete_[i])}) {
      if (target)
        target->addTapListener([self, slot](engine::TapEvent&) {
          if (auto s = self()) s->tapSlot(slot);
          return true;
        });
    }
  }

  notEnoughTokensPopup_ = NotEnoughTokensModule::create({*this});
  notEnoughTokensPopup_->hide();
  curtain_->toBack();
}

// --- picking

bool PowerUpsModule::_canBuyPowerUp() const {
  // Prices go by the order of picking, not by type, and picks do not lower the balance, so the
  // whole sum is compared. With costs {2, 5} and one pick made, the second needs a balance of 7.
  std::size_t n = static_cast<std::size_t>(numPPSelected_) + 1;
  // A pick whose price is not known is not allowed.
  if (costs_.size() < n) return false;
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += costs_[i];
  return sum <= localBalance();
}

// Gives the icon's normal and pressed sprite sets. An unknown type throws, and as _drawPowerUp
// calls this first, no slot has been changed by then.
std::pair<std::string, std::string> PowerUpsModule::_pickSprite(int type) {
  const auto& c = app().constants();
  if (type == c.ppClueIndex) return {"powerupClue", "powerupClueOff"};
  if (type == c.ppHintIndex) return {"powerupHint", "powerupHintOff"};
  if (type == c.ppSmashIndex) return {"powerupSmash", "powerupSmashOff"};
  throw std::invalid_argument("PowerUp not implemented");
}

void PowerUpsModule::_onPowerUpSelected(int type) {
  // The limit is tested before the price, so a tap with all picks made is ignored and does not
  // open the tokens popup. That popup does open when the price of the next pick is unknown.
  if (numPPSelected_ >= app().constants().maxPPSelected) return;
  if (!_canBuyPowerUp()) {
    if (notEnoughTokensPopup_) notEnoughTokensPopup_->show();
    return;
  }
  _drawPowerUp(type);
}

void PowerUpsModule::_drawPowerUp(int type) {
  auto sets = _pickSprite(type);
  // Fills the lowest free slot. The same type may be picked twice, since nothing compares it with
  // the other slot.
  for (int slot = 1; slot <= 2; ++slot) {
    if (usedSlots_.count(slot)) continue;
    auto& icon = slotsButtons_[static_cast<std::size_t>(slot - 1)];
    if (icon) {
      icon->setup(sets.first, sets.second);
      icon->setEnabled(true, engine::sprite::SpriteButton::State::up);
      icon->isVisible = true;
    }
    if (auto& mark = slotsXDelete_[static_cast<std::size_t>(slot - 1)]) {
      mark->isVisible = true;
      mark->toFront();
    }
    ppSelected_[slot] = type;
    // Stored even if the icon is null: a slot counts as used by its key, not by its value.
    usedSlots_[slot] = icon;
    ++numPPSelected_;
    return;
  }
}

// Clears the records and the X mark; the icon and numPPSelected_ are left to the caller.
void PowerUpsModule::_clearSlot(int slot) {
  ppSelected_.erase(slot);
  usedSlots_.erase(slot);
  if (auto& mark = slotsXDelete_[static_cast<std::size_t>(slot - 1)]) mark->isVisible = false;
}

std::optional<int> PowerUpsModule::_onSlotDelete(int slot) {
  // The range check also ends the recursion below, which asks for slot 3 after slot 2.
  if (slot < 1 || slot > 2 || !usedSlots_.count(slot)) return std::nullopt;
  int type = ppSelected_[slot];
  if (auto& icon = usedSlots_[slot]) icon->isVisible = false;
  // Must drop before the next pick is placed again, or _onPowerUpSelected would still count the
  // removed one against the limit and the prices.
  --numPPSelected_;
  _clearSlot(slot);
  // The next slot's pick moves down into the slot just freed (checked against the balance again).
  if (auto moved = _onSlotDelete(slot + 1)) _onPowerUpSelected(*moved);
  return type;
}

void PowerUpsModule::tapSlot(int slot) {
  // Tests whether a pick was removed, not its type, so a type of 0 would still play the sound. The
  // sound sits here and not in the recursive delete, so it plays once per tap.
  if (_onSlotDelete(slot)) app().audio().play("Softkey");
}

std::optional<int> PowerUpsModule::slotType(int slot) const {
  auto it = ppSelected_.find(slot);
  if (it == ppSelected_.end()) return std::nullopt;
  return it->second;
}

void PowerUpsModule::_onDoneTap() {
  // Without a callback the tap does nothing. The list follows slot order and may be empty; closing
  // the picker is left to the callback.
  if (!doneCb_) return;
  std::vector<int> types;
  for (int slot = 1; slot <= 2; ++slot)
    if (auto t = slotType(slot)) types.push_back(*t);
  doneCb_(types);
}

// --- showing

void PowerUpsModule::show(const std::optional<std::array<std::int64_t, 3>>& costs) {
  // No costs become an empty list, and with that _canBuyPowerUp refuses each pick.
  show(costs ? std::vector<std::int64_t>(costs->begin(), costs->end()) : std::vector<std::int64_t>{});
}

void PowerUpsModule::show(const std::vector<std::int64_t>& costs) {
  costs_ = costs;
  App& a = app();
  // A hide() just before may still have its timer pending, which would switch off the swallowing
  // turned on below.
  deferredHide_.cancel();
  if (popupGroup_) popupGroup_->isVisible = true;
  if (curtain_) curtain_->isVisible = true;
  // Not raised: the owner keeps the picker in a layer above the board.
  std::int64_t balance = localBalance();
  // Balances of 0 and 1 both use the singular text; if formatting gives nothing, the field stays
  // empty.
  playerTokensTxt_->setText(
      a.hal().format(balance > 1 ? "Tokens_Amount_Header" : "Tokens_ValueSingular_Header", balance).value_or(""));
  playerTokensTxt_->isVisible = true;
  // The first two prices belong to the slots in order; a price that was not given leaves its field
  // blank.
  tokenCost01_->setText(costs_.size() > 0 ? std::to_string(costs_[0]) : "");
  tokenCost02_->setText(costs_.size() > 1 ? std::to_string(costs_[1]) : "");
  tokenCost01_->isVisible = tokenCost02_->isVisible = true;
  swallow(true);
  // Opens the help unasked until the flag is set, which the help popup does itself when shown.
  if (!a.settings().isOn(Settings::ppAboutShown) && helpPopup_) helpPopup_->show();
}

// Group, curtain and texts vanish at once, but the swallowing lasts 1 ms longer. Picks and costs_
// are kept.
void PowerUpsModule::hide() {
  if (popupGroup_) popupGroup_->isVisible = false;
  if (curtain_) curtain_->isVisible = false;
  for (auto& t : {playerTokensTxt_, tokenCost01_, tokenCost02_}) {
    t->setText("");
    t->isVisible = false;
  }
  // The group stays where it is; only the curtain stops swallowing, 1 ms later.
  deferredHide_.cancel();
  std::weak_ptr<BaseModule> weak = weak_from_this();
  deferredHide_ = app().rt().performWithDelay(1, [weak] {
    if (auto self = std::static_pointer_cast<PowerUpsModule>(weak.lock())) self->swallow(false);
  });
}

bool PowerUpsModule::onBackKeyPressed(const engine::KeyEvent& event) {
  // Phases before the release count as handled. On release the tokens popup is closed if it is
  // open; otherwise false tells the caller that the key was not used here.
  if (event.phase != "up") return true;
  if (notEnoughTokensPopup_ && notEnoughTokensPopup_->isVisible()) {
    notEnoughTokensPopup_->hide();
    return true;
  }
  return false;
}

void PowerUpsModule::onExit() {
  for (std::size_t i = 0; i < 2; ++i) {
    if (slotsXDelete_[i]) slotsXDelete_[i]->isVisible = false;
    if (slotsButtons_[i]) slotsButtons_[i]->isVisible = false;
  }
  if (notEnoughTokensPopup_) notEnoughTokensPopup_->hide();
  // The help popup's curtain must not keep taking input once the game screen is left.
  if (helpPopup_) helpPopup_->hide();
  // The count and both maps are reset together, so the next visit starts with two free slots.
  numPPSelected_ = 0;
  ppSelected_.clear();
  usedSlots_.clear();
}

void PowerUpsModule::removeSelf() {
  auto& u = app().utils();
  // The child popups were built with this module as their parent, so they are removed before the
  // base tears it down.
  u.safeRemove(helpPopup_);
  u.safeRemove(notEnoughTokensPopup_);
  helpPopup_.reset();
  notEnoughTokensPopup_.reset();
  ModalPopup::removeSelf();
}

}  // namespace game
