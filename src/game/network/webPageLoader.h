#pragma once
#include <cstddef>

namespace game {

class App;

// The limits of a web page the app's web views load: one GET, TLS verified, redirects of a
// secure page only to secure pages, no game-server credentials.
inline constexpr double webPageTimeoutSeconds = 30;
inline constexpr std::size_t webPageMaxBytes = std::size_t{2} << 20;

// Gives the engine's web views their pages over the app's HTTP client (the runtime's
// http() at the time of each load); without a client a page fails to load.
void installWebPageLoader(App& app);

}  // namespace game
