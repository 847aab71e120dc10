#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>

struct SDL_Surface;

namespace engine {

// Decoded pictures by path, shared by the display objects (for their sizes) and renderers.
// A picture that display images hold (hold()) is let go once the last of them is gone, so
// pictures shown for a while (a list's rows) do not pile up; the others stay until clear().
// The last few let go stay decoded (least recently released first out), so that a list
// redrawing its rows does not decode their pictures again; one whose file changed since is
// decoded again.
class ImageCache {
 public:
  ImageCache();
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // The decoded RGBA surface, or nullptr when the file is missing or unreadable.
  SDL_Surface* get(const std::string& path);
  // The picture's size: from the decoded picture when there is one, else from the file's
  // header (nothing decoded), else by decoding it.
  bool size(const std::string& path, int& w, int& h);
  // Keeps the picture decoded while the returned token lives; when the last token of a
  // path goes, its picture joins the recently released ones.
  std::shared_ptr<void> hold(const std::string& path);
  // Whether the picture of `path` is decoded (or known to be unreadable) right now.
  bool contains(const std::string& path) const;
  void clear();
  std::size_t bytes() const;

  // The picture's size in pixels from the file's header alone (PNG, GIF, BMP, JPEG), without
  // decoding it; false for a missing file or one of another kind.
  static bool peekSize(const std::string& path, int& w, int& h);

  // How many released pictures, and how many bytes of them, stay decoded.
  static constexpr std::size_t keptReleased = 48;
  static constexpr std::size_t keptReleasedBytes = std::size_t{16} << 20;

 private:
  struct Released;
  struct State {
    std::map<std::string, SDL_Surface*> surfaces;
    std::map<std::string, int> holds;
    std::unique_ptr<Released> released;
    State();
    ~State();
    void release(const std::string& path);
    // Takes `path` out of the released ones; false when its file changed since it was decoded
    // (the picture is then dropped).
    bool revive(const std::string& path);
    void drop(const std::string& path);
  };
  std::shared_ptr<State> state_;
};

}  // namespace engine
