#pragma once
#include <memory>

#include "engine/widgets/buttonWidget.h"
#include "modules/modalPopup.h"

namespace game {

// The help popup of the power-up picker: the three power-ups explained, and Close. Every
// show records in the settings that the player has seen it, which stops the picker from
// opening it by itself again.
class PowerUpsAboutModule : public ModalPopup {
 public:
  static constexpr const char* layoutName = "content.layouts.powerUpsAboutLayout";

  static std::shared_ptr<PowerUpsAboutModule> create(const ModuleParams& params) {
    return instantiate<PowerUpsAboutModule>(params);
  }
  void show() override;
  const engine::ButtonWidgetPtr& closeArea() const { return closeArea_; }

 protected:
  friend struct ClassAccess;
  PowerUpsAboutModule() = default;
  void build(const ModuleParams& params);

 private:
  engine::ButtonWidgetPtr closeArea_;
};

}  // namespace game
