#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "closure/cmd.h"
#include "engine/displayObject.h"
#include "engine/json.h"

namespace game {

// One entry of the cross-promotion strip: the list's item (its names, `AppUrl`, store
// item...) and the entry's action.
struct DiscoveryEntry {
  engine::Json item;
  std::function<void(const engine::Json& item)> func;
};

// The cross-promotion strip (discovery/discovery) as the lobby shows it under its YOUR TURN
// panel. Answers come later, on the app's thread.
class DiscoveryStripInterface {
 public:
  virtual ~DiscoveryStripInterface() = default;

  // When no strip list is held: fetches and builds it, starts its first icons' downloads,
  // then runs `cb`; nothing when a list is held.
  virtual void getDiscovery(Command cb) = 0;
  // The strip list, launchable apps first; nullopt before the first build and after clear().
  virtual std::optional<std::vector<DiscoveryEntry>> getIconInfo() const = 0;
  // How many icons the strip shows at most (4).
  virtual int getMaxIcons() const = 0;
  // The entry's name, in the current language where the item gives names by language.
  virtual std::string getName(const engine::Json& item) const = 0;
  // A new, unparented image of the downloaded icon file (in the temporary directory) once its
  // download has finished, else nullptr.
  virtual engine::DisplayObjectPtr getImage(const std::string& fileName) = 0;
  // Whether the device can launch the app at the address (or one of a list of addresses).
  virtual bool canLaunchApp(const engine::Json& appUrl) const = 0;
  // Deletes the shown entries' icons and forgets the list.
  virtual void clear() = 0;
};

}  // namespace game
