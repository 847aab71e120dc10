// The builder of layout pieces; the JSON form of a piece is described in layoutFile.h.
#include "modules/layoutFile.h"

#include <cctype>
#include <stdexcept>

#include "engine/files.h"

namespace game {

namespace {

struct BadLayout : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::optional<double> optNumber(const engine::Json& j, const char* key, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return std::nullopt;
  if (!it->is_number()) throw BadLayout(where + ": '" + key + "' is not a number");
  return it->get<double>();
}

std::string optText(const engine::Json& j, const char* key, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return "";
  if (!it->is_string()) throw BadLayout(where + ": '" + key + "' is not a text");
  return it->get<std::string>();
}

// "inst_textBigButton01" -> "textBigButton"
std::string placeholderLibrary(const std::string& name) {
  std::string s = name.rfind("inst_", 0) == 0 ? name.substr(5) : name;
  if (s.size() > 2 && std::isdigit(static_cast<unsigned char>(s[s.size() - 1])) &&
      std::isdigit(static_cast<unsigned char>(s[s.size() - 2])))
    s.resize(s.size() - 2);
  return s;
}

}  // namespace

std::shared_ptr<LayoutFile> LayoutFile::fromJson(const std::string& name, const engine::Json& j, std::string* error) {
  auto f = std::make_shared<LayoutFile>();
  f->name_ = name;
  try {
    if (!j.is_object() || !j.contains("layers") || !j["layers"].is_array())
      throw BadLayout(name + ": no 'layers' list");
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
            if (in.set.empty()) in.set = in.library;
            if (in.library.empty()) in.library = in.set;
            if (in.set.empty()) throw BadLayout(at + ": needs a sprite set");
            if (in.kind == LayoutElementKind::button) {
              in.down = optText(ij, "down", at);
              if (in.down.empty()) in.down = in.set + "Pressed";
            }
          }
          layer.instances.push_back(std::move(in));
        }
      }
      f->layers_.push_back(std::move(layer));
    }
  } catch (const std::exception& e) {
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

const LayoutFile::Build& LayoutFile::createLayout(const engine::sprite::SpriteFactoryPtr& factory,
                                                  const std::function<void(const std::string&)>& report) {
  if (!factory) throw std::invalid_argument("Error in createLayout: _spriteFactory argument cannot be nil");
  Build b;
  b.layout0 = engine::Group::create();
  b.groups["layout0"] = b.layout0;
  for (const auto& layer : layers_) {
    auto lg = engine::Group::create(b.layout0.get());
    lg->name = layer.name;
    // Of two layers with one name the later one answers to it.
    b.groups[layer.name] = lg;
    std::vector<engine::DisplayObjectPtr> made;
    for (const auto& in : layer.instances) {
      engine::DisplayObjectPtr el;
      LayoutDimensions dim;
      LayoutElementKind kind = in.kind;
      if (in.kind == LayoutElementKind::placeholder) {
        el = engine::Group::create(lg.get());
      } else {
        engine::sprite::SpriteGroupPtr sg;
        if (factory->hasSet(in.set) && (in.kind != LayoutElementKind::button || factory->hasSet(in.down))) {
          if (in.kind == LayoutElementKind::button) sg = factory->newSpriteButton(in.set, in.down, false, lg.get());
          else sg = factory->newSpriteGroup(in.set, false, lg.get());
        }
        if (sg) {
          // A still's art is its frame less the 2-unit margin on each side.
          dim = {sg->set().sourceWidth - 4.0, sg->set().sourceHeight - 4.0};
          el = sg;
        } else {
          // A set the family lacks keeps the element's place and size, so the rest of the
          // piece still shows; the developer hears of it once per piece and set.
          el = engine::Group::create(lg.get());
          kind = LayoutElementKind::placeholder;
          std::string missing = factory->hasSet(in.set) ? in.down : in.set;
          if (reported_.insert(missing).second && report)
            report(name_ + ": no sprite set '" + missing + "' for " + in.name + ", a placeholder stands in");
        }
      }
      el->name = in.name;
      el->x = in.x;
      el->y = in.y;
      if (in.xScale) el->xScale = *in.xScale;
      if (in.yScale) el->yScale = *in.yScale;
      if (in.rotation) el->rotation = *in.rotation;
      if (in.alpha) el->alpha = *in.alpha;
      if (in.width) dim.width = *in.width;
      if (in.height) dim.height = *in.height;
      b.groups[in.name] = el;
      b.elements[in.name] = el;
      b.dimensions[in.name] = dim;
      b.libraryNames[in.name] = in.library;
      b.kinds[in.name] = kind;
      made.push_back(el);
    }
    b.layers.emplace_back(lg, std::move(made));
  }
  build_ = std::move(b);
  return build_;
}

void LayoutFile::clearLayout() {
  for (auto layer = build_.layers.rbegin(); layer != build_.layers.rend(); ++layer) {
    for (auto el = layer->second.rbegin(); el != layer->second.rend(); ++el) {
      if ((*el)->kind() == engine::DisplayObject::Kind::Group) {
        auto& g = static_cast<engine::Group&>(**el);
        while (g.numChildren() > 0) g.child(g.numChildren() - 1)->removeSelf();
      }
      (*el)->removeSelf();
    }
    layer->first->removeSelf();
  }
  if (build_.layout0) build_.layout0->removeSelf();
  build_ = {};
}

}  // namespace game
