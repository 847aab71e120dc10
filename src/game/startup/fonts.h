#pragma once
#include <string>
#include <vector>

namespace game {

class App;

// A colour as 0-255 components: one (grey level), three (red, green, blue) or four (with opacity).
using ColorList = std::vector<int>;

// The three font names and the colour table with its role names.
class Fonts {
 public:
  explicit Fonts(App& app);

  std::string universFont = "UniversLTStd-XBlackObl";
  std::string hvnFontBold = "HelveticaNeueLTStd-BdCn";
  std::string hvnFontHeavy = "HelveticaNeueLTStd-HvCn";

  ColorList black{49, 47, 43};
  ColorList white{255};
  ColorList red{183, 42, 18};
  ColorList darkRed{109, 15, 0};
  ColorList lightBrown{154, 106, 66};
  ColorList yellow{249, 255, 98};
  ColorList brown{133, 57, 0};
  ColorList green{83, 182, 4};
  ColorList lightGreen{217, 239, 125};
  ColorList cream{255, 237, 171};
  ColorList beige{186, 166, 127};

  ColorList letterInPlaceColor = white;
  ColorList letterInWordColor = brown;
  ColorList letterNotInWordColor = red;
  ColorList letterNotValidatedColor = black;
  ColorList letterAutoGreenColor = green;
  ColorList letterDuplicateColor = white;
  ColorList powerUpUsesLeftColor = white;
  ColorList keyInitialColor = white;
};

}  // namespace game
