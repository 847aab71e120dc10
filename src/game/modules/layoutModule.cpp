/*
 * Assembles a screen from layout pieces and answers lookups about what was built. build() has
 * loadPiece fetch each piece through a weak cache shared by all layout modules, lets the piece
 * create its display objects, shifts them and stores file and tables together in pieces_. The
 * lookups search pieces_ in load order, and getBounds combines two of them. removeSelf() takes the
 * objects down first, then drops the cache entries and the pieces, after which lookups find
 * nothing.
 */
#include "modules/layoutModule.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "app.h"
#include "spriteVane/atlasManager.h"

namespace game {

namespace {
// Piece modules by file, shared by every layout module, held weakly: a piece is read again
// once no layout module uses it.
std::map<std::string, std::weak_ptr<LayoutFile>>& pieceCache() {
  static std::map<std::string, std::weak_ptr<LayoutFile>> cache;
  return cache;
}

// An empty result means the name maps to no file; loadPiece and removeSelf both test for it before
// touching the cache.
std::string piecePath(const std::string& pieceName) {
  std::string rel = Utils::moduleFile(pieceName, ".json");
  if (rel.empty()) return "";
  return app().rt().files().path(rel, engine::BaseDir::resource);
}
}  // namespace

// For example 1125 by 2436 pixels give "-1125x2436". Two ints of any value fit the buffer.
std::string LayoutModule::screenSizeSuffix(int pixelWidth, int pixelHeight) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "-%dx%d", pixelWidth, pixelHeight);
  return buf;
}

// Returns null both for a missing piece and for an unreadable one, but only the unreadable one is
// reported, as most layouts lack some of the pieces tried.
std::shared_ptr<LayoutFile> LayoutModule::loadPiece(const std::string& pieceName) {
  std::string path = piecePath(pieceName);
  if (path.empty()) return nullptr;
  auto& cache = pieceCache();
  if (auto it = cache.find(path); it != cache.end()) {
    if (auto f = it->second.lock()) return f;
    // The entry outlived the last module using the piece, so it goes before the file is read
    // again.
    cache.erase(it);
  }
  if (!app().rt().files().exists(Utils::moduleFile(pieceName, ".json"), engine::BaseDir::resource)) return nullptr;
  std::string error;
  auto f = LayoutFile::fromFile(pieceName, path, &error);
  if (!f) {
    // A broken piece is left out like a missing one, but a developer should hear of it.
    app().utils().printError("Layout piece " + pieceName + " cannot be read: " + error);
    return nullptr;
  }
  // The cache holds no ownership: the returned pointer keeps the piece alive, and build() stores
  // it in pieces_ for that purpose.
  cache[path] = f;
  return f;
}

void LayoutModule::build(const LayoutParams& params) {
  BaseModule::build(params);
  App& a = app();
  auto factory = a.atlasManager().get(params.atlasFile, true);
  layoutName_ = params.layoutFile;
  layoutGroup_ = engine::Group::create();
  insert(layoutGroup_);
  layoutGroup_->xScale = layoutGroup_->yScale = 0.5;

  const auto& screen = a.rt().screen();
  // Doubled because it is applied inside the half-scale group: an origin of -44 gives -88 layout
  // units, which moves the top piece up 44 on screen and the bottom piece down 44.
  const double shift = 2 * screen.screenOriginY;  // twice the letterbox margin, upwards
  const std::string& n = layoutName_;
  auto tryPiece = [&](const std::string& name, double dy) {
    auto file = loadPiece(name);
    if (!file) return false;
    LayoutFile::Build b;
    try {
      // The tables are copied out, since the LayoutFile may be shared and keeps only its latest
      // build; the copy still points at the same display objects.
      b = file->createLayout(factory, [&a](const std::string& what) { a.utils().printError("Layout piece " + what); });
    } catch (const std::exception& e) {
      a.utils().printError("Layout piece " + name + " cannot be built: " + e.what());
      return false;
    }
    // Moves the elements themselves rather than the piece's group, so the y that getBounds reads
    // already includes the shift.
    if (dy != 0)
      for (auto& [elementName, el] : b.elements) el->y += dy;
    layoutGroup_->insert(b.layout0);
    pieces_.push_back({file, std::move(b)});
    return true;
  };
  tryPiece(n + "-top", shift);
  // Exactly one middle piece is used: each fallback is tried only when the one before it did not
  // load or build. Only the device-size piece is shifted.
  if (!tryPiece(n + screenSizeSuffix(screen.pixelWidth, screen.pixelHeight), shift))
    if (!tryPiece(n + "-center", 0)) tryPiece(n, 0);
  tryPiece(n + "-bottom", -shift);
}

std::vector<std::string> LayoutModule::loadedPieces() const {
  std::vector<std::string> out;
  for (const auto& p : pieces_) out.push_back(p.file->name());
  return out;
}

engine::DisplayObjectPtr LayoutModule::element(const std::string& name) const {
  for (const auto& p : pieces_)
    if (auto it = p.build.elements.find(name); it != p.build.elements.end()) return it->second;
  return nullptr;
}

// The cast gives null for a placeholder, including one standing in for a missing sprite set, so
// callers must check even for names that exist.
std::shared_ptr<engine::sprite::SpriteGroup> LayoutModule::sprite(const std::string& name) const {
  return std::dynamic_pointer_cast<engine::sprite::SpriteGroup>(element(name));
}

std::shared_ptr<engine::sprite::SpriteButton> LayoutModule::button(const std::string& name) const {
  return std::dynamic_pointer_cast<engine::sprite::SpriteButton>(element(name));
}

engine::DisplayObjectPtr LayoutModule::groupNamed(const std::string& name) const {
  for (const auto& p : pieces_)
    if (auto it = p.build.groups.find(name); it != p.build.groups.end()) return it->second;
  return nullptr;
}

std::optional<LayoutDimensions> LayoutModule::dimensions(const std::string& name) const {
  for (const auto& p : pieces_)
    if (auto it = p.build.dimensions.find(name); it != p.build.dimensions.end()) return it->second;
  return std::nullopt;
}

std::optional<std::string> LayoutModule::libraryName(const std::string& name) const {
  for (const auto& p : pieces_)
    if (auto it = p.build.libraryNames.find(name); it != p.build.libraryNames.end()) return it->second;
  return std::nullopt;
}

// With halve, x 15 and width 33 become 8 and 16: positions round up, sizes down, to whole units.
VaneBounds LayoutModule::getBounds(const std::string& name, bool halve) const {
  auto el = element(name);
  auto dim = dimensions(name);
  if (!el || !dim) throw std::out_of_range("layout " + layoutName_ + " has no element " + name);
  if (!halve) return {el->x, el->y, dim->width, dim->height};
  return {std::ceil(el->x / 2), std::ceil(el->y / 2), std::floor(dim->width / 2), std::floor(dim->height / 2)};
}

std::vector<std::string> LayoutModule::pieceNames() const {
  const auto& screen = app().rt().screen();
  const std::string& n = layoutName_;
  return {n, n + "-top", n + "-bottom", n + "-center", n + screenSizeSuffix(screen.pixelWidth, screen.pixelHeight)};
}

void LayoutModule::removeSelf() {
  BaseModule::removeSelf();
  auto& cache = pieceCache();
  // Erases the entries of every name build() could have tried, so the next load reads the files
  // afresh; modules still holding a piece keep their own pointer.
  for (const auto& name : pieceNames()) {
    std::string path = piecePath(name);
    if (!path.empty()) cache.erase(path);
  }
  pieces_.clear();
}

}  // namespace game
