#pragma once
#include <memory>

#include "engine/shapes.h"
#include "modules/modalPopup.h"

namespace game {

// The popup over the round results that tells the player how many tokens the round just
// earned and what the token total now is. Shown by the caller, optionally hidden again by
// its own timer.
class RoundCompletionModule : public ModalPopup {
 public:
  static constexpr const char* layoutName = "content.layouts.roundCompletionPopupLayout";

  static std::shared_ptr<RoundCompletionModule> create(const ModuleParams& params);

  // Shows the award of the active match's current round and the token total; with
  // `hideAfterMs`, hides again that much later.
  void show(std::optional<double> hideAfterMs);
  void show() override { show(std::nullopt); }
  void hide() override;
  void onExit() override {}
  void removeSelf() override;

  const std::shared_ptr<engine::Text>& titleText() const { return titleTxt_; }
  const std::shared_ptr<engine::Text>& awardedTokensText() const { return _awardedTokensTxt; }
  const std::shared_ptr<engine::Text>& tokenText() const { return tokenTxt; }

 protected:
  friend struct ClassAccess;
  RoundCompletionModule() = default;
  void build(const ModalPopupParams& params);

 private:
  void setTokenTotal();
  std::shared_ptr<engine::Text> titleTxt_;
  std::shared_ptr<engine::Text> _awardedTokensTxt;
  std::shared_ptr<engine::Text> tokenTxt;
};

}  // namespace game
