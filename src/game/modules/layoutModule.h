#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sprite/spriteButton.h"
#include "engine/sprite/spriteGroup.h"
#include "modules/baseModule.h"
#include "modules/layoutFile.h"
#include "startup/utils.h"

namespace game {

struct LayoutParams : ModuleParams {
  std::string layoutFile;  // layout name, "content.layouts.mainMenu"
  std::string atlasFile = "content.atlasses.pallixSheet";
};

// A screen or popup assembled from up to three pieces of a layout: the top piece (name +
// "-top"), one middle piece (name + "-<width>x<height>" for the device's pixels, else
// name + "-center", else the plain name) and the bottom piece (name + "-bottom"), drawn in
// that order at half scale. On screens taller than the content area the top and device-size
// pieces move up and the bottom piece down by the letterbox margin, so that they stay
// against the screen's edges. A piece that is missing or fails to build is left out.
class LayoutModule : public BaseModule {
 public:
  static std::shared_ptr<LayoutModule> create(const LayoutParams& params) { return instantiate<LayoutModule>(params); }

  // The lookups answer from the first loaded piece (top, middle, bottom) that has the name;
  // null (or nothing) when none has it.
  engine::DisplayObjectPtr element(const std::string& name) const;
  std::shared_ptr<engine::sprite::SpriteGroup> sprite(const std::string& name) const;
  std::shared_ptr<engine::sprite::SpriteButton> button(const std::string& name) const;
  engine::DisplayObjectPtr groupNamed(const std::string& name) const;
  std::optional<LayoutDimensions> dimensions(const std::string& name) const;
  std::optional<std::string> libraryName(const std::string& name) const;
  // x and y of the element (after its piece's shift), width and height of its dimensions
  // entry; with `halve`, in the units of the module's group (x, y rounded up, sizes down).
  // Throws std::out_of_range for a name that no piece holds.
  VaneBounds getBounds(const std::string& name, bool halve) const;

  const engine::GroupPtr& layoutGroup() const { return layoutGroup_; }
  const std::string& layoutName() const { return layoutName_; }
  // The names of the pieces that loaded, in load order.
  std::vector<std::string> loadedPieces() const;
  void removeSelf() override;

  // The piece names tried for a layout on a screen of that many pixels.
  static std::string screenSizeSuffix(int pixelWidth, int pixelHeight);

 protected:
  friend struct ClassAccess;
  LayoutModule() = default;
  void build(const LayoutParams& params);

 private:
  struct Piece {
    std::shared_ptr<LayoutFile> file;
    LayoutFile::Build build;
  };
  static std::shared_ptr<LayoutFile> loadPiece(const std::string& pieceName);
  std::vector<std::string> pieceNames() const;

  std::string layoutName_;
  engine::GroupPtr layoutGroup_;
  std::vector<Piece> pieces_;
};

}  // namespace game
