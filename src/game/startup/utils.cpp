/*
 * Colours texts, gives the visible screen size and finds the build version, which is read from a
 * resource file on first demand and then kept.
 */
#include "startup/utils.h"

#include <cerrno>
#include <cstring>

#include "app.h"

namespace game {

namespace {
constexpr const char* kVersionFile = "content/strings/version.txt";
constexpr const char* kDevBuild = "dev-build";
}  // namespace

Utils::Utils(App& app) : app_(app) {}
Utils::~Utils() = default;

void Utils::setTextColor(const std::shared_ptr<engine::Text>& text, const ColorList& color) {
  utilsAssert(text != nullptr, "utils setTextColor, textObj is NIL!");
  utilsAssert(!color.empty(), "utils setTextColor, Color tbl is NIL or empty");
  // The assertions only report, so the function has to leave here itself before it reads the
  // colour.
  if (!text || color.empty()) return;
  auto c = [&](std::size_t i) { return color[i] / 255.0; };
  // Components run from 0 to 255 and are scaled to 0 to 1, so 51 becomes 0.2. One value is a grey,
  // two are grey and alpha, three are red, green and blue; from four on, the fourth is alpha and
  // the rest are ignored.
  switch (color.size()) {
    case 1: text->setTextColor(c(0), c(0), c(0)); break;
    case 2: text->setTextColor(c(0), c(0), c(0), c(1)); break;
    case 3: text->setTextColor(c(0), c(1), c(2)); break;
    default: text->setTextColor(c(0), c(1), c(2), c(3)); break;
  }
}

double Utils::getFullscreenWidth() const { return app_.rt().screen().viewableContentWidth; }
double Utils::getFullscreenHeight() const { return app_.rt().screen().viewableContentHeight; }

const std::string& Utils::getVersion() {
  if (version_) return *version_;
  // Stored before the file is tried, so every early return leaves the fallback in place and later
  // calls do not read again.
  version_ = kDevBuild;
  auto& files = app_.rt().files();
  if (!files.exists(kVersionFile, engine::BaseDir::resource)) return *version_;
  auto text = files.read(kVersionFile, engine::BaseDir::resource);
  if (!text) {
    utilsAssert(false, std::string("Error:") + std::strerror(errno));
    return *version_;
  }
  std::string line = text->substr(0, text->find('\n'));
  // A file with Windows line ends leaves a carriage return here, which would otherwise become part
  // of the version.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!line.empty()) version_ = line;  // an empty file keeps the development version
  return *version_;
}

bool Utils::isDevBuild() { return getVersion() == kDevBuild; }

Utils& App::utils() { return module<Utils>(); }

}  // namespace game
