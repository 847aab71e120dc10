/*
 * Runs an on-screen letter keyboard on buttons the owner passes in. The build step stacks the
 * effect sprites, the bubble and the key letters, and pairs buttons with letters by their position
 * in the alphabet, an order later lookups depend on. Taps reach the owner's callback only once
 * activateKeys has installed the handlers. In the other direction the owner names a letter, which
 * is looked up as a key whose skin, text, badge or effect then changes.
 */
#include "modules/vaneKeyboardModule.h"

#include <cstring>

#include "animations/primitives.h"
#include "app.h"
#include "modules/moduleText.h"
#include "spriteVane/atlasManager.h"
#include "startup/constants.h"
#include "startup/fonts.h"

namespace game {

namespace {

constexpr const char* family = "content.atlasses.pallixSheet";
constexpr const char* initialSkin = "buttonKBoard";
constexpr const char* orangeSkin = "buttonKBoardOrange";
constexpr const char* greySkin = "buttonKBoardGrey";
constexpr const char* burstSet = "effect_buttonKBoardParticleBlocks";
constexpr const char* shineSet = "effect_buttonKBoardShine";

}  // namespace

// --- the bubble

void VaneKeyboardModule::Indicator::setX(double x) {
  if (bg) bg->x = x;
  if (text) text->x = x;
}

// The letter sits a twentieth of the bubble's height above its centre: y 200 with a bubble 80 high
// puts the text at 196. Without a bubble there is no height to work from, so the text keeps its y.
void VaneKeyboardModule::Indicator::setY(double y) {
  if (bg) bg->y = y;
  if (text && bg) text->y = y - 0.05 * bg->height();
}

void VaneKeyboardModule::Indicator::setLetter(char letter) {
  if (text) text->setText(std::string(1, letter));
}

void VaneKeyboardModule::Indicator::setVisible(bool visible) {
  if (bg) bg->isVisible = visible;
  if (text) text->isVisible = visible;
}

void VaneKeyboardModule::Indicator::toFront() {
  if (bg) bg->toFront();
  if (text) text->toFront();
}

// --- building

void VaneKeyboardModule::build(const VaneKeyboardParams& params) {
  BaseModule::build(params);
  App& a = app();
  onInputLetter_ = params.onInputLetter;
  auto factory = a.atlasManager().get(family, true);

  // Effects lie above the key bodies and below the key letters.
  effects_ = engine::Group::create();
  insert(effects_);
  for (int i = 0; i < a.constants().smashedLettersPerUse; ++i) {
    auto burst = factory ? factory->newSpriteGroup(burstSet, true, effects_.get()) : nullptr;
    // A missing burst is left out of both lists, so smash_ and smashListeners_ keep matching
    // indexes for removeSelf.
    if (!burst) continue;
    burst->isVisible = false;
    // The listener is stored with the burst itself, so a shared pointer here would make the burst
    // keep itself alive.
    std::weak_ptr<engine::sprite::SpriteGroup> wb = burst;
    smashListeners_.push_back(burst->addSpriteListener([wb](const engine::sprite::SpriteEvent& e) {
      if (e.phase != "end") return;
      if (auto b = wb.lock()) b->isVisible = false;
    }));
    smash_.push_back(burst);
  }
  shine_ = factory ? factory->newSpriteGroup(shineSet, true, effects_.get()) : nullptr;
  if (shine_) shine_->isVisible = false;

  ind_.bg = params.ind;
  if (ind_.bg) {
    ind_.bg->setReferencePoint(engine::ReferencePoint::Center);
    insert(ind_.bg);
  }
  ind_.text = moduleText(*group_, "", a.fonts().hvnFontHeavy, 34, a.fonts().white);
  ind_.setX(ind_.bg ? ind_.bg->x.get() : 0.0);
  ind_.setY(ind_.bg ? ind_.bg->y.get() : 0.0);
  ind_.hide();

  std::size_t n = std::strlen(alphabet);
  for (std::size_t i = 0; i < params.keyGroup.size() && i < n; ++i) initKey(params.keyGroup[i], alphabet[i]);
  // The key letters were added after the bubble and would otherwise cover it.
  ind_.toFront();
}

void VaneKeyboardModule::initKey(const engine::sprite::SpriteButtonPtr& button, char letter) {
  if (!button) return;
  App& a = app();
  button->setReferencePoint(engine::ReferencePoint::Center);
  Key k;
  k.button = button;
  k.letter = letter;
  // Measured once, here: the bubble, bursts and shine are all placed from this copy, so they would
  // not follow a key moved later.
  k.bnds = Utils::getVaneBounds(*button);
  k.alphaText = moduleText(*group_, std::string(1, letter), a.fonts().hvnFontHeavy, 26, a.fonts().keyInitialColor);
  k.alphaText->x = k.bnds.x;
  k.alphaText->y = k.bnds.y;
  keys_.push_back(std::move(k));
}

// --- input

void VaneKeyboardModule::activateKeys() {
  active_ = true;
  // The handlers are stored in shared buttons that can outlive this module, so they hold it weakly
  // and do nothing once it is gone.
  std::weak_ptr<BaseModule> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<VaneKeyboardModule>(weak.lock()); };
  for (auto& k : keys_) {
    char letter = k.letter;
    VaneBounds b = k.bnds;
    k.button->onPress = [self, letter, b](const engine::sprite::SpriteButton::Event&) {
      auto kb = self();
      if (!kb) return;
      kb->ind_.setX(b.x);
      // One key height above the key's centre: y 400 and height 60 give 340.
      kb->ind_.setY(b.y - b.h);
      kb->ind_.setLetter(letter);
      kb->ind_.show();
    };
    k.button->onRelease = [self](const engine::sprite::SpriteButton::Event&) {
      if (auto kb = self()) kb->ind_.hide();
    };
    k.button->onTap = [self, letter](const engine::sprite::SpriteButton::Event&) {
      auto kb = self();
      if (kb && kb->onInputLetter_) kb->onInputLetter_(letter);
    };
  }
}

