/*
 * Reads the switch file on the first lookup and serves later lookups from memory. When the file is
 * missing or is not a JSON object, the table stays an empty object, so lookups still work and find
 * nothing.
 */
#include "startup/variables.h"

#include "app.h"
#include "startup/utils.h"

namespace game {

void Variables::load() {
  if (loaded_) return;
  // Set before reading, so a failure is not retried and a lookup made while reporting it does not
  // start a second load.
  loaded_ = true;
  auto& files = app_.rt().files();
  std::string why;
  auto text = files.read(fileName, engine::BaseDir::resource, &why);
  if (!text) {
    app_.utils().printError("variables: " +
                            (why.empty() ? "cannot read " + files.path(fileName, engine::BaseDir::resource) : why) +
                            "; every developer switch takes its default");
    return;
  }
  auto j = engine::parseJson(*text, &why);
  if (!j || !j->is_object()) {
    app_.utils().printError(std::string("variables: ") + fileName + " does not hold a JSON object" +
                            (j ? "" : " (" + why + ")") + "; every developer switch takes its default");
    return;
  }
  table_ = std::move(*j);
}

const engine::Json& Variables::all() {
  load();
  return table_;
}

const engine::Json* Variables::get(const std::string& name) {
  load();
  auto it = table_.find(name);
  return it == table_.end() ? nullptr : &*it;
}

const engine::Json* Variables::firstSet(std::initializer_list<const char*> names) {
  for (const char* n : names) {
    const engine::Json* v = get(n);
    // Only missing, null and false are passed over; zero and an empty string count as set.
    if (v && !v->is_null() && !(v->is_boolean() && !v->get<bool>())) return v;
  }
  return nullptr;
}

}  // namespace game

namespace game {
Variables& App::variables() { return module<Variables>(); }
}  // namespace game
