#pragma once
#include <memory>
#include <string>

#include "modules/layoutModule.h"
#include "storyboard/screen.h"

namespace game {

// A usage-sharing page drawn from the usage-sharing popup's layout. No road of the game
// opens it: the options list asks for consent in its popup. Its close button leads back to
// the options list; the shipped layout has none, so its No button does that instead.
class DataSharingScreen : public LayoutModule, public Screen {
 public:
  static constexpr const char* layoutName = "content.layouts.dataSharingLayout";

  struct Params : ScreenParams {
    std::string layoutFile = layoutName;
    std::string atlasFile = "content.atlasses.pallixSheet";
  };
  static std::shared_ptr<DataSharingScreen> create(const ScreenParams& params);
  static std::shared_ptr<DataSharingScreen> create(const Params& params) { return instantiate<DataSharingScreen>(params); }

  // The element whose tap goes back to the options list, or null when the layout has none.
  std::shared_ptr<engine::sprite::SpriteButton> closeButton() const;

 protected:
  friend struct ClassAccess;
  DataSharingScreen() = default;
  void build(const Params& params);
};

}  // namespace game
