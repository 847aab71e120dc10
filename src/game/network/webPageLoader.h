#pragma once
#include <cstddef>

namespace game {

class App;

// The limits of a web page the app's web views load: one GET, TLS verified, redirects of a
// secure page only to secure pages, no game-server credentials.
inline constexpr double webPageTimeoutSeconds = 30;
inline constexpr std::size_t webPageMaxBytes = std::size_t{2} << 20;

// Gives the engine's web views their pages over the runtime's HTTP client (its http() at the
// time of each load), or the app's own one when none is made yet.
void installWebPageLoader(App& app);

}  // namespace game
