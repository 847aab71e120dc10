#pragma once
#include <initializer_list>
#include <string>

#include "engine/json.h"

namespace game {

class App;

// The developer switches of the resource file content/variables.json, read once on first use.
// A missing or broken file leaves every switch absent (and says why on the native error log).
class Variables {
 public:
  static constexpr const char* fileName = "content/variables.json";
  explicit Variables(App& app) : app_(app) {}

  // The value of a top-level key, or nullptr when the file lacks it.
  const engine::Json* get(const std::string& name);
  // The first of `names` whose value is set: missing, false and null count as absent.
  const engine::Json* firstSet(std::initializer_list<const char*> names);
  // The whole switch table (an object; empty when the file could not be used).
  const engine::Json& all();

 private:
  void load();
  App& app_;
  bool loaded_ = false;
  engine::Json table_ = engine::Json::object();
};

}  // namespace game
