#pragma once
#include <string>
#include <vector>

namespace atlasgen {

struct SetSpec {
  std::string name;
  int width, height;  // full frame
};

struct SheetSpec {
  std::string module;  // file base name under atlasses/
  std::vector<SetSpec> sets;
  int durationScale = 1000;
};

struct AnimSpec {
  std::string name;
  int frameCount;
  int regX, regY;            // registration point from the full frame's top-left corner
  std::vector<int> empty;    // 1-based frames without art
  std::vector<int> untrimmed;  // 1-based frames stored whole
};

const std::vector<SheetSpec>& catalogue();
const std::vector<AnimSpec>& animations();
const AnimSpec* findAnimation(const std::string& set);

}  // namespace atlasgen
