// The reader of layout pieces; the JSON form of a piece is described in layoutFile.h. The
// display objects of a piece are made in layoutBuild.cpp.
#include "modules/layoutFile.h"

#include <cctype>
#include <stdexcept>

#include "engine/files.h"

namespace game {

namespace {

// Thrown by the helpers below and by fromJson, whose catch turns it into a null result and an
// error text, so a malformed piece never surfaces as an exception.
struct BadLayout : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An absent key gives nullopt and leaves the default to the caller, but a key that is present with
// another type, null included, throws and so rejects the whole piece.
std::optional<double> optNumber(const engine::Json& j, const char* key, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return std::nullopt;
  if (!it->is_number()) throw BadLayout(where + ": '" + key + "' is not a number");
  return it->get<double>();
}

// An absent key and an empty text look the same to the caller, which is why fromJson tests its
// defaults with empty().
std::string optText(const engine::Json& j, const char* key, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return "";
  if (!it->is_string()) throw BadLayout(where + ": '" + key + "' is not a text");
  return it->get<std::string>();
}

// "inst_textBigButton01" -> "textBigButton"
std::string placeholderLibrary(const std::string& name) {
  std::string s = name.rfind("inst_", 0) == 0 ? name.substr(5) : name;
  // Exactly two digits are cut, and only when something is left: "slot123" becomes "slot1", while
  // "slot7" and a bare "07" stay as they are.
  if (s.size() > 2 && std::isdigit(static_cast<unsigned char>(s[s.size() - 1])) &&
      std::isdigit(static_cast<unsigned char>(s[s.size() - 2])))
    s.resize(s.size() - 2);
  return s;
}

}  // namespace

// Reads layers and instances in file order, which createLayout later uses as drawing order. One
// bad instance rejects the whole piece, since nothing is returned until every layer has been read.
std::shared_ptr<LayoutFile> LayoutFile::fromJson(const std::string& name, const engine::Json& j, std::string* error) {
  auto f = std::make_shared<LayoutFile>();
  f->name_ = name;
  try {
    if (!j.is_object() || !j.contains("layers") || !j["layers"].is_array())
      throw BadLayout(name + ": no 'layers' list");
    // Runs on across layers and counts named instances too: if the first two instances have names
    // and the third has none, the third becomes "_element2".
    int ordinal = 0;
    for (const auto& lj : j["layers"]) {
      if (!lj.is_object()) throw BadLayout(name + ": a layer is not an object");
      Layer layer;
      layer.name = optText(lj, "name", name + ": layer");
      std::string where = name + ": layer '" + layer.name + "'";
      if (lj.contains("instances")) {
        if (!lj["instances"].is_array()) throw BadLayout(where + ": 'instances' is not a list");
        for (const auto& ij : lj["instances"]) {
          if (!ij.is_object()) throw BadLayout(where + ": an instance is not an object");
          Instance in;
          in.name = optText(ij, "name", where);
          if (in.name.empty()) in.name = "_element" + std::to_string(ordinal);
          ++ordinal;
          std::string at = name + ": " + in.name;
          std::string kind = optText(ij, "kind", at);
          if (kind == "sprite") in.kind = LayoutElementKind::sprite;
          else if (kind == "button") in.kind = LayoutElementKind::button;
          else if (kind == "placeholder") in.kind = LayoutElementKind::placeholder;
          else throw BadLayout(at + ": unknown kind '" + kind + "'");
          in.set = optText(ij, "set", at);
          in.library = optText(ij, "library", at);
          auto x = optNumber(ij, "x", at), y = optNumber(ij, "y", at);
          // Tests presence rather than value, so a coordinate of 0 is accepted.
          if (!x || !y) throw BadLayout(at + ": needs x and y");
          in.x = *x;
          in.y = *y;
          in.width = optNumber(ij, "width", at);
          in.height = optNumber(ij, "height", at);
          in.xScale = optNumber(ij, "xScale", at);
          in.yScale = optNumber(ij, "yScale", at);
          in.rotation = optNumber(ij, "rotation", at);
          in.alpha = optNumber(ij, "alpha", at);
          if (in.kind == LayoutElementKind::placeholder) {
            if (!in.width || !in.height) throw BadLayout(at + ": a placeholder needs width and height");
            if (in.library.empty()) in.library = placeholderLibrary(in.name);
          } else {
            // Set and library fill in for each other, so after these two lines the set is empty
            // only when both were missing.
            if (in.set.empty()) in.set = in.library;
            if (in.library.empty()) in.library = in.set;
            if (in.set.empty()) throw BadLayout(at + ": needs a sprite set");
            if (in.kind == LayoutElementKind::button) {
              in.down = optText(ij, "down", at);
              // Must come after the set is settled, because the default is built from it: set
              // "play" gives "playPressed".
              if (in.down.empty()) in.down = in.set + "Pressed";
            }
          }
          layer.instances.push_back(std::move(in));
        }
      }
      f->layers_.push_back(std::move(layer));
    }
  } catch (const std::exception& e) {
    // Catching std::exception also covers errors raised by the JSON library, not just BadLayout;
    // the partly filled piece is dropped with f.
    if (error) *error = e.what();
    return nullptr;
  }
  return f;
}

std::shared_ptr<LayoutFile> LayoutFile::fromFile(const std::string& name, const std::string& path, std::string* error) {
  auto j = engine::readJsonFile(path, error);
  if (!j) return nullptr;
  return fromJson(name, *j, error);
}

}  // namespace game
