/*
 * Lays out the letters A to Z as rows of rectangles with a text on each, and reports taps through
 * onInputLetter_. Touches only drive the bubble, a single enlarged letter that all keys share and
 * that moves to the pressed key; the letter itself is sent by the tap listener.
 */
#include "modules/keyboardModule.h"

#include <algorithm>
#include <string>

#include "app.h"
#include "modules/moduleText.h"
#include "startup/fonts.h"

namespace game {

namespace {
constexpr double kContentWidth = 320;
constexpr int kLetters = 26;
constexpr int kLetterSize = 34;
}  // namespace

void KeyboardModule::build(const KeyboardParams& params) {
  BaseModule::build(params);
  App& a = app();
  const Fonts& f = a.fonts();
  onInputLetter_ = params.onInputLetter;
  keyHeight_ = params.keyHeight;
  // The listeners hang on keys this module owns, so a strong pointer in them would keep the module
  // alive in a cycle.
  std::weak_ptr<BaseModule> weak = weak_from_this();

  for (int i = 0; i < kLetters; ++i) {
    const int row = i / keysPerRow, col = i % keysPerRow;
    // The last row may be short, and is centred by its own width. With 9 keys per row, row 2 holds
    // min(9, 26 - 18) = 8; at key width 30 and gap 4 that is 8 * 30 + 7 * 4 = 268 wide, so it
    // starts at (320 - 268) / 2 = 26.
    const int inRow = std::min(keysPerRow, kLetters - row * keysPerRow);
    const double rowWidth = inRow * params.keyWidth + (inRow - 1) * keyGap;
    const double rowLeft = params.centered ? (kContentWidth - rowWidth) / 2 : params.left;
    const double x = rowLeft + col * (params.keyWidth + keyGap);
    const double y = params.top + row * (params.keyHeight + rowGap);
    Key k;
    k.letter = static_cast<char>('A' + i);
    k.body = a.rt().newRect(group_.get(), x, y, params.keyWidth, params.keyHeight);
    k.text = moduleText(*group_, std::string(1, k.letter), f.hvnFontHeavy, kLetterSize, f.black);
    k.text->x = x + params.keyWidth / 2;
    k.text->y = y + params.keyHeight / 2;
    // Taken before the push_back, so it is this key's position. The listeners keep the index, not
    // a reference, because keys_ may reallocate as it grows.
    const std::size_t index = keys_.size();
    k.body->addTouchListener([weak, index](engine::TouchEvent& e) {
      auto kb = std::static_pointer_cast<KeyboardModule>(weak.lock());
      if (!kb) return false;
      if (e.phase == engine::TouchPhase::began) kb->showBubble(kb->keys_[index]);
      // A cancelled touch hides the bubble too, or it would stay up after an interrupted press.
      if (e.phase == engine::TouchPhase::ended || e.phase == engine::TouchPhase::cancelled) kb->hideBubble();
      return true;
    });
    k.body->addTapListener([weak, index](engine::TapEvent&) {
      auto kb = std::static_pointer_cast<KeyboardModule>(weak.lock());
      if (kb && kb->onInputLetter_) kb->onInputLetter_(kb->keys_[index].letter);
      return true;
    });
    keys_.push_back(std::move(k));
  }

  bubble_ = a.rt().newRect(group_.get(), 0, 0, bubbleSize, bubbleSize);
  bubbleText_ = moduleText(*group_, "", f.hvnFontHeavy, kLetterSize, f.black);
  // Needs both bubble objects to exist, as it dereferences them unchecked.
  hideBubble();
}

// The bubble stands one key height plus the row gap above the key's centre.
void KeyboardModule::showBubble(const Key& key) {
  const engine::Bounds b = key.body->contentBounds();
  const double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2 - keyHeight_ - rowGap;
  bubble_->x = cx;
  bubble_->y = cy;
  bubbleText_->setText(std::string(1, key.letter));
  bubbleText_->x = cx;
  bubbleText_->y = cy;
  bubble_->isVisible = bubbleText_->isVisible = true;
  // The text goes to the front after the rectangle, or the rectangle would cover the letter.
  bubble_->toFront();
  bubbleText_->toFront();
}

void KeyboardModule::hideBubble() { bubble_->isVisible = bubbleText_->isVisible = false; }

}  // namespace game
