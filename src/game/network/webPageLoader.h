#pragma once

namespace game {

class App;

// Gives the engine's web views their pages over the app's HTTP client (the runtime's
// http() at the time of each load); without a client a page fails to load.
void installWebPageLoader(App& app);

}  // namespace game