void VaneKeyboardModule::disableKeys() {
  active_ = false;
  for (auto& k : keys_) k.button->onPress = k.button->onRelease = k.button->onTap = nullptr;
}

// --- key states

VaneKeyboardModule::Key* VaneKeyboardModule::findKey(char letter) {
  // The position in the alphabet is the index into keys_: 'E' is at 2 and gives keys_[2]. For
  // letter 0 strchr would match the closing zero byte, so 0 is turned away first.
  const char* p = letter ? std::strchr(alphabet, letter) : nullptr;
  if (!p) return nullptr;
  std::size_t i = static_cast<std::size_t>(p - alphabet);
  return i < keys_.size() ? &keys_[i] : nullptr;
}

const VaneKeyboardModule::Key* VaneKeyboardModule::key(char letter) const {
  return const_cast<VaneKeyboardModule*>(this)->findKey(letter);
}

// The pressed skin's name is derived, so each skin needs a matching pair in the atlas, such as
// buttonKBoardOrange and buttonKBoardOrangePressed.
void VaneKeyboardModule::setSkin(char letter, const std::string& up) {
  if (auto* k = findKey(letter)) k->button->setup(up, up + "Pressed");
}

void VaneKeyboardModule::setKeyInitial(char letter) { setSkin(letter, initialSkin); }
void VaneKeyboardModule::setKeyOrange(char letter) { setSkin(letter, orangeSkin); }
void VaneKeyboardModule::setKeyRed(char letter) { setSkin(letter, greySkin); }

void VaneKeyboardModule::setKeyNotInWord(char letter) {
  auto* k = findKey(letter);
  if (!k) return;
  app().utils().setTextColor(k->alphaText, app().fonts().letterNotInWordColor);
  // Red alone barely shows on the dark key: a pale ring makes the letter read.
  k->alphaText->outline = engine::TextOutline{{1, 0.93, 0.75, 1}, 1.5};
}

