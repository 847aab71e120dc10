/*
 * Resolves font names to files, opens those files at whole pixel sizes, and measures and wraps
 * text with them. Sizes may be fractional, so font() rounds them and the metric methods scale the
 * result back. wrap() relies on measure(), which gets its handle from font(), as lineHeight()
 * does. Handles stay open until the service is destroyed, so a pointer from font() must not
 * outlive it.
 */
#include "engine/fontService.h"

#include <SDL2/SDL_ttf.h>

#include <cmath>
#include <mutex>

#include "engine/json.h"

namespace engine {

namespace {
const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu/";

void ttfAcquire() {
  if (TTF_WasInit() == 0) TTF_Init();
}
}  // namespace

FontService::FontService() : defaultPath_(std::string(kSystemFontDir) + "DejaVuSans.ttf") {
  ttfAcquire();
}

FontService::~FontService() {
  for (auto& [k, f] : open_)
    if (f) TTF_CloseFont(f);
}

void FontService::registerFont(const std::string& name, const std::string& path) { names_[name] = path; }

bool FontService::loadMapping(const std::string& jsonPath, std::string* error) {
  auto j = readJsonFile(jsonPath, error);
  if (j && !j->is_object() && error) *error = jsonPath + " does not hold a JSON object";
  if (!j || !j->is_object()) return false;
  // Entries merge into the table: names the file omits keep their path, and values that are not
  // strings are skipped.
  for (auto& [name, v] : j->items()) {
    if (!v.is_string()) continue;
    std::string p = v.get<std::string>();
    if (!p.empty() && p[0] != '/') p = kSystemFontDir + p;
    names_[name] = p;
  }
  return true;
}

std::string FontService::pathFor(const std::string& name) const {
  auto it = names_.find(name);
  return it == names_.end() ? defaultPath_ : it->second;
}

TTF_Font* FontService::font(const std::string& name, double size) {
  int px = std::max(1, static_cast<int>(std::lround(size)));
  std::string path = pathFor(name);
  auto key = std::make_pair(path, px);
  auto it = open_.find(key);
  if (it != open_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path.c_str(), px);
  // The default file is opened again for this key instead of sharing a handle, so the destructor
  // closes each handle once. A null result is stored too, so a failed open is not retried.
  if (!f && path != defaultPath_) f = TTF_OpenFont(defaultPath_.c_str(), px);
  open_[key] = f;
  return f;
}

double FontService::measure(const std::string& text, const std::string& name, double size) {
  if (text.empty()) return 0;
  TTF_Font* f = font(name, size);
  int w = 0, h = 0;
  if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return size * 0.5 * static_cast<double>(text.size());
  // Size 12.4 opens at 12 px, so a width of 60 becomes 60 * 12.4 / 12 = 62. The floor of 1 matches
  // font() and avoids dividing by zero for sizes below 0.5.
  return w * (size / std::max(1L, std::lround(size)));
}

double FontService::lineHeight(const std::string& name, double size) {
  TTF_Font* f = font(name, size);
  if (!f) return size * 1.2;
  return TTF_FontLineSkip(f) * (size / std::max(1L, std::lround(size)));
}

std::vector<std::string> FontService::wrap(const std::string& text, const std::string& name,
                                           double size, double width) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    std::string line;
    std::size_t i = 0;
    while (i <= para.size()) {
      std::size_t sp = para.find(' ', i);
      std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
      std::string candidate = line.empty() ? word : line + " " + word;
      // An empty line takes any word, so a single word wider than the limit stays whole on its own
      // line.
      if (!line.empty() && measure(candidate, name, size) > width) {
        out.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      if (sp == std::string::npos) break;
      i = sp + 1;
    }
    // Pushed even when empty, so blank lines survive and a text ending in a newline yields a final
    // empty line.
    out.push_back(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

}  // namespace engine
