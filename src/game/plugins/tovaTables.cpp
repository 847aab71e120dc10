/*
 * Loads the tables that translate between names and the platform SDK's numbers, and looks up
 * callback events in both directions. load() reads four JSON files and goes on past a bad one,
 * collecting the failures in one text.
 */
#include "plugins/tovaTables.h"

#include "engine/json.h"

namespace game {

namespace {

// A missing file and one that does not parse both end up as null and fail the same check. Failures
// are appended with ", " between them, so one string can serve several calls.
std::optional<engine::Json> readTable(const engine::Files& files, const std::string& name, std::string* error) {
  std::string file = "content/plugins/" + name + ".json";
  auto text = files.read(file, engine::BaseDir::resource);
  engine::Json j = text ? engine::parseJson(*text).value_or(engine::Json()) : engine::Json();
  if (!j.is_array() && !j.is_object()) {
    if (error) *error += (error->empty() ? "" : ", ") + file;
    return std::nullopt;
  }
  return j;
}

std::unordered_map<std::string, int> idsByName(const engine::Files& files, const std::string& name, std::string* error) {
  std::unordered_map<std::string, int> out;
  auto j = readTable(files, name, error);
  if (!j || !j->is_object()) return out;
  for (auto& [k, v] : j->items())
    if (v.is_number_integer()) out.emplace(k, v.get<int>());
  return out;
}

}  // namespace

TovaTables TovaTables::load(const engine::Files& files, const std::string& flavour, const std::string& edition,
                            std::string* error) {
  TovaTables t;
  // An entry that is not text still takes a place, because the position is the id: in ["None", 7,
  // "A"], "A" must stay 2.
  if (auto j = readTable(files, flavour + "Events", error); j && j->is_array())
    for (auto& n : *j) t.eventNames.push_back(n.is_string() ? n.get<std::string>() : std::string());
  t.events = idsByName(files, flavour + "TrackingEvent", error);
  t.keys = idsByName(files, flavour + "TrackingKey", error);
  t.customEvents = idsByName(files, "tovaCustomEvents" + edition, error);
  return t;
}

// The sign is tested before the cast, since a negative id would turn into a huge index.
std::optional<std::string> TovaTables::eventName(int id) const {
  if (id < 0 || static_cast<std::size_t>(id) >= eventNames.size()) return std::nullopt;
  return eventNames[static_cast<std::size_t>(id)];
}

int TovaTables::eventId(const std::string& name) const {
  for (std::size_t i = 1; i < eventNames.size(); ++i)
    if (eventNames[i] == name) return static_cast<int>(i);
  return 0;
}

}  // namespace game
