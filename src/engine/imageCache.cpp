#include "engine/imageCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <list>
#include <vector>

#include "engine/files.h"

namespace engine {

namespace {
// How much of a file the size peek reads: a JPEG's start-of-frame may follow large
// metadata segments.
constexpr std::size_t kPeekBytes = std::size_t{256} << 10;
// The largest picture file decoded: friend pictures and icons are a few KB.
constexpr std::size_t kMaxImageFileBytes = std::size_t{32} << 20;
// What a file was when its picture was decoded: a download renamed over it changes it.
struct FileStamp {
  std::filesystem::file_time_type time{};
  std::uintmax_t size = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp stampOf(const std::string& path) {
  std::error_code ec;
  FileStamp s;
  s.time = std::filesystem::last_write_time(path, ec);
  s.size = ec ? 0 : std::filesystem::file_size(path, ec);
  return s;
}

std::size_t bytesOf(const SDL_Surface* s) {
  return s ? static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h) : 0;
}

}  // namespace

// The released pictures still decoded, most recently released first.
struct ImageCache::Released {
  std::list<std::string> order;
  std::map<std::string, std::list<std::string>::iterator> at;
  std::map<std::string, FileStamp> stamps;  // of every decoded picture
  std::size_t bytes = 0;
};

ImageCache::State::State() : released(std::make_unique<Released>()) {}
ImageCache::State::~State() = default;

ImageCache::ImageCache() : state_(std::make_shared<State>()) {}

ImageCache::~ImageCache() { clear(); }

SDL_Surface* ImageCache::get(const std::string& path) {
  auto& surfaces = state_->surfaces;
  auto it = surfaces.find(path);
  if (it != surfaces.end()) {
    if (!state_->released->at.count(path)) return it->second;
    // Drawn without being held: it stays among the released ones, as the newest.
    SDL_Surface* s = it->second;
    if (state_->revive(path)) {
      state_->released->order.push_front(path);
      state_->released->at[path] = state_->released->order.begin();
      state_->released->bytes += bytesOf(s);
      return s;
    }
  }
  // Through the file reader: a FIFO in a picture's place would hang the decoder's open.
  SDL_Surface* raw = nullptr;
  if (auto bytes = readFile(path, nullptr, kMaxImageFileBytes))
    if (SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())))
      raw = IMG_Load_RW(rw, 1);
  SDL_Surface* rgba = nullptr;
  if (raw && raw->format->format == SDL_PIXELFORMAT_RGBA32 && !SDL_MUSTLOCK(raw)) {
    rgba = raw;  // the sheets decode as RGBA already: no second copy of their pixels
  } else if (raw) {
    rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
  }
  surfaces[path] = rgba;  // a failure is remembered too: no retry every frame
  if (rgba) state_->released->stamps[path] = stampOf(path);
  return rgba;
}

bool ImageCache::size(const std::string& path, int& w, int& h) {
  // Not decoded yet: the header tells the size, and the picture is decoded when first drawn.
  if (!state_->surfaces.count(path) && peekSize(path, w, h)) return true;
  SDL_Surface* s = get(path);
  if (!s) return false;
  w = s->w;
  h = s->h;
  return true;
}

std::shared_ptr<void> ImageCache::hold(const std::string& path) {
  if (++state_->holds[path] == 1 && state_->released->at.count(path)) state_->revive(path);
  std::weak_ptr<State> weak = state_;
  return std::shared_ptr<void>(nullptr, [weak, path](void*) {
    if (auto s = weak.lock()) s->release(path);
  });
}

bool ImageCache::State::revive(const std::string& path) {
  auto& r = *released;
  if (auto at = r.at.find(path); at != r.at.end()) {
    r.order.erase(at->second);
    r.at.erase(at);
    if (auto s = surfaces.find(path); s != surfaces.end()) r.bytes -= bytesOf(s->second);
  }
  auto stamp = r.stamps.find(path);
  if (stamp != r.stamps.end() && stamp->second == stampOf(path)) return true;
  drop(path);
  return false;
}

