#pragma once
#include <functional>

namespace game {

class App;

// The way back of the developer screens: a change now to the options list
// ("scenes.settings") with the given slide over 500 ms. It does nothing once the app is gone.
std::function<void()> toOptions(App& app, const char* effect = "slideRight");

}  // namespace game
