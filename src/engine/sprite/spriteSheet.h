#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/json.h"

namespace engine::sprite {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// One frame cut from a sheet image. A trimmed frame stores only the part of the full frame
// that holds art, placed at colorX/colorY inside it.
struct FrameRecord {
  std::string name;         // "<set>-<n>", n counting from 1 within the set
  PixelRect textureRect;    // where the stored pixels lie in the image
  int colorX = 0, colorY = 0;
  int sourceWidth = 0, sourceHeight = 0;  // the full frame
  bool trimmed = false;
};

// The engine's sprite-sheet object: one image and its whole frame list.
struct SpriteSheet {
  std::string imagePath;  // absolute
  std::vector<FrameRecord> frames;
};

// One sequence of a set: all of its frames in order, played once.
struct Sequence {
  std::string name;
  int startFrame = 1;  // 1-based within the sheet
  int frameCount = 1;
  double durationMs = 0;
  int loopCount = 1;
};

// A named sprite set: a still (one frame) or an animation over consecutive sheet frames.
struct SpriteSet {
  std::string name;
  std::shared_ptr<const SpriteSheet> sheet;
  Sequence sequence;
  double xReference = 0, yReference = 0;  // registration point, from the full frame's centre
  int sourceWidth = 0, sourceHeight = 0;
  PixelRect unscaledSpriteRect;           // the first frame's art within the full frame
  std::vector<FrameRecord> frames;
  double frameRate = 30;
  int frameCount = 1;
  double fpss = 0.03;                     // frames per millisecond
  int startFrame = 1;                     // 1-based within the sheet

  // The registration point measured from the full frame's top-left corner.
  double regX() const { return sourceWidth / 2.0 + xReference; }
  double regY() const { return sourceHeight / 2.0 + yReference; }
  double frameMs() const { return frameCount > 0 ? sequence.durationMs / frameCount : 0; }
};

// The data module of one sprite sheet (read from its JSON file). Reading it only takes in
// the definitions; load() makes the sheet and set objects the factory draws from.
class SheetModule {
 public:
  struct Loaded {
    std::shared_ptr<const SpriteSheet> sheet;
    std::map<std::string, std::shared_ptr<const SpriteSet>> setInfo;
    std::vector<std::string> setOrder;  // the module's order of sets
  };

  // Parses a module. `resourceDir` anchors the module's relative image path. Returns null
  // and sets `error` when the data is not a usable sheet module.
  static std::shared_ptr<SheetModule> fromJson(const std::string& name, const Json& j,
                                               const std::string& resourceDir, std::string* error = nullptr);
  static std::shared_ptr<SheetModule> fromFile(const std::string& name, const std::string& path,
                                               const std::string& resourceDir, std::string* error = nullptr);

  const std::string& name() const { return name_; }
  const std::string& imagePath() const { return imagePath_; }
  double durationScale() const { return durationScale_; }
  std::size_t setCount() const { return sets_.size(); }
  std::size_t frameCount() const { return frames_.size(); }

  // Makes the sheet and one set per set record; remembers and returns them.
  const Loaded& load();
  // Forgets the remembered sheet and sets (sprites still showing them keep their frames).
  void destroy();
  bool isLoaded() const { return loaded_.sheet != nullptr; }

 private:
  struct SetDef {
    std::string name;
    int startFrame = 1, frameCount = 1;
    double frameRate = 30;
    double xReference = 0, yReference = 0;
  };
  std::string name_;
  std::string imagePath_;
  double durationScale_ = 1000;
  std::vector<FrameRecord> frames_;
  std::vector<SetDef> sets_;
  Loaded loaded_;
};

}  // namespace engine::sprite
