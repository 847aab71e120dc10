#pragma once
#include <map>
#include <memory>
#include <string>

struct SDL_Surface;

namespace engine {

// Decoded pictures by path, shared by the display objects (for their sizes) and renderers.
// A picture that display images hold (hold()) is let go once the last of them is gone, so
// pictures shown for a while (a list's rows) do not pile up; the others stay until clear().
class ImageCache {
 public:
  ImageCache();
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // The decoded RGBA surface, or nullptr when the file is missing or unreadable.
  SDL_Surface* get(const std::string& path);
  bool size(const std::string& path, int& w, int& h);
  // Keeps the picture decoded while the returned token lives; when the last token of a
  // path goes, its picture is released (decoded again on the next get).
  std::shared_ptr<void> hold(const std::string& path);
  // Whether the picture of `path` is decoded (or known to be unreadable) right now.
  bool contains(const std::string& path) const;
  void clear();
  std::size_t bytes() const;

  // The picture's size in pixels from the file's header alone (PNG, GIF, BMP, JPEG), without
  // decoding it; false for a missing file or one of another kind.
  static bool peekSize(const std::string& path, int& w, int& h);

 private:
  struct State {
    std::map<std::string, SDL_Surface*> surfaces;
    std::map<std::string, int> holds;
    void release(const std::string& path);
  };
  std::shared_ptr<State> state_;
};

}  // namespace engine
