#pragma once
// One layout piece: content/layouts/<piece>.json, for example
// content/layouts/gameSceneLayout-top.json for the piece "content.layouts.gameSceneLayout-top".
//
// The file is one JSON object. Layout units are those of the 640 x 960 canvas (drawn at half
// scale); x grows to the right and y downwards.
//
//   { "layers": [                       // back to front: the first layer is drawn lowest
//       { "name": "popupTile",          // the layer's group name (a set name or any text)
//         "instances": [                // in build order, the first one lowest
//           { "kind": "sprite",         // "sprite", "button" or "placeholder"
//             "name": "inst_popupTile01",
//             "set": "popupTile",       // the sprite set shown (sprite, button)
//             "library": "popupTile",   // libraryName; default: the set
//             "down": "popupTilePressed",  // a button's down set; default: set + "Pressed"
//             "x": 14, "y": 120,        // where the set's registration point goes: the art's
//                                       // top-left corner for a still
//             "width": 608, "height": 70,  // the dimensions entry; default for sprites and
//                                       // buttons: the set's art (frame minus the margins)
//             "xScale": -1, "yScale": 1, "rotation": 90, "alpha": 0.5   // optional
//           } ] } ] }
//
// A sprite or button needs "set" or "library" (either stands for both). An instance without
// "name" is "_element" followed by its position among all instances of the piece, counting
// from 0 in build order. A placeholder (an empty group marking a place and a size) needs
// "width" and "height"; its library name defaults to the instance name without "inst_" and
// without a trailing two-digit number.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/group.h"
#include "engine/json.h"
#include "engine/sprite/spriteFactory.h"

namespace game {

struct LayoutDimensions {
  double width = 0, height = 0;
};

enum class LayoutElementKind { sprite, button, placeholder };

class LayoutFile {
 public:
  struct Instance {
    LayoutElementKind kind = LayoutElementKind::sprite;
    std::string name, set, library, down;
    double x = 0, y = 0;
    std::optional<double> width, height, xScale, yScale, rotation, alpha;
  };
  struct Layer {
    std::string name;
    std::vector<Instance> instances;
  };
  // What one createLayout made.
  struct Build {
    engine::GroupPtr layout0;
    // layout0, every layer by its name and every element again by its instance name
    std::map<std::string, engine::DisplayObjectPtr> groups;
    std::map<std::string, engine::DisplayObjectPtr> elements;
    std::map<std::string, LayoutDimensions> dimensions;
    std::map<std::string, std::string> libraryNames;
    std::map<std::string, LayoutElementKind> kinds;
    // Build order, for clearLayout.
    std::vector<std::pair<engine::GroupPtr, std::vector<engine::DisplayObjectPtr>>> layers;
  };

  // Null, with the reason in `error`, when the data is not a layout piece.
  static std::shared_ptr<LayoutFile> fromJson(const std::string& name, const engine::Json& j,
                                              std::string* error = nullptr);
  static std::shared_ptr<LayoutFile> fromFile(const std::string& name, const std::string& path,
                                              std::string* error = nullptr);

  const std::string& name() const { return name_; }
  const std::vector<Layer>& layers() const { return layers_; }

  // Builds the piece's display objects with the factory and keeps the tables of this build
  // (replacing the last one). Throws without a factory. An element whose set the family
  // lacks is built as a placeholder of its size; `report` hears of each such set once.
  const Build& createLayout(const engine::sprite::SpriteFactoryPtr& factory,
                            const std::function<void(const std::string&)>& report = {});
  // Removes the last build's objects in the reverse of the build order and forgets it.
  void clearLayout();
  const Build& lastBuild() const { return build_; }

 private:
  std::string name_;
  std::vector<Layer> layers_;
  Build build_;
  std::set<std::string> reported_;  // missing sets already reported
};

}  // namespace game
