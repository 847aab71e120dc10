#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/events.h"
#include "engine/sprite/spriteButton.h"
#include "engine/widgets/buttonWidget.h"
#include "modules/modalPopup.h"

namespace game {

class PowerUpsAboutModule;
class NotEnoughTokensModule;

struct PowerUpsParams : ModuleParams {
  // Called on Play with the chosen power-up types (1 clue, 2 hint, 3 smash) in slot order.
  std::function<void(const std::vector<int>&)> doneCb;
};

// The power-up picker shown before the player's first turn of a round: up to two slots
// filled with clue, hint or smash within the player's token balance, then Play. It only
// collects the choice; it charges nothing. It owns the power-up help and the
// not-enough-tokens popups and leads to the store.
class PowerUpsModule : public ModalPopup {
 public:
  static constexpr const char* layoutName = "content.layouts.powerUpsSelectLayout";

  static std::shared_ptr<PowerUpsModule> create(const PowerUpsParams& params) {
    return instantiate<PowerUpsModule>(params);
  }

  // Opens the picker for a round; entry n of `costs` is what the n-th pick costs.
  void show(const std::vector<std::int64_t>& costs);
  void show(const std::optional<std::array<std::int64_t, 3>>& costs);
  void show() override { show(costs_); }
  void hide() override;
  // A release: closes the not-enough-tokens popup when it shows (true), else false and the
  // owner leaves. Any other phase: true.
  bool onBackKeyPressed(const engine::KeyEvent& event);
  // Forgets the picks.
  void onExit() override;
  void removeSelf() override;

  int numSelected() const { return numPPSelected_; }
  // The type in a slot (1 or 2), or nothing.
  std::optional<int> slotType(int slot) const;
  const std::shared_ptr<PowerUpsAboutModule>& helpPopup() const { return helpPopup_; }
  const std::shared_ptr<NotEnoughTokensModule>& notEnoughTokensPopup() const { return notEnoughTokensPopup_; }
  const std::shared_ptr<engine::Text>& balanceText() const { return playerTokensTxt_; }
  const std::shared_ptr<engine::Text>& costText(int pick) const { return pick == 1 ? tokenCost01_ : tokenCost02_; }
  const engine::sprite::SpriteGroupPtr& deleteMark(int slot) const { return slotsXDelete_.at(slot - 1); }
  const engine::sprite::SpriteButtonPtr& slotIcon(int slot) const { return slotsButtons_.at(slot - 1); }
  const engine::sprite::SpriteGroupPtr& slotFrame(int slot) const { return slotsFrame_.at(slot - 1); }
  const engine::ButtonWidgetPtr& playArea() const { return playArea_; }
  const engine::ButtonWidgetPtr& storeArea() const { return storeArea_; }

 protected:
  friend struct ClassAccess;
  PowerUpsModule() = default;
  void build(const PowerUpsParams& params);

 private:
  void _onPowerUpSelected(int type);
  bool _canBuyPowerUp() const;
  void _drawPowerUp(int type);
  static std::pair<std::string, std::string> _pickSprite(int type);
  // The type removed, or nothing when the slot was empty.
  std::optional<int> _onSlotDelete(int slot);
  void _clearSlot(int slot);
  void _onDoneTap();
  void tapSlot(int slot);

  int numPPSelected_ = 0;
  std::map<int, int> ppSelected_;
  std::map<int, engine::sprite::SpriteButtonPtr> usedSlots_;
  std::vector<std::int64_t> costs_;
  std::array<engine::sprite::SpriteGroupPtr, 2> slotsFrame_;
  std::array<engine::sprite::SpriteButtonPtr, 2> slotsButtons_;
  std::array<engine::sprite::SpriteGroupPtr, 2> slotsXDelete_;
  engine::sprite::SpriteButtonPtr ppClueBtn_, ppHintBtn_, ppSmashBtn_;
  std::shared_ptr<engine::Text> playerTokensTxt_, tokenCost01_, tokenCost02_;
  engine::ButtonWidgetPtr playArea_, storeArea_;
  std::shared_ptr<PowerUpsAboutModule> helpPopup_;
  std::shared_ptr<NotEnoughTokensModule> notEnoughTokensPopup_;
  std::function<void(const std::vector<int>&)> doneCb_;
};

}  // namespace game
