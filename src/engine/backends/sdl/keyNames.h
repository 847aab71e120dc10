#pragma once
#include <SDL2/SDL_keycode.h>

#include <string>

namespace engine {

// The runtime's name for a desktop key: Escape is "back" (Backspace is "backspace": players
// press it to erase, it must never quit the game), F1 is "menu",
// + and - are "volumeUp" and "volumeDown", letters and digits name themselves in lower
// case, others take SDL's name in lower case without spaces. Empty for an unknown key.
std::string keyNameFor(SDL_Keycode key);

// Whether the key types a character (which text input then delivers as text).
bool keyTypesText(SDL_Keycode key);

}  // namespace engine
