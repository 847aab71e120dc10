/*
 * Maps SDL key codes to the names the runtime dispatches, and tells which keys also arrive as
 * text.
 */
#include "engine/backends/sdl/keyNames.h"

#include <SDL2/SDL_keyboard.h>

#include <cctype>

namespace engine {

std::string keyNameFor(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return "back";
    case SDLK_F1:
    case SDLK_MENU:
    case SDLK_APPLICATION: return "menu";
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
    case SDLK_EQUALS:  // the + key without shift on most layouts
    case SDLK_VOLUMEUP: return "volumeUp";
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
    case SDLK_VOLUMEDOWN: return "volumeDown";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "enter";
    case SDLK_SPACE: return "space";
    case SDLK_TAB: return "tab";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_DELETE: return "deleteForward";
    default: break;
  }
  // SDL's codes for these keys are their ASCII values, so SDLK_a (97) becomes "a" directly.
  if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9)) return std::string(1, static_cast<char>(key));
  const char* sdlName = SDL_GetKeyName(key);
  std::string out;
  // "Left Shift" becomes "leftshift"; a key SDL cannot name gives an empty string, which stays
  // empty.
  for (const char* c = sdlName; c && *c; ++c)
    if (*c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  return out;
}

bool keyTypesText(SDL_Keycode key) {
  // Printable ASCII, then the keypad: SDL orders it 1 to 9, 0, period, so one range covers all
  // eleven keys.
  return (key >= 32 && key < 127) || (key >= SDLK_KP_1 && key <= SDLK_KP_PERIOD) || key == SDLK_KP_DIVIDE ||
         key == SDLK_KP_MULTIPLY || key == SDLK_KP_MINUS || key == SDLK_KP_PLUS;
}

}  // namespace engine
