#pragma once
#include <string>
#include <vector>

#include "modules/scrollers/settingsRow.h"

namespace game {

class App;

// The options list's developer section: a "Debug" header, the developer rows and a footer.
// The list never builds it in a shipped run; it is there for a developer's own build.
std::vector<SettingsRow> debugSectionRows(App& app);

// The tracking server's test page for this device, as "Check TAPI" opens it: the server of
// the environment the native information value "ServerEnvironment" names ("int" when it
// names none of "int", "stage" and "live"), with the stored sell id and device user id.
std::string checkTapiUrl(App& app);

}  // namespace game
