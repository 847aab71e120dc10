/*
 * Holds the text and focus of an input field and turns each edit into an event that is posted, not
 * delivered inside the call. Edits do nothing until the field has focus. An event carries a copy
 * of the text as it stood when posted, and removing the field drops events still waiting.
 */
#include "engine/overlays/textField.h"

namespace engine {

TextField::TextField(Post post, double l, double t, double w, double h)
    : left(l), top(t), width(w), height(h), post_(std::move(post)) {}

Bounds TextField::bounds() const {
  Bounds b;
  b.add(Point{left, top});
  b.add(Point{left + width, top + height});
  return b;
}

void TextField::emit(TextFieldEvent e) {
  e.target = weak_from_this();
  e.text = text_;
  std::weak_ptr<TextField> weak = weak_from_this();
  post_([weak, e] {
    auto self = weak.lock();
    if (!self || self->removed_) return;
    self->listeners_.walk([&](Listener& fn) { fn(e); return false; });
  });
}

void TextField::setFocused(bool on) {
  if (removed_ || focused_ == on) return;
  focused_ = on;
  emit({on ? "began" : "ended", "", "", 0, {}});
}

void TextField::insert(const std::string& utf8) {
  if (!hasFocus() || utf8.empty()) return;
  text_ += utf8;
  emit({"editing", "", utf8, 0, {}});
}

void TextField::deleteBackward() {
  if (!hasFocus() || text_.empty()) return;
  // Drop one whole UTF-8 character: its continuation bytes, then its lead byte.
  std::size_t n = text_.size();
  while (n > 0 && (static_cast<unsigned char>(text_[n - 1]) & 0xC0) == 0x80) --n;
  // For "aé" (bytes 61 C3 A9) the loop steps back over A9 to n = 2, so erase(1) leaves "a".
  text_.erase(n > 0 ? n - 1 : 0);
  emit({"editing", "", "", 1, {}});
}

void TextField::submit() {
  if (!hasFocus()) return;
  emit({"submitted", "", "", 0, {}});
}

void TextField::removeSelf() {
  removed_ = true;
  focused_ = false;
  listeners_.clear();
}

}  // namespace engine
