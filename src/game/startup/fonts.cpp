#include "startup/fonts.h"

#include "app.h"
#include "startup/constants.h"

namespace game {

Fonts::Fonts(App& app) {
  // Android ships the font files among the resources; elsewhere the names are installed fonts.
  if (app.constants().android) {
    for (std::string* f : {&universFont, &hvnFontBold, &hvnFontHeavy}) *f = "content/fonts/" + *f;
  }
}

Fonts& App::fonts() { return module<Fonts>(); }

}  // namespace game
