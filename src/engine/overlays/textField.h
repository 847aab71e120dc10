#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/geometry.h"
#include "engine/listeners.h"

namespace engine {

class TextField;

struct TextFieldEvent {
  std::string phase;          // "began", "editing", "submitted" or "ended"
  std::string text;           // the field's text when the event was made
  std::string newCharacters;  // what this edit typed ("editing")
  int numDeleted = 0;         // characters this edit removed ("editing")
  std::weak_ptr<TextField> target;
};

// A native one-line text field, drawn above the display tree by the desktop backend.
// Created through NativeServices::newTextField; keyboard focus is set there too. Events
// reach the listeners on a later frame, never inside the call that caused them.
class TextField : public std::enable_shared_from_this<TextField> {
 public:
  using Listener = std::function<void(const TextFieldEvent&)>;
  using Post = std::function<void(std::function<void()>)>;
  TextField(Post post, double left, double top, double width, double height);

  std::string name;
  double left, top, width, height;  // content units
  std::string font;                 // a font name of the font service; empty = default
  double fontSize = 14;
  Color textColor{0, 0, 0, 1};
  std::string placeholder;
  bool isSecure = false;
  bool isVisible = true;
  bool hasBackground = true;

  const std::string& text() const { return text_; }
  // Sets the text without an event, as assigning the native field's text does.
  void setText(const std::string& t) { text_ = t; }
  ListenerId addListener(Listener fn) { return listeners_.add(std::move(fn)); }
  void removeListener(ListenerId id) { listeners_.remove(id); }

  bool hasFocus() const { return focused_ && !removed_; }
  // Editing as the keyboard does it; each edit sends "editing". Ignored without focus.
  void insert(const std::string& utf8);
  void deleteBackward();
  // The return key: sends "submitted" (the focus stays until someone drops it).
  void submit();

  // Takes the field off the screen for good; it keeps no focus and sends no more events.
  void removeSelf();
  bool isRemoved() const { return removed_; }
  Bounds bounds() const;
  // Whether the field takes input at this content point.
  bool contains(Point p) const { return isVisible && !removed_ && bounds().contains(p); }

 private:
  friend class NativeServices;
  void setFocused(bool on);
  void emit(TextFieldEvent e);
  Post post_;
  std::string text_;
  bool focused_ = false;
  bool removed_ = false;
  Listeners<Listener> listeners_;
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace engine
