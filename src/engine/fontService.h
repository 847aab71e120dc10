#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

struct _TTF_Font;

namespace engine {

// Font names to font files, and real glyph metrics through FreeType (SDL2_ttf).
class FontService {
 public:
  FontService();
  ~FontService();
  FontService(const FontService&) = delete;
  FontService& operator=(const FontService&) = delete;

  // Maps a font name to a TrueType file. Unknown names use the default file.
  void registerFont(const std::string& name, const std::string& path);
  // Reads {"name": "file path", ...}; relative paths are tried against the system font folder.
  // Returns false (and keeps the current table) when the file is missing or malformed.
  bool loadMapping(const std::string& jsonPath, std::string* error = nullptr);
  std::string pathFor(const std::string& name) const;

  // Width in content units of one line of `text` (UTF-8).
  double measure(const std::string& text, const std::string& font, double size);
  double lineHeight(const std::string& font, double size);
  // Breaks `text` into lines no wider than `width` (words wrap; newlines break).
  std::vector<std::string> wrap(const std::string& text, const std::string& font, double size,
                                double width);
  // The open font for a name and size (rendering uses it); nullptr when no file could be opened.
  _TTF_Font* font(const std::string& name, double size);

 private:
  std::map<std::string, std::string> names_;
  std::string defaultPath_;
  std::map<std::pair<std::string, int>, _TTF_Font*> open_;
};

}  // namespace engine
