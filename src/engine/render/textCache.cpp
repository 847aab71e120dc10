/*
 * Turns texts into textures on demand and keeps each one for as long as its text lives. A lookup
 * compares the stored owner, revision, scale and alignment with the text's present ones; a
 * mismatch destroys the old texture and rasterises anew through a temporary surface. Callers get a
 * pointer into the map, good until that text's entry is replaced or pruned, or the cache goes.
 */
#include "engine/render/textCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/fontService.h"
#include "engine/shapes.h"

namespace engine::render {

namespace {
constexpr int kMaxSide = 4096;

// Compares control blocks, which works for expired pointers too: a new text at a dead one's
// address is told apart from it.
bool sameOwner(const std::weak_ptr<const DisplayObject>& a, const std::weak_ptr<const DisplayObject>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

// Lays the lines of `text` into one white-on-transparent surface of `scale` pixels per unit.
SDL_Surface* rasterise(const Text& text, FontService& fonts, double scale) {
  const auto& opts = text.options();
  TTF_Font* font = fonts.font(opts.font, opts.fontSize * scale);
  if (!font) return nullptr;
  const auto& lines = text.lines();
  std::vector<SDL_Surface*> rendered;
  rendered.reserve(lines.size());
  const SDL_Color white{255, 255, 255, 255};
  double boxW = text.width() * scale;
  int w = static_cast<int>(std::ceil(boxW));
  int h = static_cast<int>(std::ceil(text.height() * scale));
  int bottom = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // An empty line keeps a null slot, so the index still gives its row.
    SDL_Surface* s = lines[i].empty() ? nullptr : TTF_RenderUTF8_Blended(font, lines[i].c_str(), white);
    rendered.push_back(s);
    if (!s) continue;
    w = std::max(w, s->w);
    bottom = static_cast<int>(std::lround(static_cast<double>(i) * text.lineHeight() * scale)) + s->h;
  }
  // Without a fixed box height the surface grows to hold the last inked line; with one, lines past
  // the box are cut.
  if (opts.boxHeight <= 0) h = std::max(h, bottom);
  w = std::clamp(w, 1, kMaxSide);
  h = std::clamp(h, 1, kMaxSide);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out) {
    // Transparent white, so that filtering at glyph edges does not darken them.
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    for (std::size_t i = 0; i < rendered.size(); ++i) {
      SDL_Surface* s = rendered[i];
      if (!s) continue;
      double left = 0;
      if (opts.align == TextAlign::center) left = (boxW - s->w) / 2;
      else if (opts.align == TextAlign::right) left = boxW - s->w;
      // Each row is rounded from the full product, so errors don't add up: a line height of 20.3
      // at scale 1 gives 0, 20, 41. A line wider than the box starts at its left edge.
      SDL_Rect dst{static_cast<int>(std::lround(std::max(0.0, left))),
                   static_cast<int>(std::lround(static_cast<double>(i) * text.lineHeight() * scale)), s->w, s->h};
      // Copies alpha as it is; blending would mix the glyphs with the clear background.
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(s, nullptr, out, &dst);
    }
  }
  for (SDL_Surface* s : rendered)
    if (s) SDL_FreeSurface(s);
  return out;
}

bool hasInk(const Text& text) {
  return std::any_of(text.lines().begin(), text.lines().end(), [](const std::string& l) { return !l.empty(); });
}
}  // namespace

std::uint64_t newTextureId() {
  static std::uint64_t next = 0;
  return ++next;
}

TextCache::~TextCache() {
  for (auto& [k, e] : entries_)
    if (e.tex) SDL_DestroyTexture(e.tex);
}

const TextCache::Entry* TextCache::get(const Text& text, double scale) {
  auto owner = text.weak_from_this();
  auto it = entries_.find(&text);
  if (it != entries_.end()) {
    Entry& e = it->second;
    if (sameOwner(e.owner, owner) && e.revision == text.revision() && e.scale == scale &&
        e.align == static_cast<int>(text.options().align))
      return e.tex ? &e : nullptr;
    if (e.tex) SDL_DestroyTexture(e.tex);
    entries_.erase(it);
  }
  Entry e;
  e.owner = owner;
  e.revision = text.revision();
  e.scale = scale;
  e.align = static_cast<int>(text.options().align);
  if (hasInk(text)) {
    ++rasterisations_;
    if (SDL_Surface* s = rasterise(text, fonts_, scale)) {
      e.tex = SDL_CreateTextureFromSurface(sdl_, s);
      e.texId = newTextureId();
      e.w = s->w;
      e.h = s->h;
      SDL_FreeSurface(s);
      if (e.tex) {
        SDL_SetTextureBlendMode(e.tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(e.tex, SDL_ScaleModeLinear);
      }
    }
  }
  // Stored even without a texture, so an empty or failed text isn't tried again until its key
  // changes.
  auto [pos, ok] = entries_.emplace(&text, e);
  (void)ok;
  return pos->second.tex ? &pos->second : nullptr;
}

void TextCache::prune() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      // Erasing returns the next entry, which keeps the walk valid.
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::render
