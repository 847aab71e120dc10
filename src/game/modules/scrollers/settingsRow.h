#pragma once
#include <functional>
#include <string>

namespace game {

// One row record of the options list, bound to the row's renderer. The fields a kind does
// not use stay empty.
struct SettingsRow {
  enum class Kind { blank, header, button, toggle, footer, version };
  Kind kind = Kind::blank;
  std::string Title;  // header
  std::string Name;   // button and toggle label
  std::string Icon;   // button and toggle icon set
  std::function<void()> Released;  // button action
  std::string ButtonImg = "buttonGreen";
  std::function<bool()> Get;       // toggle value
  std::function<void(bool)> Set;   // toggle write
  std::function<void(SettingsRow&)> Trigger;  // run instead of flipping the toggle
  std::string versionText;         // version row
};

}  // namespace game
