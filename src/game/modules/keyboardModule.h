#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/shapes.h"
#include "modules/baseModule.h"

namespace game {

struct KeyboardParams : ModuleParams {
  double left = 0, top = 0;
  double keyWidth = 20, keyHeight = 20;
  bool centered = false;  // each row centred across the content width
  std::function<void(char)> onInputLetter;
};

// The older keyboard that draws its own keys (the game screen uses vaneKeyboardModule over
// its layout): white keys with black letters A to Z in rows of 11, 11 and 4, and a large
// copy of the letter above a touched key.
class KeyboardModule : public BaseModule {
 public:
  static constexpr int keysPerRow = 11;
  static constexpr double keyGap = 3, rowGap = 10, bubbleSize = 50;

  static std::shared_ptr<KeyboardModule> create(const KeyboardParams& params) {
    return instantiate<KeyboardModule>(params);
  }

  struct Key {
    char letter = 0;
    std::shared_ptr<engine::Rect> body;
    std::shared_ptr<engine::Text> text;
  };
  const std::vector<Key>& keys() const { return keys_; }
  const std::shared_ptr<engine::Rect>& bubble() const { return bubble_; }
  const std::shared_ptr<engine::Text>& bubbleText() const { return bubbleText_; }

 protected:
  friend struct ClassAccess;
  KeyboardModule() = default;
  void build(const KeyboardParams& params);

 private:
  void showBubble(const Key& key);
  void hideBubble();

  std::vector<Key> keys_;
  std::shared_ptr<engine::Rect> bubble_;
  std::shared_ptr<engine::Text> bubbleText_;
  std::function<void(char)> onInputLetter_;
  double keyHeight_ = 20;
};

}  // namespace game
