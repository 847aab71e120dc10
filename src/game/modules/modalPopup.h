#pragma once
#include <memory>
#include <string>
#include <vector>

#include "closure/cmd.h"
#include "engine/shapes.h"
#include "engine/timers.h"
#include "modules/baseModule.h"
#include "modules/curtainSwallow.h"
#include "modules/layoutModule.h"
#include "startup/fonts.h"

namespace game {

struct ModalPopupParams : ModuleParams {
  std::string layoutFile;
  std::string atlasFile = "content.atlasses.pallixSheet";
  // A popup in the owner's group, built from `layout`.
  static ModalPopupParams of(const ModuleParams& owner, const std::string& layout) {
    ModalPopupParams p;
    p.group = owner.group;
    p.layoutFile = layout;
    return p;
  }
};

// The shape the popups share: a full-screen curtain, a popup group above it holding the
// layout, show and hide. A popup is visible when create() returns (its owner hides it at
// once). hide() takes effect at once; 1 ms later the popup's group goes to the back of its
// parent and the curtain stops swallowing input, unless show() came first: a shown popup is
// always in front and modal.
class ModalPopup : public BaseModule {
 public:
  static std::shared_ptr<ModalPopup> create(const ModalPopupParams& params) {
    return instantiate<ModalPopup>(params);
  }

  virtual void show();
  virtual void hide();
  bool isVisible() const { return popupGroup_ && popupGroup_->isVisible; }
  // A popup with state of its own resets it here.
  virtual void onExit() {}
  void removeSelf() override;

  const std::shared_ptr<LayoutModule>& layout() const { return layout_; }
  const engine::GroupPtr& popupGroup() const { return popupGroup_; }
  const std::shared_ptr<engine::Rect>& curtain() const { return curtain_; }
  bool curtainSwallows() const { return swallow_.isOn(); }

 protected:
  friend struct ClassAccess;
  ModalPopup() = default;
  // Curtain, popup group and layout; derived popups then add their texts and buttons.
  void build(const ModalPopupParams& params);
  // The convention's button: a press moves the label 2 units down, a release moves it back,
  // and a tap plays "Softkey", runs the action and hides the popup.
  void wireButton(const std::string& buttonName, const engine::DisplayObjectPtr& label, Command action);

  std::shared_ptr<engine::Rect> curtain_;
  engine::GroupPtr popupGroup_;
  std::shared_ptr<LayoutModule> layout_;
  // For popups whose show and hide differ from the convention's.
  void swallow(bool on) { swallow_.set(curtain_, on); }
  engine::TimerHandle deferredHide_;

 private:
  CurtainSwallow swallow_;
};

// A text in a layout's text slot: centred on the slot as one line, or as a box of the slot's
// size in which it wraps. It goes into the layout module above its half-scale group.
std::shared_ptr<engine::Text> addSlotText(LayoutModule& layout, const std::string& slotName, const std::string& text,
                                          const std::string& font, double size, const ColorList& color, bool centred,
                                          engine::TextAlign boxAlign = engine::TextAlign::left);
// Centres a label across its button: where the button's art carries no mark on its left, a
// label kept in its slot (which leaves room for one) would stand off-centre.
void centreAcrossButton(LayoutModule& layout, const std::string& buttonName, engine::DisplayObject& label);
// Lines centred across a text slot, line i with its vertical centre at fractions[i] of the
// slot's height below its top.
void addSlotLines(LayoutModule& layout, const std::string& slotName, const std::vector<std::string>& lines,
                  const std::string& font, double size, const ColorList& color, const std::vector<double>& fractions);

}  // namespace game