void ImageCache::State::drop(const std::string& path) {
  auto& r = *released;
  auto s = surfaces.find(path);
  if (auto at = r.at.find(path); at != r.at.end()) {
    if (s != surfaces.end()) r.bytes -= bytesOf(s->second);
    r.order.erase(at->second);
    r.at.erase(at);
  }
  r.stamps.erase(path);
  if (s != surfaces.end()) {
    if (s->second) SDL_FreeSurface(s->second);
    surfaces.erase(s);
  }
}

void ImageCache::State::release(const std::string& path) {
  auto it = holds.find(path);
  if (it == holds.end() || --it->second > 0) return;
  holds.erase(it);
  auto s = surfaces.find(path);
  if (s == surfaces.end()) return;
  // A file that did not decode is tried again when next asked for.
  if (!s->second) return drop(path);
  auto& r = *released;
  if (r.at.count(path)) return;
  r.order.push_front(path);
  r.at[path] = r.order.begin();
  r.bytes += bytesOf(s->second);
  while (!r.order.empty() && (r.order.size() > keptReleased || r.bytes > keptReleasedBytes)) {
    const std::string oldest = r.order.back();  // a copy: drop() erases the list's own
    drop(oldest);
  }
}

bool ImageCache::contains(const std::string& path) const { return state_->surfaces.count(path) != 0; }

void ImageCache::clear() {
  for (auto& [p, s] : state_->surfaces)
    if (s) SDL_FreeSurface(s);
  state_->surfaces.clear();
  *state_->released = Released{};
}

std::size_t ImageCache::bytes() const {
  std::size_t n = 0;
  for (auto& [p, s] : state_->surfaces)
    if (s) n += static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h);
  return n;
}

namespace {

std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint32_t le32(const unsigned char* p) {
  return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

// A JPEG's size from its first start-of-frame marker.
bool jpegSize(const std::string& data, int& w, int& h) {
  std::size_t at = 2;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(data[i]); };
  for (int markers = 0; markers < 1000; ++markers) {
    if (at >= data.size()) return false;
    int c = byte(at++);
    while (c == 0xFF) {
      if (at >= data.size()) return false;
      c = byte(at++);
    }
    const int marker = c;
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
    if (at + 2 > data.size()) return false;
    const int length = (byte(at) << 8) | byte(at + 1);
    if (length < 2) return false;
    const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      if (at + 7 > data.size()) return false;
      h = (byte(at + 3) << 8) | byte(at + 4);
      w = (byte(at + 5) << 8) | byte(at + 6);
      return true;
    }
    at += static_cast<std::size_t>(length);
  }
  return false;
}

}  // namespace

bool ImageCache::peekSize(const std::string& path, int& w, int& h) {
  auto head = readFileHead(path, kPeekBytes);
  if (!head) return false;
  std::array<unsigned char, 26> b{};
  const auto got = static_cast<std::ptrdiff_t>(std::min(head->size(), b.size()));
  std::copy_n(head->begin(), got, b.begin());
  static const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (got >= 24 && std::equal(png, png + 8, b.begin())) {
    const std::uint32_t pw = be32(&b[16]), ph = be32(&b[20]);
    if (pw > 0x7FFFFFFF || ph > 0x7FFFFFFF) return false;
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
  }
  if (got >= 10 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F') {
    w = b[6] | (b[7] << 8);
    h = b[8] | (b[9] << 8);
    return true;
  }
  if (got >= 26 && b[0] == 'B' && b[1] == 'M') {
    const auto bw = static_cast<std::int32_t>(le32(&b[18])), bh = static_cast<std::int32_t>(le32(&b[22]));
    if (bw == INT32_MIN || bh == INT32_MIN) return false;
    w = bw < 0 ? -bw : bw;
    h = bh < 0 ? -bh : bh;
    return true;
  }
  if (got >= 3 && b[0] == 0xFF && b[1] == 0xD8) return jpegSize(*head, w, h);
  return false;
}

}  // namespace engine
