#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/shapes.h"
#include "engine/sprite/spriteButton.h"
#include "engine/sprite/spriteGroup.h"
#include "modules/baseModule.h"
#include "startup/utils.h"

namespace game {

struct VaneKeyboardParams : ModuleParams {
  // The sprite group of set "buttonKBoardLarge" shown over a pressed key.
  engine::sprite::SpriteGroupPtr ind;
  // The layout's 26 letter keys in key order (inst_buttonKBoard, then _element1 to _element25).
  std::vector<engine::sprite::SpriteButtonPtr> keyGroup;
  std::function<void(char)> onInputLetter;
};

// The game screen's QWERTY keyboard over the letter keys of the bottom game layout. It holds
// no rules: it enters the letter of a tapped key and shows what the owner tells it about each
// letter (hinted: orange skin with a count badge; absent: red letter; smashed: red letter and
// a burst), with a bubble over the pressed key. A letter outside A-Z is ignored everywhere.
class VaneKeyboardModule : public BaseModule {
 public:
  static constexpr const char* alphabet = "QWERTYUIOPASDFGHJKLZXCVBNM";

  struct Key {
    engine::sprite::SpriteButtonPtr button;
    char letter = 0;
    std::shared_ptr<engine::Text> alphaText;
    VaneBounds bnds;  // centre and size in screen units
  };
  struct Badge {
    std::shared_ptr<engine::Text> text;
    engine::sprite::SpriteGroupPtr sprite;
  };
  // The bubble over a pressed key: the owner's sprite and its letter.
  struct Indicator {
    engine::sprite::SpriteGroupPtr bg;
    std::shared_ptr<engine::Text> text;
    void setX(double x);
    void setY(double y);
    void setLetter(char letter);
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    bool isVisible() const { return bg && bg->isVisible; }
    void toFront();
  };

  static std::shared_ptr<VaneKeyboardModule> create(const VaneKeyboardParams& params) {
    return instantiate<VaneKeyboardModule>(params);
  }

  // Press, release and tap handlers on every key (installed again when already active).
  void activateKeys();
  void disableKeys();
  bool keysActive() const { return active_; }

  void setKeyInitial(char letter);
  void setKeyOrange(char letter);
  void setKeyRed(char letter);  // the grey skin
  void setKeyNotInWord(char letter);
  void resetColors();
  void setKeyNumber(char letter, int count);
  void removeKeyNumber(char letter);
  void clearKeyNumbers();
  void animateBounce(char letter);
  // Burst number `index` (1 to 5) on the key.
  void animateSmashedKey(int index, char letter);
  void animateShineKey(char letter);
  void removeSelf() override;

  // The key of a letter, or null outside A-Z.
  const Key* key(char letter) const;
  const std::vector<Key>& keys() const { return keys_; }
  const Indicator& indicator() const { return ind_; }
  const Badge* badge(char letter) const;
  const std::vector<engine::sprite::SpriteGroupPtr>& burstSprites() const { return smash_; }
  const engine::sprite::SpriteGroupPtr& shineSprite() const { return shine_; }

 protected:
  friend struct ClassAccess;
  VaneKeyboardModule() = default;
  void build(const VaneKeyboardParams& params);

 private:
  Key* findKey(char letter);
  void initKey(const engine::sprite::SpriteButtonPtr& button, char letter);
  void setSkin(char letter, const std::string& up);

  std::function<void(char)> onInputLetter_;
  std::vector<Key> keys_;
  std::map<char, Badge> badges_;
  engine::GroupPtr effects_;
  std::vector<engine::sprite::SpriteGroupPtr> smash_;
  std::vector<engine::ListenerId> smashListeners_;
  engine::sprite::SpriteGroupPtr shine_;
  Indicator ind_;
  bool active_ = false;
};

}  // namespace game