// Undoes skins, letter colours and rings on every key, but leaves the count badges to
// clearKeyNumbers.
void VaneKeyboardModule::resetColors() {
  for (auto& k : keys_) {
    k.button->setup(initialSkin, std::string(initialSkin) + "Pressed");
    app().utils().setTextColor(k.alphaText, app().fonts().keyInitialColor);
    k.alphaText->outline = std::nullopt;
  }
}

// --- count badges

void VaneKeyboardModule::setKeyNumber(char letter, int count) {
  auto* k = findKey(letter);
  if (!k) return;
  removeKeyNumber(letter);  // one badge per letter
  App& a = app();
  VaneBounds b = Utils::getVaneBounds(*k->button);
  // On the key's top edge, right of the middle: a key 40 wide and 60 high centred at (100, 300)
  // gets its badge at (114, 270).
  double x = b.x + 0.35 * b.w, y = b.y - 0.5 * b.h;
  Badge badge;
  auto factory = a.atlasManager().get(family, true);
  badge.sprite = factory ? factory->newSpriteGroup("powerupCounter", true) : nullptr;
  if (badge.sprite) {
    badge.sprite->setReferencePoint(engine::ReferencePoint::Center);
    badge.sprite->x = x;
    badge.sprite->y = y;
    insert(badge.sprite);
  }
  badge.text = moduleText(*group_, std::to_string(count), a.fonts().hvnFontHeavy, 12, a.fonts().letterDuplicateColor);
  badge.text->x = x;
  badge.text->y = y;
  badges_[letter] = std::move(badge);
}

void VaneKeyboardModule::removeKeyNumber(char letter) {
  auto it = badges_.find(letter);
  if (it == badges_.end()) return;
  if (it->second.sprite) it->second.sprite->removeSelf();
  if (it->second.text) it->second.text->removeSelf();
  badges_.erase(it);
}

// Takes the first badge again each round, because removeKeyNumber erases the map entry and an
// iterator kept on it would be invalid.
void VaneKeyboardModule::clearKeyNumbers() {
  while (!badges_.empty()) removeKeyNumber(badges_.begin()->first);
}

const VaneKeyboardModule::Badge* VaneKeyboardModule::badge(char letter) const {
  auto it = badges_.find(letter);
  return it == badges_.end() ? nullptr : &it->second;
}

// --- effects

void VaneKeyboardModule::animateBounce(char letter) {
  if (auto* k = findKey(letter)) app().primitives().animateRestScaledBounce(k->button, k->alphaText);
}

// The index counts from 1, so 3 plays smash_[2]. Each index has its own sprite, which lets several
// keys burst at once.
void VaneKeyboardModule::animateSmashedKey(int index, char letter) {
  auto* k = findKey(letter);
  if (!k || index < 1 || index > static_cast<int>(smash_.size())) return;
  auto& burst = smash_[static_cast<std::size_t>(index - 1)];
  burst->x = k->bnds.x;
  burst->y = k->bnds.y;
  burst->isVisible = true;
  burst->play(burstSet);  // a burst still playing starts again here
}

// The shine is placed by the key's top left corner, not its centre: a key 40 wide centred at x 100
// puts it at x 80.
void VaneKeyboardModule::animateShineKey(char letter) {
  auto* k = findKey(letter);
  if (!k || !shine_) return;
  // Its last frame is blank, so it stays visible; the next shine moves it.
  shine_->x = k->bnds.x - k->bnds.w / 2;
  shine_->y = k->bnds.y - k->bnds.h / 2;
  shine_->isVisible = true;
  shine_->play(shineSet);
}

// Takes the listeners off while the bursts are still held, and only then runs the base removal.
void VaneKeyboardModule::removeSelf() {
  for (std::size_t i = 0; i < smash_.size() && i < smashListeners_.size(); ++i)
    smash_[i]->removeSpriteListener(smashListeners_[i]);
  smashListeners_.clear();
  BaseModule::removeSelf();
}

}  // namespace game
