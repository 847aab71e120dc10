#pragma once
#include <memory>
#include <string>

#include "engine/overlays/textField.h"
#include "engine/widgets/buttonWidget.h"
#include "modules/layoutModule.h"
#include "storyboard/scene.h"

namespace game {

// The developer layout viewer: a name field and "Go!" show the layout
// "content.layouts.<name>" with the main sprite family; "<" returns from a shown layout to
// the field, and from the field to the options list. Only the options list's debug section
// leads here, and no run builds that section.
class SceneTestScene : public SceneModule {
 public:
  using SceneModule::SceneModule;
  static constexpr std::size_t maxNameLength = 64;

  // A layout module's own name: 1 to 64 ASCII letters, digits, "_" or "-". Anything else
  // (dots, slashes, blanks) would name another module or a file elsewhere.
  static bool isLayoutName(const std::string& typed);

  // Go: builds the typed layout and hides the field; an empty field, a name that is no
  // module name, or a layout already on show does nothing.
  void show();
  // "<": from a shown layout back to the field; from the field to the options list.
  void back();

  const engine::TextFieldPtr& field() const { return field_; }
  const engine::ButtonWidgetPtr& goButton() const { return goButton_; }
  const engine::ButtonWidgetPtr& backButton() const { return backButton_; }
  const std::shared_ptr<LayoutModule>& layout() const { return layout_; }

 protected:
  void createScene(const SceneEvent&) override;
  void enterScene(const SceneEvent&) override;
  void exitScene(const SceneEvent&) override;
  void destroyScene(const SceneEvent&) override;

 private:
  void removeLayout();
  engine::TextFieldPtr field_;
  engine::ButtonWidgetPtr goButton_, backButton_;
  std::shared_ptr<LayoutModule> layout_;
  std::shared_ptr<const void> alive_ = std::make_shared<int>(0);
};

}  // namespace game
